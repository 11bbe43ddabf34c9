#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <memory>
#include <vector>

class QSocketNotifier;

// One running copy per user and graphical session. The first copy listens on a
// local socket in the abstract namespace (no socket file, so nothing is left
// behind after a crash); a later copy of the same session connects, asks the
// first to come forward and ends, handing over the saved game it was asked to
// open, if any. A copy on another display runs its own game.
//
// An abstract socket has no file permissions: anyone on the machine may connect
// to it or take its name first. Both ends therefore check the other's user id
// (SO_PEERCRED): a listener ignores a message from another user, and a copy that
// finds another user's listener on its name treats it as no copy at all, hands
// it nothing and runs without the service.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // key: the socket name; by default "corbelune-<user id>-<display>".
    explicit SingleInstance(QString key = DefaultKey(), QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another copy runs and has been asked to show itself (and to
    // open fileName, when not empty); false when this copy is now the one that
    // listens.
    bool AnotherCopyRuns(const QString& fileName = {});

    bool Listening() const { return listenFd_ >= 0; }
    const QString& Key() const { return key_; }

    // The user id the other end must have, on both sides; this process's own
    // unless a test plays another user.
    void SetTrustedUid(uid_t uid) { trustedUid_ = uid; }
    // How long a connection may stay silent before the listener closes it.
    void SetSilenceTimeout(int ms) { silenceTimeoutMs_ = ms; }

    // The name for this user and session; CORBELUNE_INSTANCE in the
    // environment replaces its user part, so that tests never meet a game the
    // user is playing.
    static QString DefaultKey() { return DefaultKey(QProcessEnvironment::systemEnvironment()); }
    static QString DefaultKey(const QProcessEnvironment& env);
    // The graphical session a copy shows on, as a name part: the Wayland
    // display, else the X display without its screen number, else the login
    // session; "nodisplay" when none is known.
    static QString SessionPart(const QProcessEnvironment& env);

    // The messages, one line each: come forward; come forward and open the
    // file whose name follows (UTF-8, percent-encoded, so one line holds any name).
    static constexpr char kRaiseMessage[] = "raise\n";
    static constexpr char kOpenPrefix[] = "open ";
    // The longest message read: a name of PATH_MAX bytes, every byte encoded.
    // A longer line is refused.
    static constexpr int kMaxMessage = 3 * 4096 + 16;
    // Connections read at once; a further one waits until one of them closes.
    static constexpr int kMaxConnections = 8;
    static constexpr int kSilenceTimeoutMs = 3000;
    static QByteArray OpenMessage(const QString& fileName);

    // What the bytes one connection sent ask for: only its first line counts, and only when
    // it ends within kMaxMessage bytes; anything else asks nothing.
    struct Request {
        bool Raise = false;
        QString OpenFileName;  // empty: no file to open
        bool operator==(const Request&) const = default;
    };
    static Request ParseMessage(const QByteArray& received);

signals:
    // A later copy asked this one to show itself.
    void RaiseRequested();
    // A later copy was started with a saved game to open (after RaiseRequested).
    void OpenRequested(const QString& fileName);

private:
    struct Connection;

    bool AskRunningCopy(const QByteArray& message) const;
    bool Listen();
    void OnNewConnection();
    void OnReadable(Connection* connection);
    void Deliver(const QByteArray& received);
    void Close(Connection* connection);

    QString key_;
    uid_t trustedUid_;
    int silenceTimeoutMs_ = kSilenceTimeoutMs;
    int listenFd_ = -1;
    QSocketNotifier* listenNotifier_ = nullptr;
    std::vector<std::unique_ptr<Connection>> connections_;
};
