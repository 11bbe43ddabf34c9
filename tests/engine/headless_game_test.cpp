#include <gtest/gtest.h>

#include <numeric>

#include "headless/HeadlessGame.h"

namespace {

HeadlessGameTotals Play(int games, std::uint32_t seed) {
    HeadlessGameOptions options;
    options.Games = games;
    options.Seed = seed;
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

}  // namespace
