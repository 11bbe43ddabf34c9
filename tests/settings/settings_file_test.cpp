/*
 * Checks how the settings record is read from and written to a 36-byte CL.CFG, and how short,
 * long, damaged or unreadable files fall back to defaults. Typically a test puts raw bytes in
 * place with WriteFile, loads them through LoadFresh and checks the fields, or saves and compares
 * what ReadFile returns. The folder and the list of error messages belong to the fixture, made
 * anew for each test. The last two tests need no file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "settings/Settings_CL.h"
#include "settings/Windows1252.h"
#include "settings/support/SpecialFiles.h"

namespace fs = std::filesystem;

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("cl_settings_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Kept apart because a test may point dir_ elsewhere; the clean-up must still remove the
        // folder made here.
        root_ = dir_;
    }
    void TearDown() override {
        std::error_code ignored;
        // Without the write bit on the folder its files could not be deleted, except by root.
        // Errors are swallowed so that the clean-up does not throw.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
    }
    std::vector<std::uint8_t> ReadFile() const {
        std::ifstream in(dir_ / "CL.CFG", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteFile(const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(dir_ / "CL.CFG", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // Messages pile up in errors_ from one call to the next, so a test that loads more than once
    // must clear it before counting.
    TSettings LoadFresh() {
        TSettings s;
        SetDefaultSettings(s);
        LoadSettings(s, [this](const std::string& m) { errors_.push_back(m); }, dir_.string());
        return s;
    }

    fs::path dir_;
    fs::path root_;
    std::vector<std::string> errors_;
};

// Two-byte values are stored low byte first: offset 2 holds the stake 1, 4 the start points choice
// 0, 6 the card delay 2, 8 the player delay 4 and 10 the texture 2. Byte 1 is the sound flag, the
// name takes the 20 bytes from offset 12 and is filled up with zeros, and bytes 0 and 35 are
// reserved.
const std::vector<std::uint8_t> kDefaultImage = {
    0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x04, 0x00, 0x02, 0x00,
    0x53, 0x75, 0x64, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x01, 0x01, 0x00, 0x00};

TEST_F(SettingsFileTest, FirstStartWritesTheDefaultImage) {
    const TSettings s = LoadFresh();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(ReadFile(), kDefaultImage);
    EXPECT_EQ(s.PlayerName, "Sud ");
    EXPECT_EQ(s.CardDelay, 2);
}

TEST_F(SettingsFileTest, ShortFileReplacesOnlyLeadingFields) {
    // These ten bytes end just after the player delay at offsets 8 and 9, so the texture at offset
    // 10 is the first value left at its default.
    WriteFile({0x07, 0x00, 0x04, 0x00, 0x03, 0x00, 0x0F, 0x00, 0x01, 0x00});
    const TSettings s = LoadFresh();
    EXPECT_EQ(s.Reserved0, 7);
    EXPECT_FALSE(s.SoundOn);
    EXPECT_EQ(s.StakeMultiplier, 4);
    EXPECT_EQ(s.StartPointsChoice, 3);
    EXPECT_EQ(s.CardDelay, 15);
    EXPECT_EQ(s.PlayerDelay, 1);
    EXPECT_EQ(s.TextureIndex, 2);
    EXPECT_EQ(s.PlayerName, "Sud ");
    EXPECT_TRUE(s.ShowOpponentCards);
}

TEST_F(SettingsFileTest, LongFileUsesFirst36BytesAndNextSaveWrites36) {
    auto bytes = kDefaultImage;
    bytes[34] = 1;
    bytes.insert(bytes.end(), {9, 9, 9, 9});
    WriteFile(bytes);
    TSettings s = LoadFresh();
    EXPECT_TRUE(s.AutoPass);
    ASSERT_TRUE(SaveSettings(s, {}, dir_.string()));
    EXPECT_EQ(ReadFile().size(), 36u);
}

TEST_F(SettingsFileTest, ReservedBytesAreWrittenBack) {
    auto bytes = kDefaultImage;
    bytes[0] = 0xAB;
    bytes[35] = 0xCD;
    WriteFile(bytes);
    TSettings s = LoadFresh();
    ASSERT_TRUE(SaveSettings(s, {}, dir_.string()));
    EXPECT_EQ(ReadFile(), bytes);
}

TEST_F(SettingsFileTest, DamagedValuesFallBackToDefaults) {
    // Each two-byte number becomes 0xFFFF, outside its range, and goes to its default, not to the
    // nearest limit: the card delay gives 2, not 1 or 15. In the name 0xFF is the letter ÿ, two
    // bytes in UTF-8, so its length is counted in characters.
    WriteFile(std::vector<std::uint8_t>(36, 0xFF));
    const TSettings s = LoadFresh();
    EXPECT_EQ(s.StakeMultiplier, 1);
    EXPECT_EQ(s.StartPointsChoice, 0);
    EXPECT_EQ(s.CardDelay, 2);
    EXPECT_EQ(s.PlayerDelay, 4);
    EXPECT_EQ(s.TextureIndex, 2);
    // 20 bytes of 0xFF without a terminating zero: at most 19 characters survive.
    EXPECT_EQ(Utf8Length(s.PlayerName), 19u);
    EXPECT_TRUE(s.SoundOn);
}

// A name the game's places cannot show (a control character, as no dialog types) is not a
// name: the default one, and nothing of it reaches a saved game.
TEST_F(SettingsFileTest, ANameWithAControlCharacterFallsBackToTheDefault) {
    for (const std::uint8_t control : {0x09, 0x0A, 0x1B, 0x7F}) {
        SCOPED_TRACE(int(control));
        std::vector<std::uint8_t> bytes = kDefaultImage;
        // Only the letters of "Sud " are overwritten, so the control character sits between two
        // good ones; the whole name is dropped, not just that character.
        bytes[12] = 'A';
        bytes[13] = control;
        bytes[14] = 'B';
        WriteFile(bytes);
        EXPECT_EQ(LoadFresh().PlayerName, "Sud ");
    }
    EXPECT_TRUE(PlainPlayerName("Élodie Noël"));
    EXPECT_FALSE(PlainPlayerName("A\xC2\x85"));  // U+0085, a line break of the second set
    // Refused for its length alone: 28 characters, where 19 are the most a name may have.
    EXPECT_FALSE(PlainPlayerName("Vingt caractères, un de trop"));
}

TEST_F(SettingsFileTest, EmptyFileKeepsDefaults) {
    WriteFile({});
    const TSettings s = LoadFresh();
    EXPECT_EQ(SettingsToBytes(s), SettingsToBytes(TSettings{}));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SettingsFileTest, NineteenCharacterNameFillsOffsets12To30) {
    TSettings s;
    s.PlayerName = "Jérôme-Éloïse Abcde";  // 19 characters, accents in Windows-1252
    ASSERT_EQ(Utf8Length(s.PlayerName), 19u);
    // The name is 23 bytes in UTF-8 and would overrun its 20-byte field; in Windows-1252 it takes
    // 19, offsets 12 to 30, and leaves 31 for the ending zero.
    ASSERT_TRUE(SaveSettings(s, {}, dir_.string()));
    const auto bytes = ReadFile();
    EXPECT_EQ(bytes[13], 0xE9);  // é
    EXPECT_NE(bytes[30], 0);
    EXPECT_EQ(bytes[31], 0);
    EXPECT_EQ(LoadFresh().PlayerName, s.PlayerName);
}

TEST_F(SettingsFileTest, ReadOnlyFolderReportsOnceAndKeepsDefaults) {
    // Root ignores folder permissions; a folder that cannot hold files then stands in.
    if (::geteuid() == 0) {
        std::ofstream(dir_ / "blocker") << "x";
        dir_ = dir_ / "blocker";
    } else {
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const TSettings s = LoadFresh();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0],
              "Erreur d'écriture\n !Impossible de sauvegarder la config actuelle!!");
    EXPECT_EQ(s.PlayerDelay, 4);
}

TEST_F(SettingsFileTest, FailedSaveLeavesOldFileIntact) {
    WriteFile(kDefaultImage);
    // A folder in place of the temporary file's folder makes the write fail.
    TSettings s;
    s.PlayerName = "Autre";
    EXPECT_FALSE(SaveSettings(s, {}, (dir_ / "missing").string()));
    EXPECT_EQ(ReadFile(), kDefaultImage);
}

// A CL.CFG the player made read-only stays as it is, for root too, and the save says so.
TEST_F(SettingsFileTest, ReadOnlyConfigFileIsAWriteErrorAndStaysUntouched) {
    WriteFile(kDefaultImage);
    fs::permissions(dir_ / "CL.CFG", fs::perms::owner_read | fs::perms::group_read);
    TSettings s;
    s.PlayerName = "Autre";
    EXPECT_FALSE(SaveSettings(s, [this](const std::string& m) { errors_.push_back(m); },
                              dir_.string()));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0],
              "Erreur d'écriture\n !Impossible de sauvegarder la config actuelle!!");
    EXPECT_EQ(ReadFile(), kDefaultImage);
    EXPECT_EQ(fs::status(dir_ / "CL.CFG").permissions(),
              fs::perms::owner_read | fs::perms::group_read);
}

// Anything but a regular file in CL.CFG's place is no settings file: the defaults, the write
// error of the save that cannot replace it, and the thing itself left alone. A fifo must not
// hold the start-up waiting for a writer.
TEST_F(SettingsFileTest, ASpecialFileInPlaceOfTheSettingsGivesTheDefaults) {
    const fs::path config = dir_ / "CL.CFG";
    const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
        {"fifo", [&] { return MakeFifo(config.string()); }},
        {"device", [&] { return ::symlink("/dev/zero", config.c_str()) == 0; }},
        {"folder", [&] { return fs::create_directory(config); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        errors_.clear();
        fs::remove_all(config);
        ASSERT_TRUE(make());
        // symlink_status does not follow links, so for the device row this is the link's own type,
        // and the check at the end would notice a link replaced by a file.
        const fs::file_type type = fs::symlink_status(config).type();
        const auto read = ReadFifoWithWatchdog(config.string(), [this] { return LoadFresh(); });
        EXPECT_FALSE(read.Blocked);
        EXPECT_EQ(read.Result.PlayerName, "Sud ");
        EXPECT_TRUE(read.Result.SoundOn);
        EXPECT_EQ(read.Result.StakeMultiplier, 1);
        EXPECT_EQ(errors_, std::vector<std::string>{kSettingsWriteError});
        EXPECT_EQ(fs::symlink_status(config).type(), type);
    }
}

TEST(TextureColor, TableAndOutOfRange) {
    TSettings s;
    s.TextureIndex = 3;
    ApplyTextureColor(s);
    EXPECT_EQ(s.TextureColor, (Rgb{224, 208, 192}));
    // Outside 0 to 5: the colour already there stays, the one index 3 gave.
    s.TextureIndex = 9;
    ApplyTextureColor(s);
    EXPECT_EQ(s.TextureColor, (Rgb{224, 208, 192}));
}

TEST(Windows1252, RoundTripAndUnmappable) {
    EXPECT_EQ(Utf8ToWindows1252("é€"), std::string("\xE9\x80"));
    EXPECT_EQ(Windows1252ToUtf8("\xE9\x80"), "é€");
    // One question mark for the character, not one for each of its two UTF-8 bytes.
    EXPECT_EQ(Utf8ToWindows1252("Ж"), "?");
}

}  // namespace
