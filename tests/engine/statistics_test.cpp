// The counting of the statistics over a table of game endings, and the identity that a save
// and the game loaded from it share.
#include "engine/Statistics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Leaves South's figures at zero unless given, so each case spells out only the counts it checks.
GameTally Tally(std::uint64_t id, int rounds, int southRounds = 0, int pots = 0,
                std::int64_t potPoints = 0) {
    return GameTally{id, rounds, southRounds, pots, potPoints};
}

// Points stand in seat order with South last: {10, 20, 30, 3940} gives South 3940, which the first
// case expects back as both best and worst.
GameEndState End(std::array<std::int32_t, 4> points, Seat winner, std::int64_t date = 1000) {
    return GameEndState{points, winner, date};
}

// What a list of endings leaves in a fresh record.
struct Expected {
    // The cases fill these fields by position, so a new or moved field must be changed in every
    // row as well.
    int Played, Finished, Won, Rounds, SouthRounds, Pots;
    std::int64_t PotPoints;
    // Empty until a game is finished: a record that holds only a stopped game has neither a best
    // nor a worst.
    std::optional<std::int32_t> Best, Worst;
    int Longest, Streak, BestStreak;
    std::size_t LastGames;
};

struct Case {
    const char* Name;
    std::function<void(PlayerStatistics&)> Play;
    Expected Want;
};

TEST(Statistics, TableOfEndings) {
    const std::vector<Case> cases = {
        {"South wins",
         [](PlayerStatistics& s) {
             EXPECT_TRUE(
                 CountFinishedGame(s, Tally(1, 7, 4, 3, 120), End({10, 20, 30, 3940}, kSouth)));
         },
         {1, 1, 1, 7, 4, 3, 120, 3940, 3940, 7, 1, 1, 1}},
        {"another seat wins, which ends South's streak",
         [](PlayerStatistics& s) {
             CountFinishedGame(s, Tally(1, 3, 2), End({100, 50, 20, 3830}, kSouth));
             CountFinishedGame(s, Tally(2, 5, 2), End({100, 50, 20, 3830}, kSouth));
             // The loss takes the streak from 2 to 0 while the best streak stays 2. Lost games
             // still feed the other figures: South's 10 becomes the worst, the 9 rounds become the
             // longest game, and the rounds add up to 3 + 5 + 9 = 17.
             CountFinishedGame(s, Tally(3, 9, 1), End({3000, 900, 90, 10}, kWest));
         },
         {3, 3, 2, 17, 5, 0, 0, 3830, 10, 9, 0, 2, 3}},
        {"a tie at the top goes to the seat the game named, not to South",
         [](PlayerStatistics& s) {
             // South's 1000 equals the top score, yet the games won stay 0 because only the named
             // winner counts. The points still become South's best and worst.
             CountFinishedGame(s, Tally(1, 4, 1), End({1000, 1000, 900, 1000}, kWest));
         },
         {1, 1, 0, 4, 1, 0, 0, 1000, 1000, 4, 0, 0, 1}},
        {"a stopped game is played, not finished, and leaves the streak alone",
         [](PlayerStatistics& s) {
             CountFinishedGame(s, Tally(1, 2, 2), End({0, 0, 0, 4000}, kSouth));
             // Its rounds and compartments join the totals (2 + 3 = 5 rounds, 2 + 1 = 3 for
             // South), but the longest game stays at 2 although this one had 3 rounds, and the
             // list of last games gains no entry.
             CountStoppedGame(s, Tally(2, 3, 1, 1, 40));
         },
         {2, 1, 1, 5, 3, 1, 40, 4000, 4000, 2, 1, 1, 1}},
        {"a stopped game loaded and finished counts once, its rounds once",
         [](PlayerStatistics& s) {
             // These 3 rounds are contained in the 7 reported below under the same id, so the
             // total must end at 7, not 10, and South's at 2, not 3.
             CountStoppedGame(s, Tally(5, 3, 1));
             // The save continues the tally: three rounds before, four after.
             EXPECT_TRUE(CountFinishedGame(s, Tally(5, 7, 2), End({1, 2, 3, 2000}, kSouth)));
         },
         {1, 1, 1, 7, 2, 0, 0, 2000, 2000, 7, 1, 1, 1}},
        {"the same save loaded twice and finished twice counts once",
         [](PlayerStatistics& s) {
             EXPECT_TRUE(CountFinishedGame(s, Tally(9, 6, 3), End({1, 2, 3, 2500}, kSouth)));
             // The refused call must leave no trace: with a different winner and only 9 points for
             // South, any leak would show as a broken streak or a worst score below 2500.
             EXPECT_FALSE(CountFinishedGame(s, Tally(9, 6, 3), End({9, 9, 9, 9}, kNorth)));
         },
         {1, 1, 1, 6, 3, 0, 0, 2500, 2500, 6, 1, 1, 1}},
        {"the same save stopped twice counts once",
         [](PlayerStatistics& s) {
             CountStoppedGame(s, Tally(4, 2));
             CountStoppedGame(s, Tally(4, 2));
         },
         {1, 0, 0, 2, 0, 0, 0, std::nullopt, std::nullopt, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh record for each case, so no ending carries over into the next row.
        PlayerStatistics s;
        c.Play(s);
        const Expected& w = c.Want;
        EXPECT_EQ(s.GamesPlayed, w.Played);
        EXPECT_EQ(s.GamesFinished, w.Finished);
        EXPECT_EQ(s.GamesWonBySouth, w.Won);
        EXPECT_EQ(s.RoundsPlayed, w.Rounds);
        EXPECT_EQ(s.RoundsWonBySouth, w.SouthRounds);
        EXPECT_EQ(s.CompartmentsWonBySouth, w.Pots);
        EXPECT_EQ(s.CompartmentPointsWonBySouth, w.PotPoints);
        EXPECT_EQ(s.BestPoints, w.Best);
        EXPECT_EQ(s.WorstPoints, w.Worst);
        EXPECT_EQ(s.LongestGameRounds, w.Longest);
        EXPECT_EQ(s.CurrentStreak, w.Streak);
        EXPECT_EQ(s.BestStreak, w.BestStreak);
        EXPECT_EQ(s.LastGames.size(), w.LastGames);
    }
}

TEST(Statistics, LastGamesKeepTheTwentyNewestWithTheirEnd) {
    PlayerStatistics s;
    // South wins the odd games and East the even ones; rounds, date and points all grow with g, so
    // each entry shows which game it came from.
    for (int g = 1; g <= 23; ++g)
        CountFinishedGame(s, Tally(std::uint64_t(g), g),
                          End({g, 0, 0, 100 * g}, g % 2 ? kSouth : kEast, g));
    ASSERT_EQ(s.LastGames.size(), 20u);
    // Of 23 games the first three have dropped out, which leaves game 4 at the front and the
    // newest at the back.
    EXPECT_EQ(s.LastGames.front(), (FinishedGame{4, 4, {4, 0, 0, 400}, kEast}));
    EXPECT_EQ(s.LastGames.back(), (FinishedGame{23, 23, {23, 0, 0, 2300}, kSouth}));
    // The games before the kept twenty still count in the figures.
    EXPECT_EQ(s.GamesFinished, 23);
    // This score comes from game 1, no longer in the list, so the worst cannot be worked out from
    // the kept games.
    EXPECT_EQ(s.WorstPoints, 100);
    // Wins and losses alternate, so no streak gets past 1.
    EXPECT_EQ(s.BestStreak, 1);
}

TEST(Statistics, RoundsCountTheWinnerAndSouthsCompartments) {
    GameTally t{7};
    CountRound(t, kSouth, 2, 70);
    CountRound(t, kNorth, 0, 0);
    // South gains a compartment in a round West wins: the two are counted independently, giving
    // one round won but 2 + 0 + 1 = 3 compartments and 70 + 0 + 30 = 100 points.
    CountRound(t, kWest, 1, 30);
    EXPECT_EQ(t, (GameTally{7, 3, 1, 3, 100}));
}

TEST(Statistics, ALoadedSaveContinuesItsGameAndAnUnknownOneIsAGameOfItsOwn) {
    PlayerStatistics s;
    // Two saves of game 42 at different points: each key keeps its own tally, though both carry
    // the same id.
    RememberSave(s, 0xAB, Tally(42, 3, 2));
    RememberSave(s, 0xCD, Tally(42, 5, 3));
    EXPECT_EQ(TallyForLoadedGame(s, 0xAB), Tally(42, 3, 2));
    EXPECT_EQ(TallyForLoadedGame(s, 0xCD), Tally(42, 5, 3));
    // An unknown key serves as the id of a new tally with no rounds counted.
    EXPECT_EQ(TallyForLoadedGame(s, 0xEF), GameTally{0xEF});
    // Saved again at the same point: the newer tally replaces the older.
    RememberSave(s, 0xAB, Tally(42, 3, 3));
    EXPECT_EQ(s.Saves.size(), 2u);
    EXPECT_EQ(TallyForLoadedGame(s, 0xAB), Tally(42, 3, 3));

    // The original game finished, then its save loaded and finished: one game.
    EXPECT_TRUE(CountFinishedGame(s, Tally(42, 8, 4), End({1, 1, 1, 3000}, kSouth)));
    // The loaded tally still carries id 42, already counted as finished, so it is refused and the
    // 8 rounds stand.
    EXPECT_FALSE(CountFinishedGame(s, TallyForLoadedGame(s, 0xAB), End({1, 1, 1, 3000}, kSouth)));
    EXPECT_EQ(s.GamesPlayed, 1);
    EXPECT_EQ(s.RoundsPlayed, 8);

    // With the two saves above, 152 distinct keys are offered; the list must stop at its limit and
    // still hold the newest.
    for (std::uint64_t k = 0; k < 150; ++k) RememberSave(s, 0x1000 + k, Tally(k, 1));
    EXPECT_EQ(s.Saves.size(), PlayerStatistics::kSavesKept);
    EXPECT_EQ(TallyForLoadedGame(s, 0x1000 + 149), Tally(149, 1));
}

TEST(Statistics, GameKeyFollowsWhatASaveHolds) {
    TGameState game;
    game.Seats[kSouth].Hand.Add(5);
    game.Seats[kWest].Points = 1200;
    const std::uint64_t key = GameKey(game);

    // What a save does not hold leaves the key as it is.
    TGameState other = game;
    other.Deck[0] = 17;
    other.PlayIndex = 4;
    other.RoundWinner = kEast;
    other.StopRequested = true;
    EXPECT_EQ(GameKey(other), key);
    // Points beyond 16 bits: a save keeps only the low 16, and so does the key.
    other.Seats[kWest].Points = 1200 + 65536;
    // 1200 + 65536 = 66736, whose low 16 bits are 1200 again.
    EXPECT_EQ(GameKey(other), key);

    // Every field a save holds changes it.
    const std::vector<std::function<void(TGameState&)>> changes = {
        [](TGameState& g) { g.Seats[kSouth].Hand.Add(6); },
        [](TGameState& g) { g.Seats[kNorth].Points = 1; },
        [](TGameState& g) { g.Seats[kEast].MarkedHeld = 1; },
        [](TGameState& g) { g.Talon[2] = 9; },
        [](TGameState& g) { g.Pots[4] = 50; },
        [](TGameState& g) { g.TableCard = 3; },
        [](TGameState& g) { g.CurrentSeat = kNorth; },
        [](TGameState& g) { g.Dealer = kEast; },
        [](TGameState& g) { g.ExpectedRank = 2; },
        [](TGameState& g) { g.LastPlayer = kWest; },
        [](TGameState& g) { g.FreeStart = false; },
        [](TGameState& g) { g.SetupPending = true; },
        [](TGameState& g) { g.NewGame = false; },
        [](TGameState& g) { g.GameOver = true; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Each change starts from the untouched game, so a field the key ignores cannot hide
        // behind an earlier change. A change must also differ from the value already there, or the
        // keys would match.
        TGameState changed = game;
        changes[i](changed);
        EXPECT_NE(GameKey(changed), key) << "change " << i;
    }
    // Two games dealt alike but started at other moments are two games.
    EXPECT_NE(NewGameIdentity(game, 1000), NewGameIdentity(game, 1001));
    // The moment is the same and the two games differ only in what the key leaves out, so they
    // share one identity.
    EXPECT_EQ(NewGameIdentity(game, 1000), NewGameIdentity(other, 1000));
}

}  // namespace
