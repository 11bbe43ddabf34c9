#include "window/SingleInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>

namespace {
constexpr int kConnectTimeoutMs = 1000;
constexpr int kLockTimeoutMs = 5000;
// An abstract socket name holds 107 bytes; a longer session name (a Wayland
// socket given by its full path) is replaced by a digest.
constexpr int kSessionPartMax = 40;

// Letters, digits, '_' and '-' only: the name is also a file name.
QString Sanitised(QString text) {
    for (QChar& c : text)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-') c = u'_';
    return text;
}
}  // namespace

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), key_(std::move(key)) {
    server_.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
}

QString SingleInstance::SessionPart(const QProcessEnvironment& env) {
    // Every window of a session carries its display, whatever started it; the
    // login session id is missing from programs started by the user's service
    // manager, so it only serves when there is no display at all.
    QString session = env.value(QStringLiteral("WAYLAND_DISPLAY"));
    if (session.isEmpty()) {
        session = env.value(QStringLiteral("DISPLAY"));
        // ":0" and ":0.0" are one display: the screen number goes.
        session.remove(QRegularExpression(QStringLiteral("\\.\\d+$")));
    }
    if (session.isEmpty()) session = env.value(QStringLiteral("XDG_SESSION_ID"));
    if (session.isEmpty()) return QStringLiteral("nodisplay");
    if (session.size() > kSessionPartMax)
        return QString::fromLatin1(
            QCryptographicHash::hash(session.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    return Sanitised(session);
}

QString SingleInstance::DefaultKey(const QProcessEnvironment& env) {
    QString user = Sanitised(env.value(QStringLiteral("CORBELUNE_INSTANCE")));
    if (user.isEmpty()) user = QStringLiteral("corbelune-%1").arg(::getuid());
    return user + u'-' + SessionPart(env);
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
