// One running copy per user and graphical session: a later start on the same
// display brings the running window up and ends without a window of its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "window/SingleInstance.h"

namespace {

QString UniqueKey() {
    return QStringLiteral("corbelune-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// The environment of the real program, offscreen, on X display `display`
// (the Wayland display and login session of the test's own session removed,
// so that the display alone names the session).
QProcessEnvironment GameEnvironment(const QString& key, const QString& display = ":0") {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORBELUNE_INSTANCE"), key);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XDG_SESSION_ID"));
    return env;
}

// The real program, started in a folder holding the data files.
class GameProcess {
public:
    GameProcess(const QString& folder, const QProcessEnvironment& env)
        : key(SingleInstance::DefaultKey(env)) {
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Twice in full test runs, with many tests at once, the system refused to start the
        // program for a moment (execve: permission denied) although it was built and stayed
        // as it was; a start that fails that way is tried again, said on stderr.
        for (int attempt = 0; attempt < 3; ++attempt) {
            process.start(QStringLiteral(CL_PROGRAM), {});
            if (process.waitForStarted(5000) || process.error() != QProcess::FailedToStart) break;
            std::fprintf(stderr, "the program did not start (%s), again in 0.5 s\n",
                         qPrintable(process.errorString()));
            QThread::msleep(500);
        }
    }
    ~GameProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    const QString key;  // the name the program listens on
    QProcess process;
};

class GameFolderForProcess {
public:
    GameFolderForProcess() {
        for (const char* name : {"CL_86.DAT", "CL107_60.DAT", "CL_Sound.dat"})
            QFile::link(QDir(QStringLiteral(CL_GAME_DIR)).filePath(QString::fromUtf8(name)),
                        QDir(dir.path()).filePath(QString::fromUtf8(name)));
    }
    QTemporaryDir dir;
};

// Whether a copy listens on key, without asking it anything.
bool Listens(const QString& key) {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(key);
    const bool connected = socket.waitForConnected(200);
    socket.abort();
    return connected;
}

}  // namespace

TEST(SingleInstance, TheFirstListensAndALaterOneAsksItToComeForward) {
    const QString key = UniqueKey();
    SingleInstance first(key);
    ASSERT_FALSE(first.AnotherCopyRuns());
    EXPECT_TRUE(first.Listening());
    QSignalSpy raised(&first, &SingleInstance::RaiseRequested);

    SingleInstance second(key);
    EXPECT_TRUE(second.AnotherCopyRuns());
    EXPECT_FALSE(second.Listening());
    EXPECT_TRUE(raised.wait(5000) || raised.count() == 1);
    EXPECT_EQ(raised.count(), 1);
}

// A later copy started with a saved game hands its name over: any name, one
// line on the socket, the file named once, after the request to come forward.
TEST(SingleInstance, ALaterCopyHandsOverTheFileToOpen) {
    const QString key = UniqueKey();
    SingleInstance first(key);
    ASSERT_FALSE(first.AnotherCopyRuns());
    std::vector<QString> events;
    QObject::connect(&first, &SingleInstance::RaiseRequested, [&] { events.push_back({}); });
    QObject::connect(&first, &SingleInstance::OpenRequested,
                     [&](const QString& name) { events.push_back(name); });
    const QStringList names = {
        QStringLiteral("/home/joueur/partie.CL"),
        QStringLiteral("/tmp/ma partie é %41 ü.CL"),
        QStringLiteral("/tmp/deux\nlignes.CL"),
        QStringLiteral("/") + QString(2000, QChar(0xe9)) + QStringLiteral(".CL"),  // 4000 bytes
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.left(60).toStdString());
        events.clear();
        SingleInstance later(key);
        EXPECT_TRUE(later.AnotherCopyRuns(name));
        EXPECT_TRUE(QTest::qWaitFor([&] { return events.size() >= 2; }, 5000));
        QTest::qWait(20);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_TRUE(events[0].isEmpty());  // came forward first
        EXPECT_EQ(events[1].toStdString(), name.toStdString());
    }
}

// Run by the next test in a child process: takes the start-up lock, says so,
// and waits to be killed, as a copy that crashed while starting.
TEST(SingleInstanceHelper, HoldTheLockUntilKilled) {
    const QByteArray path = qgetenv("CL_HOLD_LOCK");
    if (path.isEmpty()) GTEST_SKIP() << "only run as a child of the stale-lock test";
    QLockFile lock(QString::fromLocal8Bit(path));
    ASSERT_TRUE(lock.tryLock(1000));
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    QThread::sleep(60);
}

TEST(SingleInstance, AStaleLockLeftByACrashedCopyDoesNotBlockTheStart) {
    const QString key = UniqueKey();
    const QString lockPath = QDir::temp().filePath(key + QStringLiteral(".lock"));
    QProcess crashed;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CL_HOLD_LOCK"), lockPath);
    crashed.setProcessEnvironment(env);
    crashed.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=SingleInstanceHelper.HoldTheLockUntilKilled")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            crashed.waitForReadyRead(50);
            return crashed.readAllStandardOutput().contains("locked") || !crashed.isOpen();
        },
        20000));
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(lockPath));  // left behind

    SingleInstance instance(key);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(instance.AnotherCopyRuns());
    EXPECT_TRUE(instance.Listening());
    EXPECT_LT(clock.elapsed(), 4000);  // below the lock's 5 s wait: taken over at once
}

TEST(SingleInstance, TheRealProgramStartedTwiceKeepsOneWindow) {
    GameFolderForProcess folder;
    const QString key = UniqueKey();
    GameProcess first(folder.dir.path(), GameEnvironment(key));
    ASSERT_TRUE(first.process.waitForStarted(5000)) << first.process.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Listens(first.key); }, 20000));

    GameProcess second(folder.dir.path(), GameEnvironment(key));
    ASSERT_TRUE(second.process.waitForFinished(10000));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    // The first copy goes on; a copy with a window never ends by itself.
    QTest::qWait(200);
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST(SingleInstance, TheRealProgramAsksTheRunningCopyToComeForward) {
    GameFolderForProcess folder;
    const QProcessEnvironment env = GameEnvironment(UniqueKey());
    SingleInstance running(SingleInstance::DefaultKey(env));
    ASSERT_FALSE(running.AnotherCopyRuns());
    QSignalSpy raised(&running, &SingleInstance::RaiseRequested);

    GameProcess later(folder.dir.path(), env);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return later.process.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(later.process.exitCode(), 0);
    EXPECT_TRUE(raised.count() == 1 || raised.wait(5000));
    EXPECT_EQ(raised.count(), 1);
}

// The real program started with a saved game while a copy runs: the running copy is asked to
// open it, by its absolute name (from the launcher's folder when it names one).
TEST(SingleInstance, TheRealProgramHandsItsFileToTheRunningCopy) {
    GameFolderForProcess folder;
    QTemporaryDir caller;
    for (const QString& path : {QDir(folder.dir.path()).filePath(QStringLiteral("ici.CL")),
                                QDir(caller.path()).filePath(QStringLiteral("ici.CL"))}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QProcessEnvironment env = GameEnvironment(UniqueKey());
    SingleInstance running(SingleInstance::DefaultKey(env));
    ASSERT_FALSE(running.AnotherCopyRuns());
    QSignalSpy opened(&running, &SingleInstance::OpenRequested);

    const auto start = [&](const QProcessEnvironment& e) {
        QProcess later;
        later.setProcessEnvironment(e);
        later.setWorkingDirectory(folder.dir.path());
        later.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        later.start(QStringLiteral(CL_PROGRAM), {QStringLiteral("ici.CL")});
        EXPECT_TRUE(later.waitForFinished(10000));
        EXPECT_EQ(later.exitCode(), 0);
    };
    start(env);
    ASSERT_TRUE(opened.count() == 1 || opened.wait(5000));
    EXPECT_EQ(opened.at(0).at(0).toString().toStdString(),
              QDir(QDir(folder.dir.path()).canonicalPath()).filePath(QStringLiteral("ici.CL")).toStdString());

    env.insert(QStringLiteral("CORBELUNE_CALLER_DIR"), caller.path());
    start(env);
    ASSERT_TRUE(opened.count() == 2 || opened.wait(5000));
    EXPECT_EQ(opened.at(1).at(0).toString().toStdString(),
              QDir(caller.path()).filePath(QStringLiteral("ici.CL")).toStdString());
}

TEST(SingleInstance, TheRealProgramOnAnotherDisplayRunsItsOwnGame) {
    GameFolderForProcess folder;
    const QString key = UniqueKey();
    GameProcess first(folder.dir.path(), GameEnvironment(key, QStringLiteral(":91")));
    ASSERT_TRUE(first.process.waitForStarted(5000)) << first.process.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Listens(first.key); }, 20000));
    QSignalSpy firstEnded(&first.process, &QProcess::finished);

    // The same user on another display: no hand-over, a copy of its own that
    // serves its own session, and it never ends by itself.
    GameProcess second(folder.dir.path(), GameEnvironment(key, QStringLiteral(":92")));
    ASSERT_TRUE(second.process.waitForStarted(5000)) << second.process.errorString().toStdString();
    EXPECT_NE(second.key.toStdString(), first.key.toStdString());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Listens(second.key) || second.process.state() == QProcess::NotRunning; },
        20000));
    QTest::qWait(200);
    EXPECT_EQ(second.process.state(), QProcess::Running);
    EXPECT_EQ(first.process.state(), QProcess::Running);
    EXPECT_EQ(firstEnded.count(), 0);
}

// The session part of the name: what tells two graphical sessions of one user
// apart, and what is the same session written two ways.
TEST(SingleInstance, TheNameFollowsTheGraphicalSession) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> vars;
        const char* part;
    };
    const std::vector<Case> cases = {
        {{{"DISPLAY", ":0"}}, "_0"},
        {{{"DISPLAY", ":0.0"}}, "_0"},  // the same display, its screen named
        {{{"DISPLAY", ":1"}}, "_1"},
        {{{"DISPLAY", "localhost:10.0"}}, "localhost_10"},
        {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-1"}}, "wayland-1"},
        {{{"WAYLAND_DISPLAY", "/run/user/1000/wayland-0"}}, "_run_user_1000_wayland-0"},
        {{{"DISPLAY", ":0"}, {"XDG_SESSION_ID", "c2"}}, "_0"},
        {{{"XDG_SESSION_ID", "c2"}}, "c2"},
        {{}, "nodisplay"},
    };
    for (const Case& c : cases) {
        QProcessEnvironment env;
        for (const auto& [name, value] : c.vars)
            env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        env.insert(QStringLiteral("CORBELUNE_INSTANCE"), QStringLiteral("corbelune-test"));
        SCOPED_TRACE(env.toStringList().join(u' ').toStdString());
        EXPECT_EQ(SingleInstance::SessionPart(env).toStdString(), c.part);
        EXPECT_EQ(SingleInstance::DefaultKey(env).toStdString(),
                  std::string("corbelune-test-") + c.part);
    }

    // A long socket path still leaves a name that fits a socket and a file.
    QProcessEnvironment env;
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString(200, u'w'));
    const QString key = SingleInstance::DefaultKey(env);
    EXPECT_LE(key.size(), 80);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(key).hasMatch())
        << key.toStdString();
    QProcessEnvironment other = env;
    other.insert(QStringLiteral("WAYLAND_DISPLAY"), QString(200, u'x'));
    EXPECT_NE(SingleInstance::DefaultKey(other).toStdString(), key.toStdString());
}
