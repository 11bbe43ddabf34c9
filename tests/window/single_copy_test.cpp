// One running copy per user and graphical session: a later start on the same
// display brings the running window up and ends without a window of its own.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "savedgame/SavedGame_CL.h"
#include "window/AppSetup.h"
#include "window/CopyRequests.h"
#include "window/PrivateFolder.h"
#include "window/SingleInstance.h"
#include "window/support/CommandsDriver.h"
#include "window/support/WindowFixture.h"

namespace {

// The copies this program makes and starts meet in a private folder of their own, gone
// with it, whatever the files of killed copies they leave.
struct OwnRuntimeFolder {
    OwnRuntimeFolder() {
        if (qEnvironmentVariableIsSet("CL_HOLD_LOCK")) return;  // a helper child
        folder = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
    }
    std::unique_ptr<QTemporaryDir> folder;
} const kOwnRuntimeFolder;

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
        : key(SingleInstance::DefaultKey(env)), socket(SingleInstance::SocketPathFor(key, env)) {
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
    const QString key;     // the name the program listens on
    const QString socket;  // and its socket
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

// The address of a socket file, as the program makes it.
socklen_t AddressOf(const QString& path, sockaddr_un& address) {
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()) + 1);
}

// The socket of key where the program, started with this test's environment, puts it.
QString SocketOf(const QString& key) {
    return SingleInstance::SocketPathFor(key, QProcessEnvironment::systemEnvironment());
}

// A client that writes to the socket by hand, whatever and whenever the test says.
class RawClient {
public:
    explicit RawClient(const QString& path)
        : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address;
        const socklen_t length = AddressOf(path, address);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    }
    ~RawClient() { Close(); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    bool Connected() const { return connected_; }
    bool Send(const QByteArray& bytes) {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t sent =
                ::send(fd_, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) return false;
            done += sent;
        }
        return true;
    }
    // Whether the listener closed its end, looked at without waiting.
    bool ClosedByPeer() const {
        char byte;
        const ssize_t got = ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool connected_ = false;
};

// Whether a copy listens on the socket, without asking it anything.
bool Listens(const QString& path) { return RawClient(path).Connected(); }

// A copy listening on a key of its own, with its signals recorded.
struct Listener {
    Listener() : key(UniqueKey()), instance(key) {}
    QString Socket() const { return instance.SocketPath(); }
    const QString key;
    SingleInstance instance;
    QSignalSpy raised{&instance, &SingleInstance::RaiseRequested};
    QSignalSpy opened{&instance, &SingleInstance::OpenRequested};
};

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

namespace {

// A process of the test's own program that holds a start-up lock until it is killed.
class LockHolder {
public:
    explicit LockHolder(const QString& path) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CL_HOLD_LOCK"), path);
        process_.setProcessEnvironment(env);
        process_.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=SingleInstanceHelper.HoldTheLockUntilKilled")});
        QByteArray said;
        locked_ =
            QTest::qWaitFor(
                [&] {
                    process_.waitForReadyRead(50);
                    said += process_.readAllStandardOutput();
                    return said.contains("locked") || process_.state() == QProcess::NotRunning;
                },
                20000) &&
            said.contains("locked");
    }
    ~LockHolder() { Kill(); }
    bool Locked() const { return locked_; }
    // As a crash: the lock file stays.
    void Kill() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    bool locked_ = false;
};

}  // namespace

TEST(SingleInstance, AStaleLockLeftByACrashedCopyDoesNotBlockTheStart) {
    const QString key = UniqueKey();
    const QString lockPath = QFileInfo(SocketOf(key)).dir().filePath(key + QStringLiteral(".lock"));
    LockHolder crashed(lockPath);
    ASSERT_TRUE(crashed.Locked());
    crashed.Kill();
    ASSERT_TRUE(QFile::exists(lockPath));  // left behind

    SingleInstance instance(key);
    instance.SetLockTimeout(30000);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(instance.AnotherCopyRuns());
    EXPECT_TRUE(instance.Listening());
    EXPECT_LT(clock.elapsed(), 15000);  // well below the lock's wait: taken over at once
}

// Whatever another user (or a crash) made beforehand where a copy might look neither
// delays the start nor takes the service: the lock and the socket go to a folder of this
// user alone, the session's own when it is one, else one the program makes and checks, and
// a socket file that nobody listens on is replaced.
TEST(SingleInstance, WhatOthersMadeBeforehandNeitherDelaysTheStartNorTakesTheService) {
    enum class Lands { Runtime, Shared, Cache };
    struct Scratch {
        QTemporaryDir root;
        QString Path(const QString& name) const { return QDir(root.path()).filePath(name); }
        QString run = Path(QStringLiteral("run")), tmp = Path(QStringLiteral("tmp")),
                cache = Path(QStringLiteral("cache")),
                shared = QDir(tmp).filePath(QStringLiteral("corbelune-%1").arg(::geteuid()));
        std::vector<std::unique_ptr<LockHolder>> holders;
        std::vector<int> sockets;
        bool runtimeSet = true;
        Scratch() {
            // A shared temporary folder as the system's: everyone may make names in it.
            EXPECT_TRUE(QDir().mkpath(tmp));
            EXPECT_EQ(::chmod(QFile::encodeName(tmp).constData(), 01777), 0);
        }
        ~Scratch() {
            for (int fd : sockets) ::close(fd);
        }
        void Hold(const QString& lock) {
            holders.push_back(std::make_unique<LockHolder>(lock));
            EXPECT_TRUE(holders.back()->Locked());
        }
        // A socket bound at path, listening or not, that never accepts.
        void Bind(const sockaddr_un& address, socklen_t length, bool listening) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), length), 0);
            if (listening) {
                EXPECT_EQ(::listen(fd, 8), 0);
            }
            sockets.push_back(fd);
        }
        void Folder(const QString& path, QFile::Permissions rights) {
            EXPECT_TRUE(QDir().mkpath(path));
            EXPECT_TRUE(QFile::setPermissions(path, rights));
        }
    };
    const QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions kOpen = QFile::Permissions(0x7777);  // every right of everyone
    const auto lockIn = [](const QString& folder, const QString& key) {
        return QDir(folder).filePath(key + QStringLiteral(".lock"));
    };
    const auto touch = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    };
    struct Case {
        const char* name;
        std::function<void(Scratch&, const QString& key)> prepare;
        Lands lands;
        bool rootOnly = false;
    };
    const std::vector<Case> cases = {
        {"a live lock on the shared temporary folder's name of old",
         [&](Scratch& s, const QString& key) {
             s.runtimeSet = false;
             s.Hold(lockIn(s.tmp, key));
         },
         Lands::Shared},
        {"the abstract socket name of old taken",
         [&](Scratch& s, const QString& key) {
             s.runtimeSet = false;
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray name = key.toUtf8();
             std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
             s.Bind(address, socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size())),
                    true);
         },
         Lands::Shared},
        {"a session folder others may write in, a live lock and a file inside",
         [&](Scratch& s, const QString& key) {
             s.Folder(s.run, kOpen);
             s.Hold(lockIn(s.run, key));
             touch(QDir(s.run).filePath(key + QStringLiteral(".socket")));
         },
         Lands::Shared},
        {"a session folder that is a link",
         [&](Scratch& s, const QString& key) {
             const QString target = s.Path(QStringLiteral("ailleurs"));
             s.Folder(target, kPrivate);
             s.Hold(lockIn(target, key));
             EXPECT_TRUE(QFile::link(target, s.run));
         },
         Lands::Shared},
        {"the shared folder's name a link",
         [&](Scratch& s, const QString& key) {
             s.runtimeSet = false;
             const QString target = s.Path(QStringLiteral("ailleurs"));
             s.Folder(target, kPrivate);
             s.Hold(lockIn(target, key));
             EXPECT_TRUE(QFile::link(target, s.shared));
         },
         Lands::Cache},
        {"the shared folder open to others, a live lock inside",
         [&](Scratch& s, const QString& key) {
             s.runtimeSet = false;
             s.Folder(s.shared, kOpen);
             s.Hold(lockIn(s.shared, key));
         },
         Lands::Cache},
        {"a file in the shared folder's place",
         [&](Scratch& s, const QString&) {
             s.runtimeSet = false;
             touch(s.shared);
         },
         Lands::Cache},
        {"the shared folder another user's, a live lock inside",
         [&](Scratch& s, const QString& key) {
             s.runtimeSet = false;
             s.Folder(s.shared, kPrivate);
             s.Hold(lockIn(s.shared, key));
             EXPECT_EQ(::chown(QFile::encodeName(s.shared).constData(), 65534, 65534), 0);
         },
         Lands::Cache, true},
        {"the session folder another user's",
         [&](Scratch& s, const QString& key) {
             s.Folder(s.run, kPrivate);
             s.Hold(lockIn(s.run, key));
             EXPECT_EQ(::chown(QFile::encodeName(s.run).constData(), 65534, 65534), 0);
         },
         Lands::Shared, true},
        {"a socket left by a copy that crashed",
         [&](Scratch& s, const QString& key) {
             s.Folder(s.run, kPrivate);
             sockaddr_un address;
             const socklen_t length =
                 AddressOf(QDir(s.run).filePath(key + QStringLiteral(".socket")), address);
             s.Bind(address, length, false);  // its file stays, nobody listens
         },
         Lands::Runtime},
        {"a plain file in the socket's place",
         [&](Scratch& s, const QString& key) {
             s.Folder(s.run, kPrivate);
             touch(QDir(s.run).filePath(key + QStringLiteral(".socket")));
         },
         Lands::Runtime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && ::geteuid() != 0) continue;  // only root can give a folder away
        const QString key = UniqueKey();
        Scratch scratch;
        c.prepare(scratch, key);
        QProcessEnvironment env;
        if (scratch.runtimeSet) env.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.run);
        env.insert(QStringLiteral("TMPDIR"), scratch.tmp);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), scratch.cache);

        SingleInstance first(key, env);
        first.SetLockTimeout(20000);
        QSignalSpy opened(&first, &SingleInstance::OpenRequested);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(first.AnotherCopyRuns());
        EXPECT_LT(clock.elapsed(), 10000);  // a held lock would have held it 20 s
        ASSERT_TRUE(first.Listening());
        const QString folder = QFileInfo(first.SocketPath()).path();
        EXPECT_TRUE(IsPrivateFolder(folder, ::geteuid())) << folder.toStdString();
        switch (c.lands) {
            case Lands::Runtime:
                EXPECT_EQ(folder.toStdString(), scratch.run.toStdString());
                break;
            case Lands::Shared:
                EXPECT_EQ(folder.toStdString(), scratch.shared.toStdString());
                break;
            case Lands::Cache:
                EXPECT_EQ(QFileInfo(folder).path().toStdString(), scratch.cache.toStdString());
                break;
        }
        EXPECT_EQ(first.SocketPath().toStdString(),
                  SingleInstance::SocketPathFor(key, env).toStdString());

        SingleInstance later(key, env);
        later.SetLockTimeout(20000);
        EXPECT_TRUE(later.AnotherCopyRuns(QStringLiteral("/tmp/partie.CL")));
        EXPECT_TRUE(opened.count() == 1 || opened.wait(5000));
    }
}

TEST(SingleInstance, TheRealProgramStartedTwiceKeepsOneWindow) {
    GameFolderForProcess folder;
    const QString key = UniqueKey();
    GameProcess first(folder.dir.path(), GameEnvironment(key));
    ASSERT_TRUE(first.process.waitForStarted(5000)) << first.process.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Listens(first.socket); }, 20000));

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return Listens(first.socket); }, 20000));
    QSignalSpy firstEnded(&first.process, &QProcess::finished);

    // The same user on another display: no hand-over, a copy of its own that
    // serves its own session, and it never ends by itself.
    GameProcess second(folder.dir.path(), GameEnvironment(key, QStringLiteral(":92")));
    ASSERT_TRUE(second.process.waitForStarted(5000)) << second.process.errorString().toStdString();
    EXPECT_NE(second.key.toStdString(), first.key.toStdString());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Listens(second.socket) || second.process.state() == QProcess::NotRunning; },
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

// An abstract socket lets anyone on the machine connect: a line from a program of
// another user is not heard, and its connection is closed at once.
TEST(SingleInstance, ALineFromAnotherUserIsNotHeard) {
    Listener first;
    first.instance.SetTrustedUid(::getuid() + 1);  // this test's own programs play the stranger
    first.instance.SetSilenceTimeout(60000);       // closed for its user, not for its silence
    ASSERT_FALSE(first.instance.AnotherCopyRuns());
    ASSERT_TRUE(first.instance.Listening());

    RawClient stranger(first.Socket());
    ASSERT_TRUE(stranger.Connected());
    stranger.Send("raise\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return stranger.ClosedByPeer(); }, 5000));
    SingleInstance later(first.key);
    EXPECT_TRUE(later.AnotherCopyRuns(QStringLiteral("/tmp/partie.CL")));  // it trusts the listener
    QTest::qWait(200);
    EXPECT_EQ(first.raised.count(), 0);
    EXPECT_EQ(first.opened.count(), 0);

    // The same line from a trusted user is heard: the check, not the client, refused it.
    first.instance.SetTrustedUid(::getuid());
    RawClient own(first.Socket());
    own.Send("raise\n");
    EXPECT_TRUE(first.raised.wait(5000));
}

// A listener of another user on the name (where only root could put one) is no copy of
// ours: the later copy tells it nothing (not even the file name) and takes the name back.
TEST(SingleInstance, AListenerOfAnotherUserIsToldNothing) {
    const QString key = UniqueKey();
    sockaddr_un address;
    const socklen_t length = AddressOf(SocketOf(key), address);
    const int squatter = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(squatter, reinterpret_cast<const sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(squatter, 8), 0);

    SingleInstance later(key);
    later.SetTrustedUid(::getuid() + 1);
    EXPECT_FALSE(later.AnotherCopyRuns(QStringLiteral("/home/joueur/secret.CL")));
    EXPECT_TRUE(later.Listening());
    EXPECT_TRUE(Listens(later.SocketPath()));

    // It did connect, and closed without a byte.
    int connections = 0;
    for (int fd; (fd = ::accept(squatter, nullptr, nullptr)) >= 0; ++connections) {
        char buffer[256];
        EXPECT_EQ(::recv(fd, buffer, sizeof buffer, 0), 0);
        ::close(fd);
    }
    EXPECT_GE(connections, 1);
    ::close(squatter);
}

// A program that really is another user (root only) can neither reach the socket of a
// running copy nor put one of its own in its place.
TEST(SingleInstance, AProgramOfAnotherRealUserCannotReachTheSocket) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can start a program as another user";
    constexpr uid_t kNobody = 65534;
    Listener first;
    ASSERT_FALSE(first.instance.AnotherCopyRuns());
    sockaddr_un address;
    const socklen_t length = AddressOf(first.Socket(), address);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls: no allocation after a fork in a program with threads.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(10);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) ::_exit(11);
        if (errno != EACCES) ::_exit(12);
        if (::unlink(address.sun_path) == 0 || errno != EACCES) ::_exit(13);
        const int squatter = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(squatter, reinterpret_cast<const sockaddr*>(&address), length) == 0) ::_exit(14);
        ::_exit(errno == EACCES ? 0 : 15);
    }
    int status = -1;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 20000));
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    SingleInstance later(first.key);
    EXPECT_TRUE(later.AnotherCopyRuns());
    EXPECT_TRUE(first.raised.count() == 1 || first.raised.wait(5000));
}

// A client that connects and says nothing, or says it a little at a time, never
// holds the listener up; one that stays silent is closed after a while, and past
// the limit of open connections the next one waits for a place.
TEST(SingleInstance, SlowAndSilentClientsDoNotHoldTheListenerUp) {
    Listener first;
    first.instance.SetSilenceTimeout(60000);
    ASSERT_FALSE(first.instance.AnotherCopyRuns());

    RawClient silent(first.Socket());
    ASSERT_TRUE(silent.Connected());
    QTest::qWait(50);
    SingleInstance later(first.key);
    EXPECT_TRUE(later.AnotherCopyRuns(QStringLiteral("/tmp/b.CL")));
    ASSERT_TRUE(first.opened.count() == 1 || first.opened.wait(5000));
    EXPECT_EQ(first.opened.at(0).at(0).toString().toStdString(), "/tmp/b.CL");

    // A line in pieces, the listener reading each as it comes.
    const std::vector<std::vector<QByteArray>> pieces = {
        {"ra", "ise\n"},
        {"open /tmp/par", "tie%20", "un.CL\n"},
        {"open /tmp/", QByteArray(3000, 'x'), QByteArray(3000, 'y') + ".CL\n"},
    };
    for (const std::vector<QByteArray>& line : pieces) {
        SCOPED_TRACE(line.front().toStdString());
        const int opened = int(first.opened.count());
        first.raised.clear();
        RawClient slow(first.Socket());
        for (const QByteArray& piece : line) {
            ASSERT_TRUE(slow.Send(piece));
            QTest::qWait(30);
        }
        ASSERT_TRUE(first.raised.count() == 1 || first.raised.wait(5000));
        if (line.front().startsWith("open")) {
            ASSERT_TRUE(first.opened.count() == opened + 1 || first.opened.wait(5000));
            QByteArray name;
            for (const QByteArray& piece : line) name += piece;
            name = QByteArray::fromPercentEncoding(name.mid(5).chopped(1));
            EXPECT_EQ(first.opened.last().at(0).toString().toStdString(), name.toStdString());
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return slow.ClosedByPeer(); }, 5000));
    }
    EXPECT_FALSE(silent.ClosedByPeer());  // its time is not up

    // As many silent clients as the listener reads at once: a further line waits,
    // and is read when one of them goes.
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 1; i < SingleInstance::kMaxConnections; ++i) {  // `silent` is one
        crowd.push_back(std::make_unique<RawClient>(first.Socket()));
        QTest::qWait(10);
    }
    first.raised.clear();
    RawClient waiting(first.Socket());
    ASSERT_TRUE(waiting.Send("raise\n"));
    QTest::qWait(300);
    EXPECT_EQ(first.raised.count(), 0);
    silent.Close();
    EXPECT_TRUE(first.raised.wait(5000));

    // A silent client is closed when its time is up.
    first.instance.SetSilenceTimeout(200);
    RawClient idle(first.Socket());
    EXPECT_TRUE(QTest::qWaitFor([&] { return idle.ClosedByPeer(); }, 10000));
}

// The longest line is read; a longer one, with or without its end, is refused
// and its connection closed.
TEST(SingleInstance, ALineLongerThanTheLimitIsRefused) {
    Listener first;
    first.instance.SetSilenceTimeout(60000);
    ASSERT_FALSE(first.instance.AnotherCopyRuns());
    const QByteArray prefix = "open /";
    const auto line = [&](int size) {  // an open message of `size` bytes, its end included
        return prefix + QByteArray(size - prefix.size() - 1, 'a') + '\n';
    };
    struct Case {
        QByteArray bytes;
        bool heard;
    };
    const std::vector<Case> cases = {
        {line(SingleInstance::kMaxMessage), true},
        {line(SingleInstance::kMaxMessage + 1), false},
        {line(SingleInstance::kMaxMessage + 1).chopped(1), false},  // no end yet
        {QByteArray(4 * SingleInstance::kMaxMessage, 'a'), false},
        {line(SingleInstance::kMaxMessage), true},  // and the listener still serves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        first.opened.clear();
        RawClient client(first.Socket());
        client.Send(c.bytes);
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.ClosedByPeer(); }, 5000));
        QTest::qWait(50);
        EXPECT_EQ(first.opened.count(), c.heard ? 1 : 0);
    }
}

// The client's side: a line longer than the socket holds is written whole, as the
// listener reads it; a listener that goes away in the middle is no copy (an error
// for the client, never a SIGPIPE that would end the program).
TEST(SingleInstance, TheLineIsWrittenWholeAndAListenerThatGoesIsNoCopy) {
    const QString name = QStringLiteral("/") + QString(1 << 20, u'a');
    for (const bool readAll : {true, false}) {
        SCOPED_TRACE(readAll ? "read to the end" : "gone after 1000 bytes");
        const QString key = UniqueKey();
        sockaddr_un address;
        const socklen_t length = AddressOf(SocketOf(key), address);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), length), 0);
        ASSERT_EQ(::listen(listener, 8), 0);
        std::atomic<bool> stop{false};
        std::vector<QByteArray> received;
        std::thread reader([&] {
            while (!stop) {
                pollfd entry{listener, POLLIN, 0};
                if (::poll(&entry, 1, 20) != 1) continue;
                const int fd = ::accept(listener, nullptr, nullptr);
                QByteArray bytes;
                char buffer[4096];
                for (ssize_t got; (readAll || bytes.size() < 1000) &&
                                  (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                    bytes.append(buffer, qsizetype(got));
                ::close(fd);
                received.push_back(bytes);
            }
        });
        SingleInstance later(key);
        const bool runs = later.AnotherCopyRuns(name);
        stop = true;
        reader.join();
        ::close(listener);
        ::unlink(address.sun_path);
        if (readAll) {
            EXPECT_TRUE(runs);
            ASSERT_EQ(received.size(), 1u);
            EXPECT_TRUE(received[0] == SingleInstance::OpenMessage(name));
        } else {
            EXPECT_FALSE(runs);
            EXPECT_FALSE(later.Listening());
            EXPECT_GE(received.size(), 1u);
        }
    }
}

// Requests from other copies come one at a time from the event loop: a receiver that opens a
// box for a request never sees the next one inside it, and what arrives meanwhile waits in a
// short queue, the oldest dropped, so a flood costs a few answers at most.
TEST(SingleInstance, RequestsAreAnsweredOneAtATimeNeverInsideABox) {
    Listener first;
    ASSERT_FALSE(first.instance.AnotherCopyRuns());
    int depth = 0, deepest = 0;
    std::vector<QString> answered;
    std::atomic<bool> sent{false};
    QObject::connect(&first.instance, &SingleInstance::OpenRequested, [&](const QString& name) {
        answered.push_back(name);
        deepest = std::max(deepest, ++depth);
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("test"), name);
        QTimer::singleShot(0, &box, [&] {
            // Closed once the flood is in: each box would otherwise hold the one before it.
            QTimer* const closer = new QTimer(&box);
            QObject::connect(closer, &QTimer::timeout, &box, [&] {
                if (sent) box.done(0);
            });
            closer->start(20);
        });
        box.exec();
        --depth;
    });
    constexpr int kFlood = 40;
    std::thread flood([&] {
        for (int i = 0; i < kFlood; ++i) {
            RawClient client(first.Socket());
            client.Send(SingleInstance::OpenMessage(QStringLiteral("/tmp/%1.CL").arg(i)));
        }
        sent = true;
    });
    // Every line read, then every answer given.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent.load(); }, 30000));
    flood.join();
    QTest::qWait(300);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return depth == 0 && !QApplication::activeModalWidget(); }, 30000));
    QTest::qWait(100);
    EXPECT_EQ(deepest, 1);
    ASSERT_FALSE(answered.empty());
    EXPECT_LE(answered.size(), size_t(1 + SingleInstance::kMaxPending));
    EXPECT_EQ(answered.back().toStdString(),
              QStringLiteral("/tmp/%1.CL").arg(kFlood - 1).toStdString());
}

// A request that comes while any dialog is open waits for it to close (a game loaded behind
// the settings dialog would be changed by it); only the call to come forward goes through.
TEST(SingleInstance, ARequestWaitsForTheOpenDialogToClose) {
    Listener first;
    ASSERT_FALSE(first.instance.AnotherCopyRuns());
    std::vector<std::string> events;
    QObject::connect(&first.instance, &SingleInstance::RaiseRequested,
                     [&] { events.push_back("raise"); });
    QObject::connect(&first.instance, &SingleInstance::OpenRequested,
                     [&](const QString& name) { events.push_back(name.toStdString()); });
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        SingleInstance later(first.key);
        EXPECT_TRUE(later.AnotherCopyRuns(QStringLiteral("/tmp/pendant.CL")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !events.empty(); }, 5000));
        QTest::qWait(200);
        events.push_back("dialog closed");
        dialog.done(0);
    });
    dialog.exec();
    EXPECT_TRUE(QTest::qWaitFor([&] { return events.size() >= 3; }, 5000));
    const std::vector<std::string> expected = {"raise", "dialog closed", "/tmp/pendant.CL"};
    EXPECT_EQ(events, expected);
}

namespace {

// The real window at rest, served by a listener as the program serves other copies.
class OutsideRequestsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        MakeWindow();
        ASSERT_FALSE(listener.instance.AnotherCopyRuns());
        ServeOtherCopies(listener.instance, *Window);
    }
    QString PathOf(const QString& name) const { return QDir(Folder->Path()).filePath(name); }
    std::vector<QMessageBox*> VisibleBoxes() const {
        std::vector<QMessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                boxes.push_back(box);
        return boxes;
    }
    void ExpectAtRest() {
        EXPECT_TRUE(TableAtRest(*Window));
        EXPECT_FALSE(Game.GameOpen);
        EXPECT_EQ(Settings.GameFileName, "Sans_Nom.CL");
        for (const auto& seat : Game.Seats) EXPECT_TRUE(seat.Hand.Empty());
    }
    Listener listener;
};

}  // namespace

// A saved game named on the command line (the window is told directly, as main does) or by
// another copy that does not exist: a box names it, nothing is written and nothing starts.
TEST_F(OutsideRequestsTest, AMissingFileIsNamedNotWrittenAndStartsNothing) {
    QFile::link(PathOf(QStringLiteral("cible absente.CL")), PathOf(QStringLiteral("lien.CL")));
    const QStringList names = {
        PathOf(QStringLiteral("absente.CL")), PathOf(QStringLiteral("nulle part/absente.CL")),
        PathOf(QStringLiteral("lien.CL")),  // a link to nothing
    };
    for (const bool fromAnotherCopy : {false, true}) {
        for (const QString& name : names) {
            SCOPED_TRACE((fromAnotherCopy ? "another copy: " : "command line: ") +
                         name.toStdString());
            ModalCounter modals;  // a box that waits is none of ours: closed and counted
            if (fromAnotherCopy) {
                SingleInstance later(listener.key);
                ASSERT_TRUE(later.AnotherCopyRuns(name));
            } else {
                Window->OpenGameFile(name);
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return !VisibleBoxes().empty(); }, 5000));
            QTest::qWait(50);
            EXPECT_EQ(modals.Count, 0) << modals.LastTitle.toStdString();
            const std::vector<QMessageBox*> boxes = VisibleBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0]->text().toStdString(),
                      QStringLiteral("Le fichier %1 est introuvable.").arg(name).toStdString());
            EXPECT_EQ(boxes[0]->windowTitle().toStdString(), kApplicationTitle);
            EXPECT_FALSE(QFileInfo::exists(name));
            EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("cible absente.CL"))));
            EXPECT_TRUE(QFileInfo(PathOf(QStringLiteral("lien.CL"))).isSymLink());
            ExpectAtRest();
            boxes[0]->close();
        }
    }
}

// The fault behind a crash: at rest, every refused file was answered by a box whose own loop
// read the next request, one box inside the other until the stack ran out. A flood now finds
// one box, which tells of the last file refused.
TEST_F(OutsideRequestsTest, AFloodOfRefusedFilesIsAnsweredByOneBox) {
    const QString bad = PathOf(QStringLiteral("abimée.CL"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pas une partie");
    }
    std::atomic<bool> sent{false};
    size_t mostBoxes = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        mostBoxes = std::max(mostBoxes, VisibleBoxes().size());
        // Boxes stacked by the fault are closed once the flood is in, so that the test ends.
        if (sent)
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->done(0);
    });
    watch.start(2);
    constexpr int kFlood = 30;
    std::thread flood([&] {
        for (int i = 0; i < kFlood; ++i) {
            RawClient client(listener.Socket());
            client.Send(SingleInstance::OpenMessage(bad));
        }
        sent = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent.load(); }, 30000));
    flood.join();
    QTest::qWait(300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 30000));
    QTest::qWait(100);
    watch.stop();
    EXPECT_EQ(mostBoxes, 1u);
    const std::vector<QMessageBox*> boxes = VisibleBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->text().toStdString(), InvalidGameMessage(bad.toStdString()));
    ExpectAtRest();
    boxes[0]->close();
}
