#pragma once

#include <QObject>

#include "engine/MainThread.h"

// The window thread as the workers reach it: a QObject living in the GUI
// thread receives the calls. RunSync blocks the calling worker until the GUI
// thread has run the function; the GUI thread itself never waits for a worker.
class QtMainThread final : public QObject, public IMainThread {
public:
    explicit QtMainThread(QObject* parent = nullptr);

    void RunSync(const std::function<void()>& fn) override;
    void Post(std::function<void()> fn) override;

    // Serves the calls waiting now (used while the window shuts workers down).
    void ServePending();
};
