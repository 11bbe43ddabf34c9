#include <gtest/gtest.h>

#include <numeric>

#include "headless/HeadlessGame.h"
#include "headless/HeadlessTable.h"

namespace {

HeadlessGameTotals Play(int games, std::uint32_t seed, bool checks = true) {
    HeadlessGameOptions options;
    options.Games = games;
    options.Seed = seed;
    options.Checks = checks;
    HeadlessGame run(options);
    for (int g = 0; g < games; ++g) run.PlayGame();  // aborts on a broken invariant
    return run.Totals();
}

TEST(HeadlessGame, TwoHundredWholeGamesKeepEveryInvariant) {
    const HeadlessGameTotals t = Play(200, 7);
    EXPECT_EQ(t.Games, 200);
    EXPECT_EQ(std::accumulate(t.GameWins.begin(), t.GameWins.end(), 0), 200);
    EXPECT_EQ(std::accumulate(t.RoundWins.begin(), t.RoundWins.end(), 0L), t.Rounds);
    int games = 0;
    for (const auto& [rounds, count] : t.RoundsPerGame) {
        EXPECT_GE(rounds, 1);
        games += count;
    }
    EXPECT_EQ(games, 200);
    // Every seat wins rounds; a game lasts several rounds on average.
    for (long wins : t.RoundWins) EXPECT_GT(wins, 0);
    EXPECT_GT(t.Rounds, 2 * t.Games);
}

TEST(HeadlessGame, TheSeedMakesARunReproducible) {
    const HeadlessGameTotals a = Play(20, 99), b = Play(20, 99), c = Play(20, 100);
    EXPECT_EQ(a.RoundsPerGame, b.RoundsPerGame);
    EXPECT_EQ(a.Turns, b.Turns);
    EXPECT_EQ(a.GameWins, b.GameWins);
    EXPECT_NE(a.Turns, c.Turns);
}

TEST(HeadlessGame, TheChecksOnlyWatch) {
    // Without the invariant checks the same seed plays the very same games.
    const HeadlessGameTotals on = Play(30, 5, true), off = Play(30, 5, false);
    EXPECT_EQ(on.RoundsPerGame, off.RoundsPerGame);
    EXPECT_EQ(on.Turns, off.Turns);
    EXPECT_EQ(on.RoundWins, off.RoundWins);
    EXPECT_EQ(on.GameWins, off.GameWins);
    EXPECT_EQ(on.CancelledSettlements, off.CancelledSettlements);
}

TEST(HeadlessTable, WithoutHistoryOnlyTheCurrentStateIsKept) {
    TGameState game;
    TSettings settings;
    SilentSound sound;
    for (const bool keep : {true, false}) {
        HeadlessTable table(game, settings, sound, keep);
        EXPECT_EQ(table.ShowsTexts(), keep);
        EXPECT_EQ(table.ShowsAnnouncements(), keep);
        for (int i = 0; i < 3; ++i) {
            table.SetStatus("Le tour de Nord");
            table.Announce(" Dix prenant !", kAnnouncementColour);
            table.SetCounterLook(1, CounterLook::Highlight);
            game.CounterIndex = 2;
            game.CounterValue = 40 + i;
            table.ShowCounter();
            table.SlotChanged(i);
        }
        const std::size_t kept = keep ? 3u : 0u;
        EXPECT_EQ(table.Statuses.size(), kept);
        EXPECT_EQ(table.Announcements.size(), kept);
        EXPECT_EQ(table.LookChanges.size(), kept);
        EXPECT_EQ(table.GainUpdates.size(), kept);
        EXPECT_EQ(table.ChangedSlots.size(), kept);
        // The state itself is kept either way.
        EXPECT_EQ(table.Looks[1], CounterLook::Highlight);
        EXPECT_EQ(table.GainCounters[2], 42);
    }
}

TEST(HeadlessTable, CountersAnswerByNumberOrByText) {
    TGameState game;
    TSettings settings;
    SilentSound sound;
    HeadlessTable table(game, settings, sound, false);
    EXPECT_TRUE(table.CounterShows(0, 0));  // a fresh table shows zeros
    table.SetCounterValue(2, 150);
    EXPECT_EQ(table.CounterText(2), "150");
    EXPECT_TRUE(table.CounterShows(2, 150));
    EXPECT_FALSE(table.CounterShows(2, 15));
    table.SetCounterText(2, "70");
    EXPECT_TRUE(table.CounterShows(2, 70));
    EXPECT_FALSE(table.CounterShows(2, 150));
    table.SetCounterText(2, "");
    EXPECT_FALSE(table.CounterShows(2, 0));
    EXPECT_FALSE(table.CounterShows(7, 0));
}

}  // namespace
