#include "window/QtMainThread.h"

#include <QCoreApplication>
#include <QThread>

QtMainThread::QtMainThread(QObject* parent) : QObject(parent) {}

void QtMainThread::RunSync(const std::function<void()>& fn) {
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    // Should the object go away with the call still queued, Qt releases the
    // waiting worker when it drops the event.
    QMetaObject::invokeMethod(
        this, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
}

void QtMainThread::Post(std::function<void()> fn) {
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void QtMainThread::ServePending() { QCoreApplication::sendPostedEvents(this); }
