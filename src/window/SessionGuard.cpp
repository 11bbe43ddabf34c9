/*
 * Asks MayEnd when Qt reports that the session is ending, and cancels the ending if the answer is
 * no and interaction is allowed.
 */
#include "window/SessionGuard.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <utility>

namespace {

class QtSessionManager final : public SessionManagerPort {
public:
    explicit QtSessionManager(QSessionManager& manager) : manager_(manager) {}
    bool AllowsInteraction() override { return manager_.allowsInteraction(); }
    void Cancel() override { manager_.cancel(); }
    void Release() override { manager_.release(); }

private:
    QSessionManager& manager_;
};

}  // namespace

SessionGuard::SessionGuard(std::function<bool()> mayEnd, QObject* parent)
    : QObject(parent), MayEnd(std::move(mayEnd)) {
    // Direct, because the manager is passed by reference and the answer must be given before the
    // signal returns.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
            qOverload<QSessionManager&>(&SessionGuard::Answer), Qt::DirectConnection);
}

void SessionGuard::Answer(QSessionManager& manager) const {
    QtSessionManager port(manager);
    Answer(port);
}

void SessionGuard::Answer(SessionManagerPort& manager) const {
    if (MayEnd() || !manager.AllowsInteraction()) return;
    manager.Cancel();
    // Ends the interaction that AllowsInteraction obtained, so other programs can have their turn.
    manager.Release();
}
