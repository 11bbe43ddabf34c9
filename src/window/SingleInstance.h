#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running copy per user. The first copy listens on a local socket in the
// abstract namespace (no socket file, so nothing is left behind after a crash);
// a later copy connects, asks the first to come forward and ends.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // key: the socket name; by default "corbelune-<user id>".
    explicit SingleInstance(QString key = DefaultKey(), QObject* parent = nullptr);

    // True when another copy runs and has been asked to show itself; false
    // when this copy is now the one that listens.
    bool AnotherCopyRuns();

    bool Listening() const { return server_.isListening(); }
    const QString& Key() const { return key_; }

    // The per-user name; CORBELUNE_INSTANCE in the environment replaces it, so
    // that tests never meet a game the user is playing.
    static QString DefaultKey();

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
