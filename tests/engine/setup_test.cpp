/*
 * Checks how a round is set up: the generator's draws, the shuffle and the deal built on them,
 * then the worker that takes the stakes, deals and picks who begins. The generator and shuffle
 * tests compare fixed seeds with golden values or with a replay of the rule written out here. The
 * worker tests fill a fixture's game, run the worker on it and read the results from that same
 * game and from the headless table's records. Most run it in place with an inline main thread; the
 * stop test starts it for real and serves a queued main thread meanwhile.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/BeginPlay_Thread_CL.h"
#include "headless/HeadlessMainThread.h"
#include "headless/HeadlessTable.h"

namespace {


// Declaration order matters: the table is built from game, settings and sound, so these must stay
// above it.
struct SetupFixture {
    TGameState game;
    TSettings settings;
    HeadlessMainThread main{HeadlessMainThread::Mode::Inline};
    SilentSound sound;
    HeadlessTable table{game, settings, sound};

    // The stop test doesn't use this: it builds its own context, because it needs a queued main
    // thread and a pace of 1.0 instead of 0.
    WorkerContext Context(double scale = 0.0) {
        return {game, settings, main, table, sound, Pacing{scale}};
    }
    // SetupPending is what makes the worker take stakes and deal; NewGame makes it draw the dealer
    // instead of passing the deal on. Points are reset first, since the stakes are taken from
    // them.
    void NewGame() {
        ResetSeatPoints(game, settings);
        game.NewGame = true;
        game.SetupPending = true;
        game.Dealt = false;
    }
};

TEST(RandomGenerator, GoldenDrawsFromSeedZero) {
    RandomGenerator rng;
    rng.Seed(0);
    EXPECT_EQ(rng.Draw(), 346u);
    EXPECT_EQ(rng.Draw(), 13854878u);
    EXPECT_EQ(rng.Draw(), 1621890440u);
    EXPECT_EQ(rng.Random(0), 0u);
}

TEST(Shuffle, GoldenDeckAndTalonFromSeedZero) {
    std::array<CardNo, 52> deck{};
    ShuffleDeck(deck, 0);
    // Twenty cards are enough to follow the whole talon: it takes positions 4, 9, 14 and 19, one
    // card after each of the first four rounds of the table, which here are 26, 2, 42 and 21.
    const std::vector<CardNo> first20 = {8, 31, 20, 10, 26, 51, 12, 1, 3, 2,
                                         40, 38, 29, 15, 42, 9, 24, 22, 5, 21};
    EXPECT_EQ(std::vector<CardNo>(deck.begin(), deck.begin() + 20), first20);

    TGameState game;
    game.CurrentSeat = kNorth;  // the dealer
    ShuffleAndDeal(game, 0);
    EXPECT_EQ(game.Talon, (std::array<CardNo, 4>{26, 2, 42, 21}));
    // The dealer receives the first card (position 0), the next seat position 1.
    EXPECT_TRUE(game.Seats[kNorth].Hand.Contains(8));
    EXPECT_TRUE(game.Seats[kEast].Hand.Contains(31));
    // ShuffleAndDeal reads CurrentSeat as the dealer and leaves it on the seat after, so the
    // caller must set it before the call.
    EXPECT_EQ(game.CurrentSeat, kEast);
    CardSet all;
    for (const auto& seat : game.Seats) {
        EXPECT_EQ(seat.Hand.Count(), 12);
        for (int c = 0; c < 52; ++c) {
            if (seat.Hand.Contains(c)) {
                EXPECT_FALSE(all.Contains(c));
                all.Add(c);
            }
        }
    }
    // Four hands of 12 make 48 distinct cards. A talon card that was also in a hand would add
    // nothing to the set, and the count would stay below 52.
    for (CardNo c : game.Talon) all.Add(c);
    EXPECT_EQ(all.Count(), 52);
}

TEST(Shuffle, EqualDrawsLeaveThePassAlone) {
    // Find a seed whose first pass draws the same position twice; that pass must not swap.
    for (std::uint32_t seed = 0; seed < 100000; ++seed) {
        RandomGenerator rng;
        rng.Seed(seed);
        if (rng.Random(52) != rng.Random(52)) continue;
        std::array<CardNo, 52> deck{};
        ShuffleDeck(deck, seed);
        // Replaying without the first pass gives the same deck.
        RandomGenerator replay;
        replay.Seed(seed);
        // Two raw draws stand for the skipped pass, as each Random(52) uses up one draw; without
        // them every later pass would be out of step. The loop below therefore starts at pass 1.
        replay.Draw();
        replay.Draw();
        std::array<CardNo, 52> expected{};
        for (int i = 0; i < 52; ++i) expected[static_cast<std::size_t>(i)] = static_cast<CardNo>(i);
        for (int pass = 1; pass < kShufflePasses; ++pass) {
            const auto a = replay.Random(52), b = replay.Random(52);
            if (a != b) std::swap(expected[a], expected[b]);
        }
        EXPECT_EQ(deck, expected);
        return;
    }
    FAIL() << "no seed with equal first draws found";
}

TEST(Shuffle, TheDeckIsThatOfTheGeneratorsDrawsTwoByTwo) {
    // The shuffle as the rule states it, one draw after the other, for seeds across the range.
    for (std::uint32_t seed : {0u, 1u, 2u, 52u, 12345u, 65535u, 0x7FFFFFFFu, 0x80000000u,
                               0xDEADBEEFu, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        for (std::uint32_t near = 0; near < 200; ++near) {
            // Unsigned arithmetic wraps, so seeds near the top continue from the bottom:
            // 0xFFFFFFFF + 7919 gives 7918.
            const std::uint32_t s = seed + near * 7919u;
            RandomGenerator rng;
            rng.Seed(s);
            std::array<CardNo, 52> expected{};
            for (int i = 0; i < 52; ++i) expected[static_cast<std::size_t>(i)] = static_cast<CardNo>(i);
            for (int pass = 0; pass < kShufflePasses; ++pass) {
                const auto a = rng.Random(52), b = rng.Random(52);
                if (a != b) std::swap(expected[a], expected[b]);
            }
            std::array<CardNo, 52> deck{};
            ShuffleDeck(deck, s);
            ASSERT_EQ(deck, expected) << "seed " << s;
        }
    }
}

// One row per multiplier. At 1 a seat pays 10, 20, 30, 40 and 50, 150 in all, so 1000 falls to 850
// and four seats fill the pots with 40 to 200. The other rows scale these payments.
struct StakeCase {
    int multiplier;
    int pointsAfter;
    std::array<std::int32_t, 5> pots;
};

class StakesTest : public ::testing::TestWithParam<StakeCase> {};

TEST_P(StakesTest, EverySeatPaysFiveStakes) {
    const StakeCase c = GetParam();
    SetupFixture f;
    f.settings.StakeMultiplier = static_cast<std::int16_t>(c.multiplier);
    f.NewGame();
    // The function passed to the worker supplies the seed.
    TBeginThread worker(f.Context(), [] { return 0u; });
    worker.RunHere();
    for (const auto& seat : f.game.Seats) EXPECT_EQ(seat.Points, c.pointsAfter);
    EXPECT_EQ(f.game.Pots, c.pots);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(f.table.Counters[static_cast<std::size_t>(k)], std::to_string(c.pots[static_cast<std::size_t>(k)]));
    }
    EXPECT_EQ(f.table.SeatPointsShown, 4);
    // Each stake highlights its counter, then gives it the after-stake look.
    ASSERT_EQ(f.table.LookChanges.size(), 40u);
    // The 40 changes are 4 seats by 5 stakes by 2 looks. The size is asserted first, so that
    // indexing a short list can't happen.
    EXPECT_EQ(f.table.LookChanges[0], std::make_pair(0, CounterLook::Highlight));
    EXPECT_EQ(f.table.LookChanges[1], std::make_pair(0, CounterLook::AfterStake));
}

INSTANTIATE_TEST_SUITE_P(Multipliers, StakesTest,
                         ::testing::Values(StakeCase{1, 850, {40, 80, 120, 160, 200}},
                                           StakeCase{2, 700, {80, 160, 240, 320, 400}},
                                           StakeCase{4, 400, {160, 320, 480, 640, 800}}));

TEST(Setup, NewGameDrawsDealerAndNamesTheNextSeat) {
    SetupFixture f;
    f.NewGame();
    TBeginThread worker(f.Context(), [] { return 0u; });
    worker.RunHere();
    // Seed 0: the first draw is 346, so the dealer is 346 mod 4 = 2 (East).
    EXPECT_EQ(f.game.Dealer, kEast);
    // Seats go round West, North, East, South, and the one after the dealer begins.
    EXPECT_EQ(f.game.CurrentSeat, kSouth);
    EXPECT_FALSE(f.game.NewGame);
    EXPECT_FALSE(f.game.SetupPending);
    EXPECT_TRUE(f.game.Dealt);
    EXPECT_TRUE(worker.DealDone());
    EXPECT_EQ(f.game.TableCard, f.game.Talon[3]);
    EXPECT_TRUE(TableCardIsTalons(f.game));
    EXPECT_TRUE(f.game.Seats[kEast].Hand.Contains(8));  // the dealer gets the first card
    const std::vector<std::string> expected = {
        "Nouvelle partie", "Ouest mise", "Nord mise", "Est mise", "Sud  mise",
        "Est distribue les cartes", "Sud  va commencer"};
    EXPECT_EQ(f.table.Statuses, expected);
}

// The talon's card on the table picture until a seat puts one down; none after a stop.
TEST(Setup, TheTableCardIsTheTalonsOnlyUntilACardIsPutDown) {
    SetupFixture f;
    f.NewGame();
    TBeginThread worker(f.Context(), [] { return 0u; });
    worker.RunHere();
    ASSERT_TRUE(TableCardIsTalons(f.game));
    for (CardNo card = 0; card < kCardCount; ++card) {
        // The talon's card is in no hand, so each card tried here differs from it.
        if (!f.game.Seats[kSouth].Hand.Contains(card)) continue;
        f.game.TableCard = card;
        EXPECT_FALSE(TableCardIsTalons(f.game)) << card;
    }
    f.game.TableCard = kNoCard;
    EXPECT_FALSE(TableCardIsTalons(f.game));
}

TEST(Setup, NextRoundPassesTheDealOn) {
    SetupFixture f;
    f.NewGame();
    f.game.NewGame = false;
    // South is the last seat, so this also checks the wrap: the deal goes to West and North
    // begins.
    f.game.Dealer = kSouth;
    TBeginThread worker(f.Context(), [] { return 7u; });
    worker.RunHere();
    EXPECT_EQ(f.game.Dealer, kWest);
    EXPECT_EQ(f.game.CurrentSeat, kNorth);
    EXPECT_EQ(f.table.Statuses.front(), "Nouvelle manche");
}

TEST(Setup, LoadedGameDealsNothing) {
    SetupFixture f;
    // With no setup pending, the worker must leave hands and pots as loaded, yet still set Dealt.
    f.game.SetupPending = false;
    f.game.Seats[kWest].Hand.Add(5);
    TBeginThread worker(f.Context(), [] { return 0u; });
    worker.RunHere();
    EXPECT_TRUE(f.game.Dealt);
    EXPECT_TRUE(f.table.Statuses.empty());
    EXPECT_EQ(f.game.Seats[kWest].Hand.Count(), 1);
    EXPECT_EQ(f.game.Pots, (std::array<std::int32_t, 5>{}));
}

TEST(Setup, StopDuringStakesEndsPromptlyAndStillSetsDealt) {
    SetupFixture f;
    // Queued calls run only inside ProcessUntil, so this thread has to keep serving them while the
    // worker runs.
    HeadlessMainThread queued(HeadlessMainThread::Mode::Queued);
    f.NewGame();
    WorkerContext ctx{f.game, f.settings, queued, f.table, f.sound, Pacing{1.0}};
    TBeginThread worker(ctx, [] { return 0u; });
    std::atomic<int> ends = 0;
    worker.Start([&] { ++ends; });
    // Let the worker reach the second seat's stakes, then stop.
    ASSERT_TRUE(queued.ProcessUntil([&] { return f.table.Statuses.size() >= 3; },
                                    std::chrono::seconds(30)));
    // The flag is raised before the notice, so a worker woken by it already finds the stop.
    f.game.StopRequested = true;
    worker.NotifyStop();
    ASSERT_TRUE(queued.ProcessUntil([&] { return ends == 1; }, std::chrono::seconds(10)));
    EXPECT_TRUE(f.game.Dealt);
    // Dealt is set even after a stop; DealDone tells whether the cards were really given out. The
    // hands are empty because dealing comes after the stakes.
    EXPECT_FALSE(worker.DealDone());
    for (const auto& seat : f.game.Seats) EXPECT_EQ(seat.Hand.Count(), 0);
    // Some stakes were paid, not all of them.
    EXPECT_LT(f.game.Pots[4], 200);
}

}  // namespace
