#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "headless/HeadlessMainThread.h"
#include "headless/HeadlessTable.h"
#include "engine/PhaseWorker.h"

namespace {

using namespace std::chrono_literals;


// Waits on every timer in turn, with a synchronous call between waits, until stopped.
class LoopingWorker final : public PhaseWorker {
public:
    using PhaseWorker::PhaseWorker;
    int rounds = 0;

protected:
    void Execute() override {
        while (!Stopping()) {
            WaitPlayer();
            Sync([this] { Table().ShowSeatPoints(); });
            WaitCard();
            WaitFixed();
            ++rounds;
        }
    }
};

// Suspends itself until resumed, then reports whether it saw a stop.
class SuspendingWorker final : public PhaseWorker {
public:
    using PhaseWorker::PhaseWorker;
    std::atomic<bool> resumedWithoutStop = false;

protected:
    void Execute() override {
        Game().WaitingForHuman = true;
        SuspendSelf();
        Game().WaitingForHuman = false;
        resumedWithoutStop = !Stopping();
    }
};

struct Frame {
    TGameState game;
    TSettings settings;
    HeadlessMainThread main{HeadlessMainThread::Mode::Queued};
    SilentSound sound;
    HeadlessTable table{game, settings, sound};
    WorkerContext Context(double scale) { return {game, settings, main, table, sound, Pacing{scale}}; }
};

TEST(WorkerFrame, StopAtRandomMomentsNeverHangsNorLosesTheEnd) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    for (int run = 0; run < 1000; ++run) {
        Frame f;
        f.settings.PlayerDelay = 1;
        f.settings.CardDelay = 1;
        // Short but real waits, so the stop lands inside a wait or a synchronous call.
        LoopingWorker worker(f.Context(0.01));
        int ends = 0;
        worker.Start([&] { ++ends; });
        const auto stopAt = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs(rng));
        f.main.ProcessUntil([&] { return std::chrono::steady_clock::now() >= stopAt; }, 1s);
        f.game.StopRequested = true;
        worker.NotifyStop();
        ASSERT_TRUE(f.main.ProcessUntil([&] { return ends == 1; }, 10s)) << "run " << run;
        f.main.ProcessPending();
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(worker.Finished());
    }
}

TEST(WorkerFrame, StopEndsALongWaitAtOnce) {
    Frame f;
    f.settings.PlayerDelay = 15;  // 2.25 s a wait at real pace
    LoopingWorker worker(f.Context(1.0));
    bool ended = false;
    worker.Start([&] { ended = true; });
    std::this_thread::sleep_for(20ms);
    const auto t0 = std::chrono::steady_clock::now();
    f.game.StopRequested = true;
    worker.NotifyStop();
    ASSERT_TRUE(f.main.ProcessUntil([&] { return ended; }, 10s));
    // Far below the 2.25 s the wait would otherwise have lasted.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
    EXPECT_LE(worker.rounds, 1);
}

TEST(WorkerFrame, ChangedDelayTakesEffectAtTheNextWait) {
    Frame f;
    f.settings.PlayerDelay = 15;
    f.settings.CardDelay = 15;
    LoopingWorker worker(f.Context(1.0));
    bool ended = false;
    worker.Start([&] { ended = true; });
    // The first player wait lasts 2.25 s; shortening the delays lets the worker loop quickly.
    f.settings.PlayerDelay = 1;
    f.settings.CardDelay = 1;
    ASSERT_TRUE(f.main.ProcessUntil([&] { return f.table.SeatPointsShown >= 3; }, 20s));
    f.game.StopRequested = true;
    worker.NotifyStop();
    ASSERT_TRUE(f.main.ProcessUntil([&] { return ended; }, 10s));
}

TEST(WorkerFrame, ResumeEndsTheSuspension) {
    Frame f;
    SuspendingWorker worker(f.Context(0.0));
    bool ended = false;
    worker.Start([&] { ended = true; });
    ASSERT_TRUE(f.main.ProcessUntil([&] { return worker.Suspended(); }, 10s));
    EXPECT_TRUE(f.game.WaitingForHuman);
    worker.Resume();
    ASSERT_TRUE(f.main.ProcessUntil([&] { return ended; }, 10s));
    EXPECT_TRUE(worker.resumedWithoutStop);
}

TEST(WorkerFrame, StopWhileSuspendedEndsTheWorker) {
    Frame f;
    SuspendingWorker worker(f.Context(0.0));
    int ends = 0;
    worker.Start([&] { ++ends; });
    ASSERT_TRUE(f.main.ProcessUntil([&] { return worker.Suspended(); }, 10s));
    f.game.StopRequested = true;
    worker.Resume();
    ASSERT_TRUE(f.main.ProcessUntil([&] { return ends == 1; }, 10s));
    EXPECT_FALSE(worker.resumedWithoutStop);
}

// Counts steps between its waits; holding it at a step must freeze the count.
class CountingWorker final : public PhaseWorker {
public:
    using PhaseWorker::PhaseWorker;

protected:
    void Execute() override {
        while (!Stopping()) {
            ++Game().Pots[0];
            Sync([] {});
            ++Game().Pots[1];
            WaitFixed();
        }
    }
};

TEST(WorkerFrame, HoldingAtAStepFreezesTheState) {
    Frame f;
    CountingWorker worker(f.Context(0.0));
    bool ended = false;
    worker.Start([&] { ended = true; });
    for (int i = 0; i < 200; ++i) {
        // The worker may be waiting on a synchronous call: serve it until it reaches a wait.
        ASSERT_TRUE(f.main.ProcessUntil([&] { return worker.TryHoldAtStep(); }, 10s));
        const auto before = f.game.Pots;
        EXPECT_EQ(before[0], before[1]);  // never caught between the two increments
        std::this_thread::sleep_for(100us);
        EXPECT_EQ(f.game.Pots, before);
        worker.ReleaseStep();
    }
    f.game.StopRequested = true;
    worker.NotifyStop();
    ASSERT_TRUE(f.main.ProcessUntil([&] { return ended; }, 10s));
    EXPECT_TRUE(worker.TryHoldAtStep());
    worker.ReleaseStep();
}

// Waits in the middle of an indivisible pair of changes.
class IndivisibleWorker final : public PhaseWorker {
public:
    using PhaseWorker::PhaseWorker;

protected:
    void Execute() override {
        while (!Stopping()) {
            {
                IndivisibleSteps pair(*this);
                ++Game().Pots[0];
                WaitFixed();
                ++Game().Pots[1];
            }
            WaitFixed();
        }
    }
};

TEST(WorkerFrame, AnIndivisibleSectionIsNeverHeldHalfWay) {
    Frame f;
    IndivisibleWorker worker(f.Context(0.01));
    bool ended = false;
    worker.Start([&] { ended = true; });
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(f.main.ProcessUntil([&] { return worker.TryHoldAtStep(); }, 10s));
        EXPECT_EQ(f.game.Pots[0], f.game.Pots[1]);
        worker.ReleaseStep();
    }
    f.game.StopRequested = true;
    worker.NotifyStop();
    ASSERT_TRUE(f.main.ProcessUntil([&] { return ended; }, 10s));
}

// A hold asked while the worker is inside a step, and never taken: a stop
// still ends the worker (its way into the next step honours the stop).
TEST(WorkerFrame, AHoldNeverTakenDoesNotKeepAStoppedWorker) {
    Frame f;
    LoopingWorker worker(f.Context(0.0));
    bool ended = false;
    std::atomic<int> boundaries = 0;
    worker.Start([&] { ended = true; });
    // Inside a step: the worker waits on its synchronous call, unserved.
    ASSERT_TRUE(f.main.ProcessUntil([&] { return worker.rounds > 2; }, 10s));
    bool held = true;
    for (int i = 0; i < 1000 && held; ++i) {
        held = worker.TryHoldAtStep([&] { ++boundaries; });
        if (held) {
            worker.ReleaseStep();
            f.main.ProcessPending();
        }
    }
    ASSERT_FALSE(held);  // asked inside a step
    // The worker reaches its boundary and says so, then waits for the hold.
    ASSERT_TRUE(f.main.ProcessUntil([&] { return boundaries.load() > 0; }, 10s));
    f.game.StopRequested = true;
    worker.NotifyStop();
    EXPECT_TRUE(f.main.ProcessUntil([&] { return ended; }, 10s));
}

TEST(WorkerFrame, InlineRunCallsTheEndOnTheSameThread) {
    Frame f;
    HeadlessMainThread inlineMain(HeadlessMainThread::Mode::Inline);
    f.game.StopRequested = true;
    LoopingWorker worker({f.game, f.settings, inlineMain, f.table, f.sound, Pacing{0}});
    bool ended = false;
    worker.RunHere([&] { ended = true; });
    EXPECT_TRUE(ended);
}

}  // namespace
