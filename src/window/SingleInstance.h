#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

class QSocketNotifier;
class QWidget;

// One running copy per user and graphical session. The first copy listens on a
// local socket in a folder only this user may enter ($XDG_RUNTIME_DIR, or one the
// program makes and checks, see PrivateFolder.h); a later copy of the same session
// connects, asks the first to come forward and ends, handing over the saved game it
// was asked to open, if any. A copy on another display runs its own game. The
// start-up lock lies in the same folder, so that no other user can make it first.
//
// A socket file left by a copy that crashed answers nobody: the next copy replaces
// it. Both ends still check the other's user id (SO_PEERCRED): a listener ignores a
// message from another user, and a copy that finds another user's listener on its
// name hands it nothing and takes the name back.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // key: the name of the socket and of the lock; by default
    // "corbelune-<user id>-<display>". env: where the private folder is found.
    explicit SingleInstance(QString key = DefaultKey(),
                            QProcessEnvironment env = QProcessEnvironment::systemEnvironment(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another copy runs and has been asked to show itself (and to
    // open fileName, when not empty); false when this copy is now the one that
    // listens.
    bool AnotherCopyRuns(const QString& fileName = {});

    bool Listening() const { return listenFd_ >= 0; }
    const QString& Key() const { return key_; }
    // The socket the service uses, known once AnotherCopyRuns has run (empty when no
    // private folder could be had: the game then runs without the service).
    const QString& SocketPath() const { return socketPath_; }
    static QString SocketPathFor(const QString& key, const QProcessEnvironment& env);

    // The user id the other end must have, on both sides; this process's own
    // unless a test plays another user.
    void SetTrustedUid(uid_t uid) { trustedUid_ = uid; }
    // How long a connection may stay silent before the listener closes it.
    void SetSilenceTimeout(int ms) { silenceTimeoutMs_ = ms; }
    // How long a start waits for the start-up lock another copy holds.
    void SetLockTimeout(int ms) { lockTimeoutMs_ = ms; }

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
    static constexpr int kLockTimeoutMs = 5000;
    // Files to open that wait while one is answered or a dialog is open; past
    // this, the oldest is dropped.
    static constexpr int kMaxPending = 4;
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
    // The requests come from the event loop, one at a time: never while the
    // receiver of another is still running (a box it shows, say).
    // A later copy asked this one to show itself.
    void RaiseRequested();
    // A later copy was started with a saved game to open (after RaiseRequested);
    // never while a modal dialog is open: the file waits for it to close.
    void OpenRequested(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Connection;

    // What became of a message to the socket's listener.
    enum class Answer { Told, Nobody, Stranger, Unresponsive };
    Answer AskRunningCopy(const QByteArray& message) const;
    bool Listen();
    void OnNewConnection();
    void OnReadable(Connection* connection);
    void Enqueue(const Request& request);
    void ScheduleDelivery();
    void DeliverPending();
    void WaitForDialog(QWidget* dialog);
    void Close(Connection* connection);

    QString key_;
    QProcessEnvironment env_;
    QString socketPath_;
    ino_t boundInode_ = 0;  // the socket file this copy made, removed at its end
    uid_t trustedUid_;
    int silenceTimeoutMs_ = kSilenceTimeoutMs;
    int lockTimeoutMs_ = kLockTimeoutMs;
    int listenFd_ = -1;
    QSocketNotifier* listenNotifier_ = nullptr;
    std::vector<std::unique_ptr<Connection>> connections_;
    // What later copies asked and this one has not yet told its receivers.
    bool raisePending_ = false;
    std::deque<QString> filesPending_;
    bool deliveryScheduled_ = false;
    bool delivering_ = false;
    QPointer<QWidget> awaitedDialog_;  // the modal dialog the files wait for
};
