#include "window/SingleInstance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

#include "window/PrivateFolder.h"

namespace {
constexpr int kConnectTimeoutMs = 1000;
// The name is also a file name: a longer session name (a Wayland socket given by its
// full path) is replaced by a digest.
constexpr int kSessionPartMax = 40;
// Connections the system queues for the listener before it accepts them.
constexpr int kBacklog = 8;
// After a failed accept (out of descriptors), the listener rests this long: the
// connection stays queued, and the socket would wake the loop at once again.
constexpr int kAcceptPauseMs = 1000;

// Letters, digits, '_' and '-' only: the name is also a file name.
QString Sanitised(QString text) {
    for (QChar& c : text)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-') c = u'_';
    return text;
}

// A descriptor closed when it goes out of scope.
class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

int StreamSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// The address of a socket file; false when its name is too long for one.
bool PathAddress(const QString& path, sockaddr_un& address, socklen_t& length) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || size_t(name.size()) + 1 > sizeof address.sun_path) return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()) + 1);
    return true;
}

// "<key>.socket" in folder, or a digest of the key where that name is too long for a
// socket (a long cache folder).
QString SocketFile(const QString& folder, const QString& key) {
    const QString plain = QDir(folder).filePath(key + QStringLiteral(".socket"));
    sockaddr_un address;
    socklen_t length;
    if (PathAddress(plain, address, length)) return plain;
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    return QDir(folder).filePath(digest + QStringLiteral(".s"));
}

// The user id of the process at the other end of a connected socket: the one
// that connected, or the one that listened.
bool PeerUid(int fd, uid_t& uid) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return false;
    uid = credentials.uid;
    return true;
}

// Waits until fd is ready for events; false when the deadline passed first.
// An error or hang-up counts as ready: the next call on fd reports it.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}
}  // namespace

// A connection from a later copy, read until its line is whole.
struct SingleInstance::Connection {
    int fd = -1;
    QSocketNotifier* readable = nullptr;
    QTimer* silence = nullptr;  // closes a connection that says nothing
    QByteArray line;
};

SingleInstance::SingleInstance(QString key, QProcessEnvironment env, QObject* parent)
    : QObject(parent), key_(std::move(key)), env_(std::move(env)), trustedUid_(::getuid()) {}

SingleInstance::~SingleInstance() {
    while (!connections_.empty()) Close(connections_.back().get());
    if (listenFd_ >= 0) {
        delete listenNotifier_;
        ::close(listenFd_);
        // The file goes with its listener, unless another copy has already put its own there.
        struct stat info {};
        const QByteArray name = QFile::encodeName(socketPath_);
        if (::lstat(name.constData(), &info) == 0 && info.st_ino == boundInode_)
            ::unlink(name.constData());
    }
}

QString SingleInstance::SocketPathFor(const QString& key, const QProcessEnvironment& env) {
    const QString folder = PrivateRuntimeFolder(env, ::geteuid());
    return folder.isEmpty() ? QString() : SocketFile(folder, key);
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

SingleInstance::Answer SingleInstance::AskRunningCopy(const QByteArray& message) const {
    sockaddr_un address;
    socklen_t length;
    if (!PathAddress(socketPath_, address, length)) return Answer::Nobody;
    UniqueFd socket(StreamSocket());
    if (socket.Get() < 0) return Answer::Unresponsive;

    // A local connection is made at once or refused (no file, or a file nobody listens
    // on); a listener whose queue is full answers EAGAIN, and the attempt is repeated
    // until the time is up.
    const QDeadlineTimer connectDeadline(kConnectTimeoutMs);
    for (;;) {
        if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) break;
        if (errno == EINPROGRESS || errno == EINTR) {
            int error = 0;
            socklen_t size = sizeof error;
            if (!WaitFor(socket.Get(), POLLOUT, connectDeadline) ||
                ::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
                return Answer::Unresponsive;
            break;
        }
        if (errno == ENOENT || errno == ECONNREFUSED || errno == ENOTSOCK) return Answer::Nobody;
        if (errno != EAGAIN || connectDeadline.hasExpired()) return Answer::Unresponsive;
        ::poll(nullptr, 0, 10);
    }

    // A listener of another user on the name is not a copy of ours, and it is told nothing.
    uid_t peer = 0;
    if (!PeerUid(socket.Get(), peer)) return Answer::Unresponsive;
    if (peer != trustedUid_) return Answer::Stranger;

    // Written whole, however the system splits it; a listener that went away
    // is an error here, never a SIGPIPE.
    const QDeadlineTimer writeDeadline(kConnectTimeoutMs);
    const char* data = message.constData();
    size_t left = size_t(message.size());
    while (left > 0) {
        const ssize_t sent = ::send(socket.Get(), data, left, MSG_NOSIGNAL);
        if (sent > 0) {
            data += sent;
            left -= size_t(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
                   WaitFor(socket.Get(), POLLOUT, writeDeadline)) {
            continue;
        } else {
            return Answer::Unresponsive;
        }
    }
    // What was written stays queued for the listener after the close.
    return Answer::Told;
}

bool SingleInstance::Listen() {
    sockaddr_un address;
    socklen_t length;
    if (!PathAddress(socketPath_, address, length)) return false;
    UniqueFd socket(StreamSocket());
    if (socket.Get() < 0) return false;
    // Whatever holds the name (a file left by a crash, another user's listener) answered
    // no copy of ours: the private folder is this user's, and the name is taken back.
    const QByteArray name = QFile::encodeName(socketPath_);
    if (::unlink(name.constData()) != 0 && errno != ENOENT) return false;
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(socket.Get(), kBacklog) != 0)
        return false;
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0) boundInode_ = info.st_ino;
    listenFd_ = socket.Release();
    listenNotifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
    connect(listenNotifier_, &QSocketNotifier::activated, this, &SingleInstance::OnNewConnection);
    return true;
}

bool SingleInstance::AnotherCopyRuns(const QString& fileName) {
    const QByteArray message = fileName.isEmpty() ? QByteArray(kRaiseMessage) : OpenMessage(fileName);
    const QString folder = PrivateRuntimeFolder(env_, ::geteuid());
    if (folder.isEmpty()) return false;  // nowhere safe: this copy runs without the service
    socketPath_ = SocketFile(folder, key_);
    // Two copies started together must not both find nobody and both listen:
    // the look-up and the listen happen under one lock. QLockFile takes over a
    // lock whose owner died, so a crash never blocks the next start.
    QLockFile lock(QDir(folder).filePath(key_ + QStringLiteral(".lock")));
    lock.tryLock(lockTimeoutMs_);  // on a time-out, go on unguarded rather than not start

    switch (AskRunningCopy(message)) {
        case Answer::Told:
            return true;
        case Answer::Nobody:
        case Answer::Stranger:
            if (Listen()) return false;
            break;
        case Answer::Unresponsive:
            break;
    }
    // A copy of ours listens but did not take the message in time: busy, or still
    // starting up. Ask once more; if it still does not answer, run without the
    // single-copy service rather than refuse to start.
    return AskRunningCopy(message) == Answer::Told;
}

void SingleInstance::OnNewConnection() {
    for (;;) {
        // At the limit (copies stuck before writing hold one each), further
        // connections wait in the system's queue until one closes.
        if (connections_.size() >= size_t(kMaxConnections)) {
            listenNotifier_->setEnabled(false);
            return;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                listenNotifier_->setEnabled(false);
                QTimer::singleShot(kAcceptPauseMs, listenNotifier_,
                                   [notifier = listenNotifier_] { notifier->setEnabled(true); });
            }
            return;
        }
        // Another user's program is never listened to.
        uid_t peer = 0;
        if (!PeerUid(fd, peer) || peer != trustedUid_) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        Connection* const raw = connection.get();
        raw->fd = fd;
        raw->readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(raw->readable, &QSocketNotifier::activated, this, [this, raw] { OnReadable(raw); });
        raw->silence = new QTimer(this);
        raw->silence->setSingleShot(true);
        connect(raw->silence, &QTimer::timeout, this, [this, raw] { Close(raw); });
        raw->silence->start(silenceTimeoutMs_);
        connections_.push_back(std::move(connection));
    }
}

void SingleInstance::OnReadable(Connection* connection) {
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::recv(connection->fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest later
        if (got <= 0) {  // ended, or failed, before a whole line
            Close(connection);
            return;
        }
        const qsizetype searchFrom = connection->line.size();
        connection->line.append(chunk, qsizetype(got));
        const qsizetype end = connection->line.indexOf('\n', searchFrom);
        if (end < 0 && connection->line.size() < kMaxMessage) continue;
        // One line per connection; what it asks is told later, from the event loop.
        const QByteArray received = std::move(connection->line);
        Close(connection);
        Enqueue(ParseMessage(received));
        return;
    }
}

SingleInstance::Request SingleInstance::ParseMessage(const QByteArray& received) {
    Request request;
    const qsizetype end = received.indexOf('\n');
    if (end < 0 || end + 1 > kMaxMessage) return request;
    const QByteArray line = received.left(end + 1);
    const QByteArray prefix(kOpenPrefix);
    if (line == kRaiseMessage) request.Raise = true;
    if (line.startsWith(prefix) && line.size() > prefix.size() + 1) {
        request.Raise = true;
        request.OpenFileName =
            QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(prefix.size()).chopped(1)));
    }
    return request;
}

void SingleInstance::Enqueue(const Request& request) {
    if (!request.Raise && request.OpenFileName.isEmpty()) return;
    raisePending_ = raisePending_ || request.Raise;
    if (!request.OpenFileName.isEmpty()) {
        // A file already waiting keeps its place; a flood keeps only the newest.
        if (std::find(filesPending_.begin(), filesPending_.end(), request.OpenFileName) ==
            filesPending_.end())
            filesPending_.push_back(request.OpenFileName);
        while (filesPending_.size() > size_t(kMaxPending)) filesPending_.pop_front();
    }
    ScheduleDelivery();
}

void SingleInstance::ScheduleDelivery() {
    if (deliveryScheduled_) return;
    deliveryScheduled_ = true;
    // A zero timer runs in a later pass of the loop, never inside the current event.
    QTimer::singleShot(0, this, &SingleInstance::DeliverPending);
}

void SingleInstance::DeliverPending() {
    deliveryScheduled_ = false;
    // Called again from the loop of a box the receiver shows: the receiver's
    // return schedules the next request.
    if (delivering_) return;
    delivering_ = true;
    if (raisePending_) {
        // Coming forward changes nothing of the game: it goes through a dialog.
        raisePending_ = false;
        emit RaiseRequested();
    }
    if (!filesPending_.empty()) {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            WaitForDialog(dialog);
        } else {
            const QString fileName = filesPending_.front();
            filesPending_.pop_front();
            emit OpenRequested(fileName);
        }
    }
    delivering_ = false;
    if (raisePending_ || (!filesPending_.empty() && !awaitedDialog_)) ScheduleDelivery();
}

void SingleInstance::WaitForDialog(QWidget* dialog) {
    if (awaitedDialog_ == dialog) return;
    if (awaitedDialog_) awaitedDialog_->removeEventFilter(this);
    awaitedDialog_ = dialog;
    dialog->installEventFilter(this);
    // A dialog deleted while shown may go without a hide event.
    connect(dialog, &QObject::destroyed, this, [this] { ScheduleDelivery(); });
}

bool SingleInstance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == awaitedDialog_ && event->type() == QEvent::Hide) {
        awaitedDialog_->removeEventFilter(this);
        awaitedDialog_ = nullptr;
        // Another dialog under it, if any, is waited for in turn.
        ScheduleDelivery();
    }
    return QObject::eventFilter(watched, event);
}

void SingleInstance::Close(Connection* connection) {
    const auto it = std::find_if(connections_.begin(), connections_.end(),
                                 [connection](const auto& c) { return c.get() == connection; });
    if (it == connections_.end()) return;
    // Called from the notifier's and the timer's own signals: both go later.
    connection->readable->setEnabled(false);
    connection->readable->deleteLater();
    connection->silence->stop();
    connection->silence->deleteLater();
    ::close(connection->fd);
    connections_.erase(it);
    if (listenNotifier_) listenNotifier_->setEnabled(true);  // room again, a descriptor freed
}
