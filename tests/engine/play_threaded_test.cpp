/*
 * Runs the play and round-end workers on their own threads to check that a whole round completes,
 * that a stop at varied moments leaves no worker hanging, and that the end callback comes once.
 * The test's thread must keep processing the queued calls, because a worker in a synchronous call
 * waits for it. Fixed generator seeds repeat the delays, though not the exact thread timing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "engine/Distrib_CL.h"
#include "engine/EndThread.h"
#include "engine/Play_Thread.h"
#include "engine/RoundEnd.h"
#include "support/TableFixture.h"

namespace {

using namespace std::chrono_literals;

// A dealt round whose workers run on their own thread; the test's thread is
// the window thread, serving the synchronous calls and playing South.
struct ThreadedRound : TableFixture {
    // Points are reset first, then each pot receives four stakes and each seat pays 150, as if all
    // had paid in. The seed picks the cards and the first seat: 11 % 4 = 3.
    explicit ThreadedRound(std::uint32_t seed) : TableFixture(HeadlessMainThread::Mode::Queued) {
        settings.PlayerDelay = 1;
        settings.CardDelay = 1;
        ResetSeatPoints(game, settings);
        for (int k = 0; k < kPotCount; ++k) {
            game.Pots[static_cast<std::size_t>(k)] = 4 * StakeOf(settings, k);
        }
        for (auto& seat : game.Seats) seat.Points -= 150;
        game.CurrentSeat = static_cast<Seat>(seed % 4);
        ShuffleAndDeal(game, seed);
        game.FreeStart = true;
        table.ShowPots();
        table.Seats().ShowCardPanel();
        table.ShowCurrentSeat();
        BeforePlay(game);
    }

    // Serves the worker until it has ended or `until` has passed; plays South's
    // turns when the worker waits for them. Returns whether the worker ended.
    bool Serve(TPlayThread& worker, std::chrono::milliseconds until) {
        const auto deadline = std::chrono::steady_clock::now() + until;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // South may play only when the flag is up and the worker has really suspended, since
            // ResumeHuman does nothing for a worker that is not waiting. The lower bound of 1 ms
            // covers a deadline that passed after the loop test.
            main.ProcessUntil(
                [&] { return ends > 0 || (game.WaitingForHuman && worker.Suspended()); },
                std::max(left, 1ms));
            if (ends > 0) return true;
            // ProcessUntil also returns on a timeout, so the condition is tested again.
            if (game.WaitingForHuman && worker.Suspended()) {
                PlaySouthByRules(game, Panel());
                ++humanTurns;
                if (worker.ResumeHuman()) table.SetValidVisible(false);
            }
        }
        return ends > 0;
    }

    int ends = 0;
    int humanTurns = 0;
};

TEST(PlayThreaded, AWholeRoundWithTheHumanResumedFromTheWindowThread) {
    for (std::uint32_t seed : {11u, 12u, 13u}) {
        ThreadedRound r(seed);
        TPlayThread worker(r.Context(0.0), r.Panel());
        worker.Start([&] { ++r.ends; });
        ASSERT_TRUE(r.Serve(worker, 60s)) << "seed " << seed;
        // Runs what is still queued, so that a second end callback would be counted.
        r.main.ProcessPending();
        EXPECT_EQ(r.ends, 1);
        EXPECT_TRUE(worker.Finished());
        EXPECT_TRUE(r.game.RoundOver);
        EXPECT_TRUE(r.game.Seats[r.game.RoundWinner].Hand.Empty());
        EXPECT_GT(r.humanTurns, 0) << "seed " << seed;
        EXPECT_FALSE(r.table.ValidVisible);
    }
}

// The refused click must leave nothing behind that disturbs a later wait, so a whole round is
// played after it.
TEST(PlayThreaded, ValiderBeforeTheWorkerWaitsDoesNothing) {
    ThreadedRound r(5);
    TPlayThread worker(r.Context(0.0), r.Panel());
    EXPECT_FALSE(worker.ResumeHuman());  // not waiting: the click is ignored
    worker.Start([&] { ++r.ends; });
    ASSERT_TRUE(r.Serve(worker, 60s));
}

TEST(PlayThreaded, AStopAtARandomMomentNeverHangsAndEndsOnce) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> delayMs(0, 40);
    for (int run = 0; run < 60; ++run) {
        ThreadedRound r(static_cast<std::uint32_t>(run));
        TPlayThread worker(r.Context(0.01), r.Panel());
        worker.Start([&] { ++r.ends; });
        // The round may be over or not by now, so the result is not checked.
        r.Serve(worker, std::chrono::milliseconds(delayMs(rng)));
        // What the stop command does: raise the flag, wake the worker.
        StopGameState(r.game);
        // The flag goes up before the wake-ups, or a woken worker could find no stop and wait
        // again. Resume is needed here because the worker may be suspended for South.
        worker.NotifyStop();
        worker.Resume();
        ASSERT_TRUE(r.main.ProcessUntil([&] { return r.ends > 0; }, 10s)) << "run " << run;
        // This predicate is never true: the queue is served for 2 ms more, giving a second end
        // callback time to arrive.
        r.main.ProcessUntil([] { return false; }, 2ms);
        EXPECT_EQ(r.ends, 1) << "run " << run;
    }
}

// The count has no human turn, so plain processing replaces Serve and NotifyStop is enough. Each
// seat is the winner in ten of the 40 runs.
TEST(EndThreaded, AStopAtARandomMomentNeverHangsAndEndsOnce) {
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> delayMs(0, 30);
    for (int run = 0; run < 40; ++run) {
        ThreadedRound r(static_cast<std::uint32_t>(run));
        r.game.RoundWinner = static_cast<Seat>(run % 4);
        r.game.Seats[r.game.RoundWinner].Hand.Clear();
        BeforeRoundEnd(r.game);
        TEndThread worker(r.Context(0.01), r.Panel());
        worker.Start([&] { ++r.ends; });
        r.main.ProcessUntil([&] { return r.ends > 0; }, std::chrono::milliseconds(delayMs(rng)));
        StopGameState(r.game);
        worker.NotifyStop();
        ASSERT_TRUE(r.main.ProcessUntil([&] { return r.ends > 0; }, 10s)) << "run " << run;
        r.main.ProcessUntil([] { return false; }, 2ms);
        EXPECT_EQ(r.ends, 1);
    }
}

}  // namespace
