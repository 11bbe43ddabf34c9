#pragma once

#include <functional>

// The window thread, as the phase workers see it.
class IMainThread {
public:
    virtual ~IMainThread() = default;
    // Runs fn on the window thread; the calling worker blocks until it has run.
    virtual void RunSync(const std::function<void()>& fn) = 0;
    // Queues fn to run on the window thread later; returns at once.
    virtual void Post(std::function<void()> fn) = 0;
    // Whether RunSync runs fn at once on the caller's thread (the workers run
    // inline): the workers then call their functions themselves.
    virtual bool RunsOnCaller() const { return false; }
};
