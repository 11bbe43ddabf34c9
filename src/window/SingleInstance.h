#pragma once

#include <QLocalServer>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>

// One running copy per user and graphical session. The first copy listens on a
// local socket in the abstract namespace (no socket file, so nothing is left
// behind after a crash); a later copy of the same session connects, asks the
// first to come forward and ends, handing over the saved game it was asked to
// open, if any. A copy on another display runs its own game.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // key: the socket name; by default "corbelune-<user id>-<display>".
    explicit SingleInstance(QString key = DefaultKey(), QObject* parent = nullptr);

    // True when another copy runs and has been asked to show itself (and to
    // open fileName, when not empty); false when this copy is now the one that
    // listens.
    bool AnotherCopyRuns(const QString& fileName = {});

    bool Listening() const { return server_.isListening(); }
    const QString& Key() const { return key_; }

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
    static constexpr int kMaxMessage = 3 * 4096 + 16;
    static QByteArray OpenMessage(const QString& fileName);

signals:
    // A later copy asked this one to show itself.
    void RaiseRequested();
    // A later copy was started with a saved game to open (after RaiseRequested).
    void OpenRequested(const QString& fileName);

private:
    bool AskRunningCopy(const QByteArray& message);
    void OnNewConnection();

    QString key_;
    QLocalServer server_;
};
