#include "window/QtMainThread.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// The worker's side of one synchronous call: released once the call has run,
// or when Qt drops it unrun (the object went away). Waiting on our own mutex
// rather than Qt's blocking connection lets race checkers see the hand-over.
class SyncCall {
public:
    void Finish() {
        std::lock_guard lock(mutex_);
        done_ = true;
        finished_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return done_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
};

struct FinishOnDestroy {
    std::shared_ptr<SyncCall> Call;
    ~FinishOnDestroy() {
        if (Call) Call->Finish();
    }
};

}  // namespace

QtMainThread::QtMainThread(QObject* parent) : QObject(parent) {}

void QtMainThread::RunSync(const std::function<void()>& fn) {
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    auto call = std::make_shared<SyncCall>();
    // The functor's last copy is destroyed once it has run, or unrun when the
    // queued event is dropped: either way the worker is released.
    auto release = std::make_shared<FinishOnDestroy>();
    release->Call = call;
    QMetaObject::invokeMethod(
        this, [&fn, release] { fn(); }, Qt::QueuedConnection);
    release.reset();
    call->Wait();
}

void QtMainThread::Post(std::function<void()> fn) {
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void QtMainThread::ServePending() { QCoreApplication::sendPostedEvents(this); }
