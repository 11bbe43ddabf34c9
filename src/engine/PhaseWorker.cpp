#include "engine/PhaseWorker.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Gives the calling thread the lowest ordinary priority (nice 19), so the table
// animation never competes with the window. The idle scheduling class would
// starve the worker outright on a busy machine.
void LowerOwnPriority() { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19); }

}  // namespace

PhaseWorker::PhaseWorker(WorkerContext context)
    : ctx_(context), syncInPlace_(ctx_.Main.RunsOnCaller()) {}

PhaseWorker::~PhaseWorker() { JoinWorkerThread(); }

void PhaseWorker::JoinWorkerThread() {
    if (thread_.joinable()) {
        Terminate();
        thread_.join();
    }
}

void PhaseWorker::Start(std::function<void()> onEnd) {
    threaded_ = true;
    thread_ = std::thread([this, onEnd = std::move(onEnd)]() mutable {
        LowerOwnPriority();
        EnterStep();
        Execute();
        LeaveStep();
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        if (onEnd) ctx_.Main.Post(std::move(onEnd));
    });
}

void PhaseWorker::RunHere(const std::function<void()>& onEnd) {
    Execute();
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    if (onEnd) onEnd();
}

void PhaseWorker::NotifyStop() {
    std::lock_guard lock(mutex_);
    wake_.notify_all();
}

void PhaseWorker::Terminate() {
    std::lock_guard lock(mutex_);
    terminated_ = true;
    wake_.notify_all();
}


bool PhaseWorker::Suspended() const {
    std::lock_guard lock(mutex_);
    return suspended_;
}

bool PhaseWorker::Finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void PhaseWorker::Resume() {
    std::lock_guard lock(mutex_);
    resumeRequested_ = true;
    wake_.notify_all();
}

void PhaseWorker::EnterStep() {
    if (!threaded_ || indivisible_ > 0) return;
    {
        // Give way to a window thread that asked to hold the worker; a worker
        // told to end or to stop never waits for anyone.
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] {
            return !holdRequested_ || terminated_ || ctx_.Game.StopRequested.Load();
        });
    }
    stepMutex_.lock();
}

void PhaseWorker::LeaveStep() {
    if (!threaded_ || indivisible_ > 0) return;
    stepMutex_.unlock();
    std::function<void()> atBoundary;
    {
        std::lock_guard lock(mutex_);
        if (holdRequested_) atBoundary = std::move(atBoundary_);
        atBoundary_ = nullptr;
    }
    // The window thread asked to hold the worker while it was in a step: tell
    // it that the hold can be taken now.
    if (atBoundary) atBoundary();
}

bool PhaseWorker::TryHoldAtStep(std::function<void()> atBoundary) {
    if (!threaded_) return true;
    std::lock_guard lock(mutex_);
    holdRequested_ = true;
    if (stepMutex_.try_lock()) {
        atBoundary_ = nullptr;
        return true;
    }
    atBoundary_ = std::move(atBoundary);
    return false;
}

void PhaseWorker::ReleaseStep() {
    if (!threaded_) return;
    stepMutex_.unlock();
    std::lock_guard lock(mutex_);
    holdRequested_ = false;
    wake_.notify_all();
}

void PhaseWorker::WaitFor(std::chrono::milliseconds interval) {
    // Run inline at zero pacing, a wait is no boundary and blocks nothing.
    if (!threaded_ && interval.count() <= 0) return;
    LeaveStep();
    {
        std::unique_lock lock(mutex_);
        if (interval.count() > 0) {
            const auto deadline = std::chrono::steady_clock::now() + interval;
            wake_.wait_until(lock, deadline,
                             [this] { return terminated_ || ctx_.Game.StopRequested.Load(); });
        }
    }
    EnterStep();
}


void PhaseWorker::SuspendSelf() {
    if (inlineSuspension_) {
        inlineSuspension_();
        return;
    }
    LeaveStep();
    {
        std::unique_lock lock(mutex_);
        suspended_ = true;
        wake_.wait(lock, [this] {
            return resumeRequested_ || terminated_ || ctx_.Game.StopRequested.Load();
        });
        resumeRequested_ = false;
        suspended_ = false;
    }
    EnterStep();
}

void PhaseWorker::Signal() {
    std::lock_guard lock(mutex_);
    signalled_ = true;
    wake_.notify_all();
}

void PhaseWorker::ResetSignal() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

void PhaseWorker::AwaitSignal() {
    LeaveStep();
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] {
            return signalled_ || terminated_ || ctx_.Game.StopRequested.Load();
        });
        signalled_ = false;
    }
    EnterStep();
}

void PhaseWorker::PlaySound(std::int16_t number, PlayMode mode) {
    if (ctx_.Settings.SoundOn) ctx_.Sound.Play(number, mode);
}
