/*
 * Stands in for a window's event loop with a mutex-guarded queue. RunSync and Post add calls, and
 * the owning thread takes them out in order through RunOne, ProcessPending or ProcessUntil. One
 * condition variable signals both new calls and finished synchronous ones.
 */
#include "headless/HeadlessMainThread.h"

void HeadlessMainThread::RunSync(const std::function<void()>& fn) {
    if (mode_ == Mode::Inline || mode_ == Mode::Stepped) {
        fn();
        return;
    }
    // Lives on the caller's stack while the queue holds its address; the wait below keeps it alive
    // until the call is served.
    bool done = false;
    std::unique_lock lock(mutex_);
    queue_.push_back({fn, &done});
    changed_.notify_all();
    changed_.wait(lock, [&] { return done; });
}

void HeadlessMainThread::Post(std::function<void()> fn) {
    if (mode_ == Mode::Inline) {
        fn();
        return;
    }
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(fn), nullptr});
    changed_.notify_all();
}

bool HeadlessMainThread::RunOne() {
    std::unique_lock lock(mutex_);
    if (queue_.empty()) return false;
    Call call = std::move(queue_.front());
    queue_.pop_front();
    // Run unlocked: the call may itself Post, which takes the same mutex.
    lock.unlock();
    call.Fn();
    if (call.Done) {
        // Done is set under the mutex so the waiting RunSync cannot miss the wake-up.
        lock.lock();
        *call.Done = true;
        changed_.notify_all();
    }
    return true;
}

void HeadlessMainThread::ProcessPending() {
    std::unique_lock lock(mutex_);
    // Tested again after each call, so calls posted meanwhile are served too.
    while (!queue_.empty()) {
        Call call = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        call.Fn();
        lock.lock();
        if (call.Done) {
            *call.Done = true;
            changed_.notify_all();
        }
    }
}

bool HeadlessMainThread::ProcessUntil(const std::function<bool()>& pred,
                                      std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        ProcessPending();
        if (pred()) return true;
        std::unique_lock lock(mutex_);
        if (queue_.empty()) {
            // Wake up regularly to test pred(), which may depend on other threads.
            const auto next = std::min(deadline, std::chrono::steady_clock::now() +
                                                     std::chrono::milliseconds(5));
            changed_.wait_until(lock, next, [&] { return !queue_.empty(); });
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            lock.unlock();
            ProcessPending();
            return pred();
        }
    }
}
