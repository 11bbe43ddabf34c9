// TSoundSys over a recording output: loading, the index, the play buffer and the modes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "settings/support/SpecialFiles.h"
#include "sound/UnitSound.h"
#include "sound/Wave.h"
#include "sound/support/SoundFixtures.h"

namespace {

// Drives TSoundSys over a FakeOutput that records what is started, waited for and stopped, so that
// no audio device is needed. The tests build a collection in memory, write it to a temporary
// folder, load it and play numbers from it, then compare the recorded images and the player's
// counters. Loading only takes the bytes in; the index is read at the first play, which is why
// damaged collections load well and fail silently later. The text is spelled out here so that a
// change to the player's own constant fails a test.
constexpr const char* kExpectedMissingText = "Fichier \"collection sons\"\n introuvable ou vide!";

struct Player {
    // Owned by the player in Sound, which received it as a unique_ptr; this pointer is good only
    // as long as Sound lives.
    FakeOutput* Output = nullptr;
    std::unique_ptr<TSoundSys> Sound;
    std::vector<std::string> Messages;

    Player() {
        auto output = std::make_unique<FakeOutput>();
        Output = output.get();
        Sound = std::make_unique<TSoundSys>(std::move(output));
    }
    // The sink holds a pointer to this Player, so it must not be called once the Player is moved
    // or destroyed.
    ErrorSink Sink() {
        return [this](const std::string& text) { Messages.push_back(text); };
    }
    bool Load(const std::vector<std::uint8_t>& bytes, const TempFolder& folder) {
        return Sound->LoadCollection(folder.Write("CL_Sound.dat", bytes), Sink());
    }
};

TEST(SoundPlayer, StartsEmpty) {
    Player p;
    EXPECT_FALSE(p.Sound->Loaded());
    EXPECT_FALSE(p.Sound->IndexRead());
    EXPECT_EQ(p.Sound->SoundCount(), 0);
    // -1 stands for no number yet, since 0 is a real sound.
    EXPECT_EQ(p.Sound->LastNumber(), -1);
    p.Sound->Play(0, PlayMode::PlayAsync);  // nothing loaded: nothing happens, not even the index
    EXPECT_FALSE(p.Sound->IndexRead());
    EXPECT_TRUE(p.Output->StartedSounds().empty());
}

TEST(SoundPlayer, MissingFileReportsOnceAndStaysSilent) {
    TempFolder folder;
    Player p;
    EXPECT_FALSE(p.Sound->LoadCollection((folder.Path() / "CL_Sound.dat").string(), p.Sink()));
    ASSERT_EQ(p.Messages.size(), 1u);
    EXPECT_EQ(p.Messages[0], kExpectedMissingText);
    EXPECT_STREQ(kSoundCollectionMissing, kExpectedMissingText);
    EXPECT_FALSE(p.Sound->Loaded());
    for (std::int16_t n = 0; n <= 10; ++n) p.Sound->Play(n, PlayMode::PlayWait);
    // The message belongs to the load alone: eleven plays on the unloaded player add none.
    EXPECT_EQ(p.Messages.size(), 1u);
    EXPECT_TRUE(p.Output->StartedSounds().empty());
    EXPECT_FALSE(p.Sound->IndexRead());
}

TEST(SoundPlayer, BareNameIsLookedForInTheWorkingDirectory) {
    TempFolder folder;
    folder.Write(kSoundCollectionFileName, ToneCollection(11));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    Player p;
    const bool loaded = p.Sound->LoadCollection(kSoundCollectionFileName, p.Sink());
    // The working directory is shared by the whole process, so it is put back before anything is
    // checked, and before the folder it points to is removed. The result is kept in a variable so
    // that a failed load cannot skip this.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(p.Messages.empty());
}

TEST(SoundPlayer, UnreadableFileFailsWithoutMessage) {
    TempFolder folder;
    Player p;
    // A folder of that name exists but cannot be read as a file.
    std::filesystem::create_directory(folder.Path() / "CL_Sound.dat");
    // Unlike a missing file, a path that exists but cannot be read gives false with no message.
    EXPECT_FALSE(p.Sound->LoadCollection((folder.Path() / "CL_Sound.dat").string(), p.Sink()));
    EXPECT_TRUE(p.Messages.empty());
    EXPECT_FALSE(p.Sound->Loaded());
    if (geteuid() != 0) {  // root reads files whatever their mode
        const auto file = folder.Write("locked.dat", ToneCollection(11));
        std::filesystem::permissions(file, std::filesystem::perms::none);
        EXPECT_FALSE(p.Sound->LoadCollection(file, p.Sink()));
        EXPECT_TRUE(p.Messages.empty());
    }
}

// A fifo (never waited on) or a file larger than any collection of ours is a damaged
// collection: nothing read, nothing said. Up to the bound a file is read as it is.
TEST(SoundPlayer, AFifoOrAFileOverTheBoundIsADamagedCollection) {
    TempFolder folder;
    const std::string path = (folder.Path() / "CL_Sound.dat").string();
    struct Case {
        const char* What;
        std::function<bool()> Make;
        bool Loads;
    };
    const off_t bound = static_cast<off_t>(kMaxSoundCollectionBytes);
    // The sizes sit on both sides of the bound, and the files are holes, so they cost no disk
    // space. The huge one is 3 GiB, 3221225472 bytes; it is shifted as off_t because that value
    // does not fit in a 32-bit int.
    const std::vector<Case> cases = {
        {"fifo", [&] { return MakeFifo(path); }, false},
        {"a byte over the bound", [&] { return MakeSparseFile(path, bound + 1); }, false},
        {"huge", [&] { return MakeSparseFile(path, off_t{3} << 30); }, false},
        {"at the bound", [&] { return MakeSparseFile(path, bound); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case makes its file at the same path, and mkfifo fails if the previous case's file
        // is still there.
        std::filesystem::remove(path);
        ASSERT_TRUE(c.Make());
        Player p;
        // The load runs on another thread, but its result is collected before this returns, so the
        // player can be checked below without a race. Blocked becomes true only if the load is
        // still running after 30 seconds.
        const auto read =
            ReadFifoWithWatchdog(path, [&] { return p.Sound->LoadCollection(path, p.Sink()); });
        EXPECT_FALSE(read.Blocked);
        EXPECT_EQ(read.Result, c.Loads);
        EXPECT_EQ(p.Sound->Loaded(), c.Loads);
        EXPECT_TRUE(p.Messages.empty());
        // This holds for the file that does load as well: a hole reads as zeros, so its slots hold
        // offset 0, where there is no RIFF tag to play.
        p.Sound->Play(0, PlayMode::PlayAsync);
        EXPECT_TRUE(p.Output->StartedSounds().empty());
    }
}

TEST(SoundPlayer, EmptyFileLoadsWithoutMessageAndPlaysNothing) {
    TempFolder folder;
    Player p;
    // An empty file counts as loaded, which sets it apart from a missing one. The index is still
    // read at the first play and simply has no filled slot.
    EXPECT_TRUE(p.Load({}, folder));
    EXPECT_TRUE(p.Messages.empty());
    EXPECT_TRUE(p.Sound->Loaded());
    for (std::int16_t n = 0; n < kSoundSlots; ++n) p.Sound->Play(n, PlayMode::PlayAsync);
    EXPECT_TRUE(p.Sound->IndexRead());
    EXPECT_EQ(p.Sound->SoundCount(), 0);
    EXPECT_TRUE(p.Output->StartedSounds().empty());
}

TEST(SoundPlayer, EleventhSlotOnwardsPlaysNothing) {
    TempFolder folder;
    Player p;
    const auto collection = ToneCollection(11);
    ASSERT_TRUE(p.Load(collection, folder));
    EXPECT_FALSE(p.Sound->IndexRead());  // read at the first request only
    for (std::int16_t n = 0; n <= 10; ++n) p.Sound->Play(n, PlayMode::PlayAsync);
    EXPECT_TRUE(p.Sound->IndexRead());
    EXPECT_EQ(p.Sound->SoundCount(), 11);
    const auto started = p.Output->StartedSounds();
    ASSERT_EQ(started.size(), 11u);
    // Each number reached the output with its own image, byte for byte.
    const SoundIndex index = ReadSoundIndex(collection.data(), collection.size());
    for (std::size_t n = 0; n < started.size(); ++n) {
        const auto offset = static_cast<std::size_t>(index[n]);
        const std::vector<std::uint8_t> expected(
            collection.begin() + offset, collection.begin() + offset + started[n].Image.size());
        EXPECT_EQ(started[n].Image, expected) << "sound " << n;
        EXPECT_EQ(started[n].Info.SampleRate, 22050u);
    }
    // 11 and 19 are empty slots inside the index, 20 is the first number past it, and 32767 is the
    // largest the type holds. Being refused, they also leave LastNumber at 10.
    for (std::int16_t n : {11, 19, 20, -1, -2, 32767})
        p.Sound->Play(static_cast<std::int16_t>(n), PlayMode::PlayAsync);
    EXPECT_EQ(p.Output->StartedSounds().size(), 11u);
    EXPECT_EQ(p.Sound->LastNumber(), 10);
}

TEST(SoundPlayer, SameNumberAgainCopiesNothingAndRestarts) {
    TempFolder folder;
    Player p;
    ASSERT_TRUE(p.Load(ToneCollection(11), folder));
    p.Sound->Play(0, PlayMode::PlayAsync);
    EXPECT_EQ(p.Sound->CopyCount(), 1u);
    p.Sound->Play(0, PlayMode::PlayAsync);
    EXPECT_EQ(p.Sound->CopyCount(), 1u);
    EXPECT_EQ(p.Output->StartedSounds().size(), 2u);  // started again over itself
    p.Sound->Play(5, PlayMode::PlayAsync);
    p.Sound->Play(0, PlayMode::PlayAsync);
    // The play buffer holds one sound at a time: 0 is copied, 0 again is not, 5 replaces it, and 0
    // must then be copied anew, which makes three.
    EXPECT_EQ(p.Sound->CopyCount(), 3u);
    EXPECT_EQ(p.Sound->LastNumber(), 0);
}

TEST(SoundPlayer, ModesReachTheOutputAsAsked) {
    TempFolder folder;
    Player p;
    ASSERT_TRUE(p.Load(ToneCollection(11), folder));

    p.Sound->Play(2, PlayMode::PlayWait);  // starts, then waits for that very sound
    EXPECT_EQ(p.Output->StartedSounds().size(), 1u);
    EXPECT_EQ(p.Output->Waits(), 1);

    p.Output->SetPlaying(true);
    p.Sound->Play(1, PlayMode::PlayIfIdle);  // something plays: dropped
    EXPECT_EQ(p.Output->StartedSounds().size(), 1u);
    p.Output->SetPlaying(false);
    p.Sound->Play(1, PlayMode::PlayIfIdle);
    EXPECT_EQ(p.Output->StartedSounds().size(), 2u);

    p.Output->SetPlaying(true);
    p.Sound->Play(0, PlayMode::PlayAsync);  // cuts off whatever plays
    EXPECT_EQ(p.Output->StartedSounds().size(), 3u);

    // Preparing and starting are separate steps: the number is recorded as the last one although
    // no mode matches and the output gets nothing.
    p.Sound->Play(3, static_cast<PlayMode>(7));  // not a mode: prepared, not played
    EXPECT_EQ(p.Output->StartedSounds().size(), 3u);
    EXPECT_EQ(p.Sound->LastNumber(), 3);

    p.Sound->Stop();
    EXPECT_EQ(p.Output->Stops(), 1);
    // Still the single wait of the PlayWait call at the top: no other mode waits, and neither does
    // Stop.
    EXPECT_EQ(p.Output->Waits(), 1);
}

TEST(SoundPlayer, SoundsMayLieInAnyOrder) {
    // Hand-made index: sound 1 first in the file, sound 0 after it.
    const auto first = ToneWave(30, 500), second = ToneWave(40, 700);
    std::vector<std::uint8_t> bytes;
    // Slot 0 points past the second tone and slot 1 straight behind the index at byte 160, so the
    // offsets fall as the numbers rise. The other 18 slots are filled with -1.
    AppendLe64(bytes, kSoundIndexBytes + second.size());
    AppendLe64(bytes, kSoundIndexBytes);
    for (int slot = 2; slot < kSoundSlots; ++slot) bytes.insert(bytes.end(), 8, 0xFF);
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.insert(bytes.end(), first.begin(), first.end());
    TempFolder folder;
    Player p;
    ASSERT_TRUE(p.Load(bytes, folder));
    p.Sound->Play(0, PlayMode::PlayAsync);
    p.Sound->Play(1, PlayMode::PlayAsync);
    EXPECT_EQ(p.Sound->SoundCount(), 2);
    const auto started = p.Output->StartedSounds();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].Image, first);
    // Sound 1 is followed by sound 0 in the file, so equality also shows that the image handed
    // over ends where its own WAVE ends and not at the end of the file.
    EXPECT_EQ(started[1].Image, second);
}

// Damaged collections: each plays nothing, and the player neither crashes nor reads past the
// collection (the WAVE reader's own bounds are checked against a guard page in wave_test).
struct BadCollection {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    // The number to ask for: 0, the damaged sound, except in the row about an empty slot, which
    // asks for 1.
    std::int16_t Number;
};

// Takes the bytes by value and returns the changed copy, so one good collection can serve many
// rows. The offset is written as eight little-endian bytes; -5 becomes FB followed by seven FF.
// The vector must already hold the whole slot, as nothing is checked here.
std::vector<std::uint8_t> WithSlot(std::vector<std::uint8_t> bytes, int slot, std::int64_t value) {
    for (int i = 0; i < 8; ++i)
        bytes[std::size_t(8 * slot + i)] =
            static_cast<std::uint8_t>(std::uint64_t(value) >> (8 * i));
    return bytes;
}

// Overwrites four bytes at `at`, lowest byte first, in a copy. It can span two 16-bit fields:
// 0x00010002 at the format tag writes 02 00 01 00, which is tag 2 with one channel still in place.
// The caller must keep at + 4 within the vector.
std::vector<std::uint8_t> WithU32(std::vector<std::uint8_t> bytes, std::size_t at,
                                  std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

std::vector<BadCollection> BadCollections() {
    const auto good = ToneCollection(1, 20);  // sound 0 at offset 160
    // The rows below patch fields at fixed places from here: RIFF size at +4, fmt size at +16,
    // format tag at +20 and data size at +40. That holds for a plain WAVE header with a 16-byte
    // fmt chunk right before the data chunk; if ToneWave wrote another layout, the rows would
    // damage the wrong bytes.
    const std::size_t wav = kSoundIndexBytes;
    auto cut = good;
    cut.resize(good.size() - 1);
    // 100 bytes hold twelve whole slots, so slot 0 is still read, but its offset of 160 lies past
    // the end.
    std::vector<std::uint8_t> shortIndex(good.begin(), good.begin() + 100);
    std::vector<std::uint8_t> onlyHeader = good;
    // 20 bytes reach just past the fmt chunk's size field, so the format itself is gone.
    onlyHeader.resize(wav + 20);
    // Each row breaks one thing in an otherwise good collection, so a failure points at one check.
    // The wrapping sizes are chosen to look small after 32-bit addition: 0xFFFFFFFF + 8 gives 7,
    // and 0xFFFFFFF8 + 44 gives 36. 0x46464952 is "RIFF" read as a little-endian number; adding 1
    // turns its first letter into S.
    return {
        {"index shorter than 160 bytes", shortIndex, 0},
        {"index cut inside the first slot",
         std::vector<std::uint8_t>(good.begin(), good.begin() + 5), 0},
        {"negative offset", WithSlot(good, 0, -5), 0},
        {"most negative offset", WithSlot(good, 0, INT64_MIN), 0},
        {"offset at the end", WithSlot(good, 0, std::int64_t(good.size())), 0},
        {"offset far beyond the end", WithSlot(good, 0, INT64_MAX), 0},
        {"offset into the index", WithSlot(good, 0, 8), 0},
        {"last data byte missing", cut, 0},
        {"header without data", onlyHeader, 0},
        {"RIFF size past the buffer", WithU32(good, wav + 4, 0x7FFFFFF0), 0},
        {"RIFF size that wraps", WithU32(good, wav + 4, 0xFFFFFFFF), 0},
        {"data size past the image", WithU32(good, wav + 40, 0x10000), 0},
        {"data size that wraps", WithU32(good, wav + 40, 0xFFFFFFF8), 0},
        {"fmt size past the image", WithU32(good, wav + 16, 0xFFFFFFF0), 0},
        {"ADPCM format", WithU32(good, wav + 20, 0x00010002), 0},
        {"no RIFF tag", WithU32(good, wav, 0x46464952 + 1), 0},
        {"empty slot asked for", WithSlot(good, 1, -1), 1},
    };
}

TEST(SoundPlayer, DamagedCollectionsPlayNothing) {
    TempFolder folder;
    for (const auto& bad : BadCollections()) {
        Player p;
        // Loading must succeed for every row, since the contents are only looked at when a sound
        // is asked for. Without the assertion a failed load would pass the silence checks below
        // for the wrong reason.
        ASSERT_TRUE(p.Load(bad.Bytes, folder)) << bad.Name;
        for (PlayMode mode : {PlayMode::PlayAsync, PlayMode::PlayWait, PlayMode::PlayIfIdle})
            p.Sound->Play(bad.Number, mode);
        EXPECT_TRUE(p.Output->StartedSounds().empty()) << bad.Name;
        EXPECT_TRUE(p.Messages.empty()) << bad.Name;
    }
}

TEST(SoundPlayer, ShortIndexFillsOnlyTheSlotsItHolds) {
    // 20 bytes: slots 0 and 1 whole, slot 2 cut: two filled slots.
    std::vector<std::uint8_t> bytes;
    // Both offsets lie far past the 20-byte file. The slots still count as filled, because the
    // count looks at the index alone; the offsets are refused when the sound is played.
    AppendLe64(bytes, 1000);
    AppendLe64(bytes, 2000);
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    TempFolder folder;
    Player p;
    ASSERT_TRUE(p.Load(bytes, folder));
    p.Sound->Play(0, PlayMode::PlayAsync);
    EXPECT_EQ(p.Sound->SoundCount(), 2);
    EXPECT_TRUE(p.Output->StartedSounds().empty());
}

TEST(SoundPlayer, CountOfFilledSlotsLimitsTheNumbers) {
    // Slot 4 empty: ten filled slots, so number 10 is refused even though its slot is filled.
    std::array<std::vector<std::uint8_t>, kSoundSlots> sounds;
    for (int n = 0; n <= 10; ++n)
        if (n != 4) sounds[std::size_t(n)] = ToneWave(20, 300 + 40 * n);
    TempFolder folder;
    Player p;
    ASSERT_TRUE(p.Load(BuildSoundCollection(sounds), folder));
    // Two different refusals: 10 is not below the count of ten, while 4 is below it but its slot
    // is empty. 9 is then the highest number that plays.
    p.Sound->Play(10, PlayMode::PlayAsync);
    p.Sound->Play(4, PlayMode::PlayAsync);
    EXPECT_EQ(p.Sound->SoundCount(), 10);
    EXPECT_TRUE(p.Output->StartedSounds().empty());
    p.Sound->Play(9, PlayMode::PlayAsync);
    EXPECT_EQ(p.Output->StartedSounds().size(), 1u);
}

}  // namespace
