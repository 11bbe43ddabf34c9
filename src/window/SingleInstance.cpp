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

QByteArray SingleInstance::OpenMessage(const QString& fileName) {
    return kOpenPrefix + fileName.toUtf8().toPercentEncoding("/") + '\n';
}

bool SingleInstance::AskRunningCopy(const QByteArray& message) {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(key_);
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    socket.write(message);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return true;
}

bool SingleInstance::AnotherCopyRuns(const QString& fileName) {
    const QByteArray message = fileName.isEmpty() ? QByteArray(kRaiseMessage) : OpenMessage(fileName);
    // Two copies started together must not both find nobody and both listen:
    // the look-up and the listen happen under one lock. QLockFile takes over a
    // lock whose owner died, so a crash never blocks the next start.
    QLockFile lock(QDir::temp().filePath(key_ + QStringLiteral(".lock")));
    lock.tryLock(kLockTimeoutMs);  // on a time-out, go on unguarded rather than not start

    if (AskRunningCopy(message)) return true;
    if (server_.listen(key_)) return false;
    // The name is taken but nobody answered in time: a copy still starting up
    // or busy. Ask once more; if it still does not answer, run without the
    // single-copy service rather than refuse to start.
    return AskRunningCopy(message);
}

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine() && socket->bytesAvailable() < kMaxMessage) return;
            const QByteArray line = socket->readLine(kMaxMessage);
            if (line == kRaiseMessage) emit RaiseRequested();
            if (line.startsWith(kOpenPrefix) && line.endsWith('\n') && line.size() > 6) {
                const QString fileName = QString::fromUtf8(QByteArray::fromPercentEncoding(
                    line.mid(int(sizeof kOpenPrefix) - 1).chopped(1)));
                emit RaiseRequested();
                emit OpenRequested(fileName);
            }
            socket->disconnectFromServer();
        });
    }
}
