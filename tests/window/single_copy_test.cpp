// One running copy per user: a later start brings the running window up and
// ends without a window of its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <cstdio>

#include "window/SingleInstance.h"

namespace {

QString UniqueKey() {
    return QStringLiteral("corbelune-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// The real program, started in a folder holding the data files, offscreen.
class GameProcess {
public:
    GameProcess(const QString& folder, const QString& key) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORBELUNE_INSTANCE"), key);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(CL_PROGRAM), {});
    }
    ~GameProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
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
    GameProcess first(folder.dir.path(), key);
    ASSERT_TRUE(first.process.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Listens(key); }, 20000));

    GameProcess second(folder.dir.path(), key);
    ASSERT_TRUE(second.process.waitForFinished(10000));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    // The first copy goes on; a copy with a window never ends by itself.
    QTest::qWait(200);
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST(SingleInstance, TheRealProgramAsksTheRunningCopyToComeForward) {
    GameFolderForProcess folder;
    const QString key = UniqueKey();
    SingleInstance running(key);
    ASSERT_FALSE(running.AnotherCopyRuns());
    QSignalSpy raised(&running, &SingleInstance::RaiseRequested);

    GameProcess later(folder.dir.path(), key);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return later.process.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(later.process.exitCode(), 0);
    EXPECT_TRUE(raised.count() == 1 || raised.wait(5000));
    EXPECT_EQ(raised.count(), 1);
}
