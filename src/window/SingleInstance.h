#pragma once

#include <QLocalServer>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>

// One running copy per user and graphical session. The first copy listens on a
// local socket in the abstract namespace (no socket file, so nothing is left
// behind after a crash); a later copy of the same session connects, asks the
// first to come forward and ends. A copy on another display runs its own game.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // key: the socket name; by default "corbelune-<user id>-<display>".
    explicit SingleInstance(QString key = DefaultKey(), QObject* parent = nullptr);

    // True when another copy runs and has been asked to show itself; false
    // when this copy is now the one that listens.
    bool AnotherCopyRuns();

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

    static constexpr char kRaiseMessage[] = "raise\n";

signals:
    // A later copy asked this one to show itself.
    void RaiseRequested();

private:
    bool AskRunningCopy();
    void OnNewConnection();

    QString key_;
    QLocalServer server_;
};
