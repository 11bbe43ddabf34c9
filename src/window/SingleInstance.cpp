#include "window/SingleInstance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>

namespace {
constexpr int kConnectTimeoutMs = 1000;
constexpr int kLockTimeoutMs = 5000;
}  // namespace

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), key_(std::move(key)) {
    server_.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
}

QString SingleInstance::DefaultKey() {
    const QByteArray forced = qgetenv("CORBELUNE_INSTANCE");
    if (!forced.isEmpty()) return QString::fromLocal8Bit(forced);
    return QStringLiteral("corbelune-%1").arg(::getuid());
}

bool SingleInstance::AskRunningCopy() {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(key_);
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    socket.write(kRaiseMessage);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return true;
}

bool SingleInstance::AnotherCopyRuns() {
    // Two copies started together must not both find nobody and both listen:
    // the look-up and the listen happen under one lock. QLockFile takes over a
    // lock whose owner died, so a crash never blocks the next start.
    QLockFile lock(QDir::temp().filePath(key_ + QStringLiteral(".lock")));
    lock.tryLock(kLockTimeoutMs);  // on a time-out, go on unguarded rather than not start

    if (AskRunningCopy()) return true;
    if (server_.listen(key_)) return false;
    // The name is taken but nobody answered in time: a copy still starting up
    // or busy. Ask once more; if it still does not answer, run without the
    // single-copy service rather than refuse to start.
    return AskRunningCopy();
}

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine() && socket->bytesAvailable() < 64) return;
            const QByteArray line = socket->readLine(64);
            if (line == kRaiseMessage) emit RaiseRequested();
            socket->disconnectFromServer();
        });
    }
}
