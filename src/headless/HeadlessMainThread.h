#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "engine/MainThread.h"

// The window thread without a window, for tests and the self-play tool.
//
// Inline: every call runs at once on the caller's thread (a worker run with
// RunHere, no second thread at all).
// Queued: calls wait in a queue until the owning thread serves them with
// ProcessFor / ProcessUntil, exactly as a window's event loop would.
// Stepped: synchronous calls run at once on the caller's thread (workers run
// inline), posted calls wait in the queue until RunOne or ProcessPending, as
// the events of a window's loop would: nothing posted runs inside its poster.
class HeadlessMainThread final : public IMainThread {
public:
    enum class Mode { Inline, Queued, Stepped };
    explicit HeadlessMainThread(Mode mode = Mode::Queued) : mode_(mode) {}

    void RunSync(const std::function<void()>& fn) override;
    void Post(std::function<void()> fn) override;
    bool RunsOnCaller() const override { return mode_ != Mode::Queued; }

    // Serves queued calls until pred() holds or the timeout passes; returns pred().
    bool ProcessUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout);
    // Serves every call that is queued now.
    void ProcessPending();
    // Serves the oldest queued call; false when none is queued.
    bool RunOne();

private:
    struct Call {
        std::function<void()> Fn;
        bool* Done = nullptr;  // set for synchronous calls
    };

    Mode mode_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Call> queue_;
};
