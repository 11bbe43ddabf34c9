#pragma once

#include <QObject>
#include <functional>

class QSessionManager;

// The three calls of the session manager the guard uses, so that its answer can be tried
// without a session (Qt makes its QSessionManager only for a real one).
class SessionManagerPort {
public:
    virtual ~SessionManagerPort() = default;
    virtual bool AllowsInteraction() = 0;
    virtual void Cancel() = 0;
    virtual void Release() = 0;
};

// Answers the session manager's log-off and shut-down query: refused while a round is in play
// (the workers use the window), let through at rest, when the window would close as well.
// Only a manager that lets us interact can be refused.
class SessionGuard final : public QObject {
public:
    // mayEnd: whether the program may end now.
    explicit SessionGuard(std::function<bool()> mayEnd, QObject* parent = nullptr);

    void Answer(SessionManagerPort& manager) const;

private:
    void Answer(QSessionManager& manager) const;

    std::function<bool()> MayEnd;
};
