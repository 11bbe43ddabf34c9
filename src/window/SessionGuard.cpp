#include "window/SessionGuard.h"

#include <QGuiApplication>
#include <QSessionManager>

SessionGuard::SessionGuard(QObject* parent) : QObject(parent) {
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &SessionGuard::RefuseLogOff,
            Qt::DirectConnection);
}

void SessionGuard::RefuseLogOff(QSessionManager& manager) {
    if (manager.allowsInteraction()) {
        manager.cancel();
        manager.release();
    }
}
