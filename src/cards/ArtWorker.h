#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A thread of its own that draws, away from the GUI thread: jobs run one after the other in
// the order posted. A job is given a stop flag, raised when the worker is destroyed, to look
// at between its pieces of work; it hands its result to the GUI thread itself (a queued call
// into a QObject that owns the worker, so that a result arriving after that object is gone is
// never delivered). The thread starts with the first job. The destructor drops the jobs that
// wait, stops the running one and joins the thread: no job outlives the worker.
class ArtWorker {
public:
    using Job = std::function<void(const std::atomic<bool>& stop)>;
    using JobId = std::uint64_t;

    ArtWorker() = default;
    ~ArtWorker();
    ArtWorker(const ArtWorker&) = delete;
    ArtWorker& operator=(const ArtWorker&) = delete;

    // Queues the job; its id names it to Cancel.
    JobId Post(Job job);
    // Drops the job if it has not started; false once it runs or ran.
    bool Cancel(JobId id);

private:
    void Run();

    struct Entry {
        JobId Id;
        Job Work;
    };
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Entry> waiting_;  // under mutex_
    JobId nextId_ = 1;           // under mutex_
    std::atomic<bool> stop_{false};
    std::thread thread_;  // started by the first Post (GUI thread)
};
