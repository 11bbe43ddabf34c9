#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "savedgame/SavedGame_CL.h"
#include "settings/Settings_CL.h"
#include "settings/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

class SavedGameTest : public ::testing::Test {
protected:
    void SetUp() override { file_ = (dir_ / "partie.CL").string(); }
    ErrorSink Sink() {
        return [this](const std::string& m) { errors_.push_back(m); };
    }
    static Bytes Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Write(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    TempFolder folder_{"cl_savedgame_"};
    const fs::path& dir_ = folder_.Path();
    std::string file_;
    std::vector<std::string> errors_;
};

// A round in the middle of play: South to play, a run at the jack, points of every sign and at
// both ends of their 16 bits, adding up with the compartments to four starting amounts.
void MidGame(TGameState& g, TSettings& s) {
    s.SoundOn = false;
    s.StakeMultiplier = 4;
    s.StartPointsChoice = 3;
    s.CardDelay = 15;
    s.PlayerDelay = 1;
    s.TextureIndex = 5;
    s.PlayerName = "Jérôme";
    s.ShowOpponentCards = false;
    s.ConfirmSaveOnStop = false;
    s.AutoPass = true;

    g.CurrentSeat = kSouth;
    g.Dealer = kEast;
    g.NewGame = false;
    g.GameOver = false;
    g.Seats[0].Points = 8000;
    g.Seats[1].Points = -5;
    g.Seats[2].Points = 32767;
    g.Seats[3].Points = -32768;
    // West holds the first cards, North none, East three, South the marked king of hearts.
    for (int c = 0; c < 12; ++c) g.Seats[0].Hand.Add(c);
    g.Seats[2].Hand.Add(20);
    g.Seats[2].Hand.Add(22);
    g.Seats[2].Hand.Add(40);
    g.Seats[3].Hand.Add(51);
    g.Seats[0].MarkedHeld = 0x02;  // jack of clubs (card 10), held
    g.Seats[2].MarkedHeld = 0x01;  // ten of diamonds held
    g.Seats[3].MarkedHeld = 0x18;  // king of hearts held, seven of diamonds put down unclaimed
    g.Talon = {13, 14, 45, 50};
    g.FreeStart = false;
    g.TableCard = 36;
    g.SetupPending = false;
    g.ExpectedRank = 11;
    g.LastPlayer = kEast;
    g.Pots = {40, 0, 120, 160, 24000};
}

TEST_F(SavedGameTest, ImageHasTheFileLayout) {
    TGameState g;
    TSettings s;
    MidGame(g, s);
    s.PlayerName = "Sud ";
    ASSERT_TRUE(SaveGame(file_, g, s, Sink()));
    const Bytes b = Read(file_);
    ASSERT_EQ(b.size(), 120u);
    const Bytes head = {0x00, 0x00, 0x04, 0x00, 0x03, 0x00, 0x0F, 0x00, 0x01, 0x00, 0x05,
                        0x00, 0x53, 0x75, 0x64, 0x20, 0,    0,    0,    0,    0,    0,
                        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0x03,
                        0x02, 0x00, 0x00, 0x40, 0x1F, 0xFB, 0xFF, 0xFF, 0x7F, 0x00, 0x80};
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 44), head);
    // Hands: West cards 0..11, North empty, East 20, 22, 40, South 51.
    EXPECT_EQ(Bytes(b.begin() + 44, b.begin() + 51), (Bytes{0xFF, 0x0F, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(b.begin() + 51, b.begin() + 58), Bytes(7, 0));
    EXPECT_EQ(Bytes(b.begin() + 58, b.begin() + 65), (Bytes{0, 0, 0x50, 0, 0, 0x01, 0}));
    EXPECT_EQ(Bytes(b.begin() + 65, b.begin() + 72), (Bytes{0, 0, 0, 0, 0, 0, 0x08}));
    const Bytes tail = {0x02, 0x00, 0x01, 0x18,                  // MarkedHeld
                        13,   0,    14,   0,    45, 0, 50,   0,  // Talon
                        0x00, 0x00, 36,   0,                     // FreeStart, TableCard
                        0x00, 0x00, 11,   0,                     // SetupPending, rank
                        0x02, 0x00, 0x00, 0x00,                  // LastPlayer, flags
                        40,   0,    0,    0,    0,  0, 0,    0,    120, 0,
                        0,    0,    160,  0,    0,  0, 0xC0, 0x5D, 0,   0,  // 24000
                        0x01, 0,    0,    0};                               // AutoPass, reserved
    EXPECT_EQ(Bytes(b.begin() + 72, b.end()), tail);
}

TEST_F(SavedGameTest, RoundTripRestoresEverySavedField) {
    TGameState saved;
    TSettings savedSettings;
    MidGame(saved, savedSettings);
    ASSERT_TRUE(SaveGame(file_, saved, savedSettings, Sink()));

    TGameState g;  // a fresh program, with the flags the load command sets
    g.Dealt = false;
    g.GameOpen = true;
    g.Deck[5] = 33;
    TSettings s;
    s.Reserved0 = 0xAB;
    ASSERT_EQ(LoadGame(file_, g, s, Sink()), LoadResult::Loaded);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(CaptureSavedGame(g, s), CaptureSavedGame(saved, savedSettings));
    EXPECT_EQ(g.Seats[1].Points, -5);
    EXPECT_EQ(g.Seats[3].Points, -32768);
    EXPECT_EQ(s.PlayerName, "Jérôme");
    EXPECT_EQ(s.GameFileName, file_);
    // Fields the file does not hold are left as they were.
    EXPECT_TRUE(g.GameOpen);
    EXPECT_EQ(g.Deck[5], 33);
    EXPECT_EQ(s.Reserved0, 0xAB);
}

TEST_F(SavedGameTest, PointsKeepOnlyTheirLow16Bits) {
    TGameState g;
    TSettings s;
    MidGame(g, s);
    // East past 32767, as a seat of a game of 8000 each can be; South owes what East gained.
    g.Seats[2].Points = 33000;
    g.Seats[3].Points = -32001;
    ASSERT_TRUE(SaveGame(file_, g, s, {}));
    TGameState back;
    ASSERT_EQ(LoadGame(file_, back, s, {}), LoadResult::Loaded);
    EXPECT_EQ(back.Seats[2].Points, 33000 - 65536);
    EXPECT_EQ(back.Seats[3].Points, -32001);
}

TEST_F(SavedGameTest, SavingTwiceReplacesTheFile) {
    TGameState g;
    TSettings s;
    ASSERT_TRUE(SaveGame(file_, g, s, {}));
    g.Seats[2].Points = 1234;
    ASSERT_TRUE(SaveGame(file_, g, s, {}));
    const Bytes b = Read(file_);
    ASSERT_EQ(b.size(), 120u);
    EXPECT_EQ(b[40], 0xD2);
    EXPECT_EQ(b[41], 0x04);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

TEST_F(SavedGameTest, SavedSettingsWinWhileConfigFileKeepsItsOwn) {
    TSettings s;
    TGameState g;
    MidGame(g, s);  // stakes times 4
    ASSERT_TRUE(SaveGame(file_, g, s, {}));

    s.StakeMultiplier = 1;  // the dialog changed it since, and saved CL.CFG
    ASSERT_TRUE(SaveSettings(s, {}, dir_.string()));
    const std::string cfg = (dir_ / "CL.CFG").string();
    const Bytes cfgBefore = Read(cfg);
    const auto cfgTime = fs::last_write_time(cfg);

    ASSERT_EQ(LoadGame(file_, g, s, {}), LoadResult::Loaded);
    EXPECT_EQ(s.StakeMultiplier, 4);
    EXPECT_EQ(Read(cfg), cfgBefore);
    EXPECT_EQ(fs::last_write_time(cfg), cfgTime);
    TSettings fromCfg;
    LoadSettings(fromCfg, {}, dir_.string());
    EXPECT_EQ(fromCfg.StakeMultiplier, 1);
}

TEST_F(SavedGameTest, ImpossiblePathReportsTheSaveMessage) {
    Write((dir_ / "blocker").string(), {1});
    TGameState g;
    TSettings s;
    EXPECT_FALSE(SaveGame((dir_ / "blocker" / "partie.CL").string(), g, s, Sink()));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0],
              "Erreur d'écriture\n !Impossible de sauvegarder la partie actuelle!!");
}

// A write that stops half-way (here the file-size limit, as a full disk would) must leave
// the previous save whole and no temporary file behind. Works as root too.
TEST_F(SavedGameTest, FailedWriteKeepsThePreviousSave) {
    TGameState g;
    TSettings s;
    g.Seats[0].Points = 111;
    ASSERT_TRUE(SaveGame(file_, g, s, {}));
    const Bytes before = Read(file_);

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 50;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    g.Seats[0].Points = 222;
    const bool ok = SaveGame(file_, g, s, Sink());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], kGameWriteError);
    EXPECT_EQ(Read(file_), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

// A save the player made read-only is a write error, for root too, and is not replaced.
TEST_F(SavedGameTest, ReadOnlySaveIsAWriteErrorAndStaysUntouched) {
    TGameState g;
    TSettings s;
    g.Seats[0].Points = 111;
    ASSERT_TRUE(SaveGame(file_, g, s, {}));
    const Bytes before = Read(file_);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    g.Seats[0].Points = 222;
    EXPECT_FALSE(SaveGame(file_, g, s, Sink()));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], kGameWriteError);
    EXPECT_EQ(Read(file_), before);
    EXPECT_EQ(fs::status(file_).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(SavedGameTest, MissingFileWritesTheGameInMemoryUnderThatName) {
    TGameState g;
    TSettings s;
    MidGame(g, s);
    const TSavedGame before = CaptureSavedGame(g, s);
    EXPECT_EQ(LoadGame(file_, g, s, Sink()), LoadResult::Missing);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(CaptureSavedGame(g, s), before);
    EXPECT_EQ(s.GameFileName, file_);
    const Bytes b = Read(file_);
    const SavedGameBytes expected = EncodeSavedGame(before);
    EXPECT_EQ(b, Bytes(expected.begin(), expected.end()));
}

TEST_F(SavedGameTest, MissingFileInAnImpossibleFolderShowsTheSaveMessage) {
    Write((dir_ / "blocker").string(), {1});
    TGameState g;
    TSettings s;
    EXPECT_EQ(LoadGame((dir_ / "blocker" / "x.CL").string(), g, s, Sink()), LoadResult::Missing);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], kGameWriteError);
}

// A name given from outside the program that names no file: nothing written, not even
// through a link to nothing, nothing changed, nothing said (the caller says it).
TEST_F(SavedGameTest, MissingFileRefusedWritesAndChangesNothing) {
    fs::create_symlink(dir_ / "cible.CL", dir_ / "lien.CL");
    for (const fs::path& name :
         {dir_ / "absente.CL", dir_ / "nulle part" / "absente.CL", dir_ / "lien.CL"}) {
        SCOPED_TRACE(name.string());
        TGameState g;
        TSettings s;
        MidGame(g, s);
        const TSavedGame before = CaptureSavedGame(g, s);
        EXPECT_EQ(LoadGame(name.string(), g, s, Sink(), MissingFile::Refuse), LoadResult::Missing);
        EXPECT_EQ(CaptureSavedGame(g, s), before);
        EXPECT_EQ(s.GameFileName, "Sans_Nom.CL");
    }
    EXPECT_TRUE(errors_.empty());
    EXPECT_FALSE(fs::exists(dir_ / "absente.CL"));
    EXPECT_FALSE(fs::exists(dir_ / "nulle part"));
    EXPECT_FALSE(fs::exists(dir_ / "cible.CL"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "lien.CL"));
}

TEST_F(SavedGameTest, FolderGivenAsFileIsRejectedNotReplaced) {
    const std::string folder = (dir_ / "dossier.CL").string();
    fs::create_directory(folder);
    TGameState g;
    TSettings s;
    EXPECT_EQ(LoadGame(folder, g, s, Sink()), LoadResult::Rejected);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "Le fichier " + folder + " n'est pas une partie sauvegardée valide.");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(s.GameFileName, "Sans_Nom.CL");
}

// Files the program writes itself in unusual moments must load.
TEST_F(SavedGameTest, UnusualButValidFilesLoad) {
    TGameState g;
    TSettings s;
    auto emptyHands = [](TGameState& game) {
        for (auto& seat : game.Seats) seat.Hand.Clear();
        for (auto& seat : game.Seats) seat.MarkedHeld = 0;
    };
    struct Moment {
        const char* What;
        std::function<void(TGameState&)> Make;
    };
    const std::vector<Moment> moments = {
        // Between two rounds: every hand counted, the next deal to come.
        {"between rounds",
         [&](TGameState& m) {
             emptyHands(m);
             m.SetupPending = true;
         }},
        // The round end, the paying seats counted: South's unclaimed marked card still to pay.
        {"the count's end",
         [&](TGameState& m) {
             emptyHands(m);
             m.Seats[kSouth].MarkedHeld = 0x10;
         }},
        // South won and the payments are settled with East, the last paying seat.
        {"the settlement after South won",
         [&](TGameState& m) {
             emptyHands(m);
             m.CurrentSeat = kEast;
             m.LastPlayer = kSouth;
         }},
        // The game's end: the hands counted, the game over.
        {"the game's end",
         [&](TGameState& m) {
             emptyHands(m);
             m.GameOver = true;
         }},
        // South has just put down its last card.
        {"South out",
         [&](TGameState& m) {
             m.Seats[kSouth].Hand.Clear();
             m.LastPlayer = kSouth;
         }},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.What);
        MidGame(g, s);
        moment.Make(g);
        ASSERT_TRUE(SaveGame(file_, g, s, {}));
        TGameState back;
        TSettings backSettings;
        EXPECT_EQ(LoadGame(file_, back, backSettings, Sink()), LoadResult::Loaded);
        EXPECT_EQ(CaptureSavedGame(back, backSettings), CaptureSavedGame(g, s));
    }

    // South's marked cards put down without their compartments claimed keep their bits, and a
    // full hand of twelve; an empty name.
    MidGame(g, s);
    g.Seats[kSouth].MarkedHeld = 0x1F;
    s.PlayerName = "";
    ASSERT_TRUE(SaveGame(file_, g, s, {}));
    TGameState back;
    TSettings backSettings;
    EXPECT_EQ(LoadGame(file_, back, backSettings, Sink()), LoadResult::Loaded);
    EXPECT_EQ(back.Seats[kSouth].MarkedHeld, 0x1F);
    EXPECT_EQ(back.Seats[0].Hand.Count(), 12);
    EXPECT_EQ(backSettings.PlayerName, "");
    EXPECT_TRUE(errors_.empty());
}

struct Damage {
    const char* what;
    void (*apply)(Bytes&);
};

void Set16(Bytes& b, std::size_t at, std::int16_t v) {
    b[at] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
}
void Set32(Bytes& b, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(u >> (8 * k));
}

// MidGame holds 32314 points and compartments (8000 - 5 + 32767 - 32768 + 24320), with
// 8000 points to start with and stakes times 4: at most 4 * 8000 + 3 * 120 * 4 = 33440.
constexpr std::int16_t kWestAtTheLimit = 8000 + 33440 - 32314;
// Every seat at the same points.
void SeatsAt(Bytes& b, std::int16_t points) {
    for (std::size_t seat = 0; seat < 4; ++seat) Set16(b, 36 + 2 * seat, points);
}
// The seats owing what North's compartment, 64000 points or one less, holds above the four
// starting amounts, so that only the compartment's own bound counts.
void SeatsOwingAFullCompartment(Bytes& b) { SeatsAt(b, -14000); }
// Every hand empty, and so no marked card held by a computer seat.
void EveryHandEmpty(Bytes& b) {
    std::fill(&b[44], &b[72], 0);
    std::fill(&b[72], &b[75], 0);
}
// West's hand emptied: then no hand holds a queen, the rank MidGame expects.
void NoQueenInAnyHand(Bytes& b) {
    std::fill(&b[44], &b[51], 0);
    b[72] = 0;  // West's marked jack went with the hand
}

const Damage kDamages[] = {
    {"empty file", [](Bytes& b) { b.clear(); }},
    {"119 bytes", [](Bytes& b) { b.pop_back(); }},
    {"121 bytes", [](Bytes& b) { b.push_back(0); }},
    {"sound byte 2", [](Bytes& b) { b[0] = 2; }},
    {"stake multiplier 3", [](Bytes& b) { Set16(b, 2, 3); }},
    {"stake multiplier 0", [](Bytes& b) { Set16(b, 2, 0); }},
    {"start points 4", [](Bytes& b) { Set16(b, 4, 4); }},
    {"start points -1", [](Bytes& b) { Set16(b, 4, -1); }},
    {"card delay 0", [](Bytes& b) { Set16(b, 6, 0); }},
    {"card delay 16", [](Bytes& b) { Set16(b, 6, 16); }},
    {"player delay 16", [](Bytes& b) { Set16(b, 8, 16); }},
    {"texture 6", [](Bytes& b) { Set16(b, 10, 6); }},
    {"texture -1", [](Bytes& b) { Set16(b, 10, -1); }},
    {"name without terminating zero", [](Bytes& b) { std::fill(&b[12], &b[32], 'A'); }},
    {"current seat 4", [](Bytes& b) { b[32] = 4; }},
    {"dealer 255", [](Bytes& b) { b[33] = 255; }},
    {"new-game flag 7", [](Bytes& b) { b[34] = 7; }},
    {"game-over flag 2", [](Bytes& b) { b[35] = 2; }},
    {"West holds 13 cards", [](Bytes& b) { b[45] |= 0x10; }},
    {"a hand holds card 52", [](Bytes& b) { b[44 + 7 + 6] = 0x10; }},
    {"card 20 in North and East", [](Bytes& b) { b[51 + 2] |= 0x10; }},
    {"card 51 in North and South", [](Bytes& b) { b[51 + 6] |= 0x08; }},
    {"talon card also in a hand", [](Bytes& b) { Set16(b, 78, 51); }},
    {"MarkedHeld bit 5", [](Bytes& b) { b[73] = 0x20; }},
    {"talon card 52", [](Bytes& b) { Set16(b, 76, 52); }},
    {"talon card -1", [](Bytes& b) { Set16(b, 82, -1); }},
    {"free-start flag 2", [](Bytes& b) { b[84] = 2; }},
    {"table card 53", [](Bytes& b) { Set16(b, 86, 53); }},
    {"table card -1", [](Bytes& b) { Set16(b, 86, -1); }},
    {"setup flag 255", [](Bytes& b) { b[88] = 255; }},
    {"expected rank 13", [](Bytes& b) { Set16(b, 90, 13); }},
    {"expected rank -1", [](Bytes& b) { Set16(b, 90, -1); }},
    {"last player 4", [](Bytes& b) { b[92] = 4; }},
    {"last player 29", [](Bytes& b) { b[92] = 29; }},
    {"show-cards flag 2", [](Bytes& b) { b[93] = 2; }},
    {"confirm flag 2", [](Bytes& b) { b[94] = 2; }},
    {"auto-pass flag 2", [](Bytes& b) { b[116] = 2; }},
    {"compartment near 2^31", [](Bytes& b) { Set32(b, 96, 0x7FFFFFF0); }},
    {"compartment -1", [](Bytes& b) { Set32(b, 100, -1); }},
    {"compartment at twice four starting amounts",
     [](Bytes& b) {
         SeatsOwingAFullCompartment(b);
         Set32(b, 100, 64000);
     }},
    {"one point more than four starting amounts and the largest credit",
     [](Bytes& b) { Set16(b, 36, kWestAtTheLimit + 1); }},
    {"the largest credit of stakes times 4 with stakes times 1",
     [](Bytes& b) {
         Set16(b, 2, 1);
         Set16(b, 36, kWestAtTheLimit);
     }},
    {"every seat at -32768", [](Bytes& b) { SeatsAt(b, -32768); }},
    {"compartments at twice four starting amounts, every seat at -32768",
     [](Bytes& b) {
         SeatsAt(b, -32768);
         Set32(b, 100, 64000 - 24320);
     }},
    {"every hand empty, West to play",
     [](Bytes& b) {
         EveryHandEmpty(b);
         b[32] = 0;
     }},
    {"every hand empty, nobody played yet",
     [](Bytes& b) {
         EveryHandEmpty(b);
         b[84] = 1;
         b[92] = 30;
     }},
    {"South to play with an empty hand, East the last player",
     [](Bytes& b) { std::fill(&b[65], &b[72], 0); }},
    {"the game over with dealt hands", [](Bytes& b) { b[35] = 1; }},
    {"a new game with dealt hands", [](Bytes& b) { b[34] = 1; }},
    {"a tab in the name", [](Bytes& b) { b[14] = '\t'; }},
    {"a delete character in the name", [](Bytes& b) { b[12] = 0x7F; }},
    {"a marked card put down by East still on record", [](Bytes& b) { b[74] |= 0x10; }},
    {"nobody to play: no free start, no last player, no queen in a hand",
     [](Bytes& b) {
         NoQueenInAnyHand(b);
         b[92] = 30;
     }},
    {"nobody to play: no free start, no last player, a deal to come",
     [](Bytes& b) {
         b[88] = 1;
         b[92] = 30;
     }},
};

// The same files a step inside each limit load.
const Damage kNearLimits[] = {
    {"compartment just under twice four starting amounts",
     [](Bytes& b) {
         SeatsOwingAFullCompartment(b);
         Set32(b, 100, 63999);
     }},
    {"exactly four starting amounts and the largest credit",
     [](Bytes& b) { Set16(b, 36, kWestAtTheLimit); }},
    {"no queen in a hand but a free start",
     [](Bytes& b) {
         NoQueenInAnyHand(b);
         b[92] = 30;
         b[84] = 1;
     }},
    {"no queen in a hand but a last player", [](Bytes& b) { NoQueenInAnyHand(b); }},
    {"no queen in a hand but a king expected and South holding one",
     [](Bytes& b) {
         NoQueenInAnyHand(b);
         b[92] = 30;
         Set16(b, 90, 12);
     }},
    {"a deal to come with a free start",
     [](Bytes& b) {
         b[88] = 1;
         b[92] = 30;
         b[84] = 1;
     }},
};

TEST_F(SavedGameTest, FilesInsideTheLimitsOfARealGameLoad) {
    TGameState source;
    TSettings sourceSettings;
    MidGame(source, sourceSettings);
    const SavedGameBytes valid = EncodeSavedGame(CaptureSavedGame(source, sourceSettings));
    for (const Damage& d : kNearLimits) {
        SCOPED_TRACE(d.what);
        Bytes bytes(valid.begin(), valid.end());
        d.apply(bytes);
        const auto parsed = ParseSavedGame(bytes.data(), bytes.size());
        ASSERT_TRUE(parsed.has_value());
        // Read back as written: nothing was clamped on the way in.
        const SavedGameBytes again = EncodeSavedGame(*parsed);
        EXPECT_EQ(Bytes(again.begin(), again.end()), bytes);
    }
}

TEST_F(SavedGameTest, DamagedFilesAreRejectedUntouchedAndChangeNothing) {
    TGameState source;
    TSettings sourceSettings;
    MidGame(source, sourceSettings);
    const SavedGameBytes valid = EncodeSavedGame(CaptureSavedGame(source, sourceSettings));
    ASSERT_TRUE(ParseSavedGame(valid.data(), valid.size()).has_value());

    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        Bytes bytes(valid.begin(), valid.end());
        d.apply(bytes);
        Write(file_, bytes);
        errors_.clear();

        TGameState g;  // a game of its own in memory
        TSettings s;
        g.Seats[1].Points = 777;
        g.Seats[1].Hand.Add(3);
        s.PlayerName = "Moi";
        const TSavedGame before = CaptureSavedGame(g, s);

        EXPECT_EQ(LoadGame(file_, g, s, Sink()), LoadResult::Rejected);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(errors_[0], InvalidGameMessage(file_));
        EXPECT_EQ(Read(file_), bytes);
        EXPECT_EQ(CaptureSavedGame(g, s), before);
        EXPECT_EQ(s.GameFileName, "Sans_Nom.CL");
    }
}

TEST(SavedGameMessage, NamesTheFile) {
    EXPECT_EQ(InvalidGameMessage("/home/a/b.CL"),
              "Le fichier /home/a/b.CL n'est pas une partie sauvegardée valide.");
}

}  // namespace
