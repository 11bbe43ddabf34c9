#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Const_CL.h"
#include "engine/MainThread.h"
#include "engine/Pacing.h"
#include "engine/SoundPort.h"
#include "engine/Table.h"

// What every phase worker is given: the game, the settings, the window thread,
// the screen, the sound player and the pacing.
struct WorkerContext {
    TGameState& Game;
    TSettings& Settings;
    IMainThread& Main;
    ITable& Table;
    ISoundPort& Sound;
    Pacing Pace;
};

// The frame shared by the three phase workers: one thread per phase at the
// lowest priority, waits that block until their interval has passed or a stop
// is raised, synchronous calls into the window thread, self-suspension, and an
// end notification posted to the window thread once the main function returns.
class PhaseWorker {
public:
    explicit PhaseWorker(WorkerContext context);
    virtual ~PhaseWorker();
    PhaseWorker(const PhaseWorker&) = delete;
    PhaseWorker& operator=(const PhaseWorker&) = delete;

    // Starts the thread. onEnd runs on the window thread after Execute returns.
    void Start(std::function<void()> onEnd);
    // Runs the main function on the calling thread (self-play, tests), then onEnd.
    void RunHere(const std::function<void()>& onEnd = {});

    // Window thread: ends every wait and suspension at once and makes the worker
    // leave at its next test. Call it after raising StopRequested.
    void NotifyStop();
    void Terminate();
    bool Suspended() const;
    // Window thread: resumes a worker that suspended itself.
    void Resume();
    bool Finished() const;

    // Window thread: holds the worker at a step boundary (in a wait, in the
    // suspension, or at the end of a wait), so the game state can be read whole,
    // e.g. to save it. When it returns true, call ReleaseStep once done. It
    // returns false while the worker is in the middle of a step: the request
    // stays, the worker stops at its next boundary and then calls atBoundary on
    // its own thread (post from there to the window thread and try again: the
    // hold then succeeds). Always true for a worker run with RunHere.
    bool TryHoldAtStep(std::function<void()> atBoundary = {});
    void ReleaseStep();

    // Window thread: ends a wait of AwaitSignal (a message the worker waits
    // to see finished on the screen, say). A signal given before the wait
    // begins is kept for it.
    void Signal();

    // While set, a suspension calls this instead of blocking (self-play: the
    // window thread is the worker's own thread, so nobody else could resume it).
    void SetInlineSuspension(std::function<void()> actInstead) {
        inlineSuspension_ = std::move(actInstead);
    }

protected:
    virtual void Execute() = 0;
    // While one of these lives, the worker cannot be held: the state it changes
    // meanwhile (a run being put down, say) only makes sense as a whole.
    class IndivisibleSteps {
    public:
        explicit IndivisibleSteps(PhaseWorker& worker) : worker_(worker) { ++worker_.indivisible_; }
        ~IndivisibleSteps() { --worker_.indivisible_; }
        IndivisibleSteps(const IndivisibleSteps&) = delete;
        IndivisibleSteps& operator=(const IndivisibleSteps&) = delete;

    private:
        PhaseWorker& worker_;
    };

    // Ends and joins a running thread. Every worker class calls it from its own
    // destructor, so the thread never runs on a half-destroyed object.
    void JoinWorkerThread();

    bool Terminated() const { return terminated_.load(std::memory_order_acquire); }
    // Terminated, or StopRequested raised: leave at the next test.
    bool Stopping() const { return ctx_.Game.StopRequested || Terminated(); }

    // The three waits. Run inline without pacing (self-play), a wait is nothing at all: no
    // interval is worked out.
    void WaitPlayer() {
        if (!NoWaits()) WaitFor(ctx_.Pace.Player(ctx_.Settings));
    }
    void WaitCard() {
        if (!NoWaits()) WaitFor(ctx_.Pace.Card(ctx_.Settings));
    }
    void WaitFixed() {
        if (!NoWaits()) WaitFor(ctx_.Pace.Fixed());
    }
    // Runs fn on the window thread while the worker waits (in place when the
    // worker runs on that thread).
    template <class Fn>
    void Sync(Fn&& fn) {
        if (syncInPlace_) {
            fn();
        } else {
            ctx_.Main.RunSync(std::function<void()>(std::ref(fn)));
        }
    }
    // Blocks until Resume() or a stop.
    void SuspendSelf();
    // Forgets an earlier Signal(); then AwaitSignal blocks until the next one
    // or a stop. Both are step boundaries.
    void ResetSignal();
    void AwaitSignal();
    // Plays a sound when SoundOn is set.
    void PlaySound(std::int16_t number, PlayMode mode);
    // Sets the player label to compose()'s text (composed on the window thread,
    // and only when the table shows texts).
    template <class Compose>
    void SetStatusText(Compose&& compose) {
        Sync([this, &compose] {
            if (Stopping() || !ctx_.Table.ShowsTexts()) return;
            ctx_.Table.SetStatus(compose());
        });
    }

    TGameState& Game() { return ctx_.Game; }
    const TSettings& Settings() const { return ctx_.Settings; }
    ITable& Table() { return ctx_.Table; }
    WorkerContext& Context() { return ctx_; }

private:
    bool NoWaits() const { return !threaded_ && ctx_.Pace.Scale == 0.0; }
    void WaitFor(std::chrono::milliseconds interval);
    // Lets the window thread hold the worker while it is blocked.
    void LeaveStep();
    void EnterStep();

    WorkerContext ctx_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // Written under mutex_ (the waits test it); read without it by Stopping.
    std::atomic<bool> terminated_ = false;
    bool suspended_ = false;
    bool resumeRequested_ = false;
    bool finished_ = false;
    std::function<void()> inlineSuspension_;
    // Held by the worker thread except while it waits or is suspended.
    std::mutex stepMutex_;
    bool holdRequested_ = false;  // guarded by mutex_
    std::function<void()> atBoundary_;  // guarded by mutex_
    bool signalled_ = false;            // guarded by mutex_
    int indivisible_ = 0;         // the worker thread's own count
    bool threaded_ = false;
    bool syncInPlace_ = false;  // the window thread's calls run on the caller's thread
};
