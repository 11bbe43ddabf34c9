#pragma once

#include <QObject>

class QSessionManager;

// Refuses the session manager's log-off and shut-down while the program runs:
// the commit-data request is cancelled whenever the manager lets us interact.
class SessionGuard final : public QObject {
public:
    explicit SessionGuard(QObject* parent = nullptr);

    static void RefuseLogOff(QSessionManager& manager);
};
