/*
 * Runs posted jobs one at a time on a single thread, started when first needed. Post, Cancel and
 * Run share the queue under one mutex, which Run releases before it calls a job, so others can
 * post or cancel while one is drawing. The stop flag both ends the loop and is passed to the
 * running job.
 */
#include "cards/ArtWorker.h"

#include <algorithm>
#include <utility>

ArtWorker::~ArtWorker() {
    {
        std::lock_guard lock(mutex_);
        waiting_.clear();
        // Set under the mutex, so that Run cannot check its condition, miss the change and then
        // sleep through the notification.
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

ArtWorker::JobId ArtWorker::Post(Job job) {
    JobId id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        waiting_.push_back({id, std::move(job)});
        if (!thread_.joinable()) thread_ = std::thread(&ArtWorker::Run, this);
    }
    wake_.notify_one();
    return id;
}

bool ArtWorker::Cancel(JobId id) {
    std::lock_guard lock(mutex_);
    const auto at = std::find_if(waiting_.begin(), waiting_.end(),
                                 [id](const Entry& entry) { return entry.Id == id; });
    if (at == waiting_.end()) return false;
    waiting_.erase(at);
    return true;
}

void ArtWorker::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
            if (stop_) return;
            job = std::move(waiting_.front().Work);
            waiting_.pop_front();
        }
        job(stop_);
    }
}
