#include "preferences/Preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "settings/support/SpecialFiles.h"  // and <sys/stat.h>

namespace {

QString Write(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("corbelune/corbelune.conf"));
    QDir().mkpath(dir.filePath(QStringLiteral("corbelune")));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

TEST(Preferences, RoundTripThroughTheFileMakingItsFolder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new/corbelune/corbelune.conf"));
    EXPECT_EQ(LoadPreferences(path), UserPreferences{});
    UserPreferences chosen;
    chosen.Deck = QStringLiteral("guyenne-classic");
    chosen.ScaleTable = false;
    chosen.Animations = false;
    chosen.FullScreen = true;
    chosen.WindowGeometry = QRect(-40, 25, 900, 650);
    chosen.Maximised = false;
    ASSERT_TRUE(SavePreferences(chosen, path));
    EXPECT_EQ(LoadPreferences(path), chosen);
    // A geometry no longer kept leaves the file.
    chosen.WindowGeometry = QRect();
    ASSERT_TRUE(SavePreferences(chosen, path));
    EXPECT_EQ(LoadPreferences(path), chosen);
}

TEST(Preferences, FollowsTheXdgConfigFolder) {
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(PreferencesPath(), dir.filePath(QStringLiteral("corbelune/corbelune.conf")));
}

// What a damaged or hand-edited file holds badly falls back to the default, one key at a time.
TEST(Preferences, BadValuesFallBackOneByOne) {
    struct Case {
        const char* text;
        QString deck;
        bool scale, animations;
    };
    const QString standard = UserPreferences{}.Deck;
    const Case cases[] = {
        {"[Table]\nDeck=paris\nScaleTable=false\n", QStringLiteral("paris"), false, true},
        {"[Table]\nDeck=../../etc/passwd\nAnimations=0\n", standard, true, false},
        {"[Table]\nDeck=/usr/share/x\nScaleTable=maybe\n", standard, true, true},
        {"[Table]\nDeck=\nAnimations=1\n", standard, true, true},
        {"\x01\x02garbage\xff\n=\n[", standard, true, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const UserPreferences read = LoadPreferences(Write(dir, c.text));
        EXPECT_EQ(read.Deck, c.deck) << c.text;
        EXPECT_EQ(read.ScaleTable, c.scale) << c.text;
        EXPECT_EQ(read.Animations, c.animations) << c.text;
    }
}

// A window geometry is a rectangle a screen can hold; anything else is no geometry.
TEST(Preferences, AWindowGeometryThatNoWindowHadIsDropped) {
    struct Case {
        const char* text;
        QRect geometry;
        bool maximised;
    };
    const Case cases[] = {
        {"[Window]\nGeometry=@Rect(130 90 900 650)\nMaximized=false\n", QRect(130, 90, 900, 650),
         false},
        {"[Window]\nGeometry=@Rect(-1900 0 900 650)\n", QRect(-1900, 0, 900, 650), true},
        {"[Window]\nGeometry=@Rect(10 10 0 650)\nMaximized=no\n", QRect(), true},
        {"[Window]\nGeometry=@Rect(10 10 -900 650)\n", QRect(), true},
        {"[Window]\nGeometry=@Rect(10 10 900000 650)\n", QRect(), true},
        {"[Window]\nGeometry=@Rect(-2000000 10 900 650)\n", QRect(), true},
        {"[Window]\nGeometry=130, 90, 900, 650\n", QRect(), true},
        {"[Window]\nGeometry=@Rect(garbage)\n", QRect(), true},
        {"[Window]\nGeometry=@Point(130 90)\n", QRect(), true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const UserPreferences read = LoadPreferences(Write(dir, c.text));
        EXPECT_EQ(read.WindowGeometry, c.geometry) << c.text;
        EXPECT_EQ(read.Maximised, c.maximised) << c.text;
    }
}

TEST(Preferences, AnUnwritableFolderIsReportedNotHidden) {
    EXPECT_FALSE(SavePreferences(UserPreferences{}, QString()));
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path under a plain file can never be made.
    EXPECT_FALSE(SavePreferences(UserPreferences{}, dir.filePath(QStringLiteral("file/corbelune.conf"))));
}

// A fifo or a device in the file's place is no preferences file: the defaults, and neither
// holds the start-up (QSettings would wait on a fifo for a writer).
TEST(Preferences, ASpecialFileInPlaceOfTheFileGivesTheDefaults) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("corbelune.conf"));
    const std::string name = QFile::encodeName(path).toStdString();
    for (const auto& [what, make] : SpecialFilesAt(name)) {
        SCOPED_TRACE(what);
        QFile::remove(path);
        ASSERT_TRUE(make());
        const auto loaded = ReadFifoWithWatchdog(name, [&] { return LoadPreferences(path); });
        EXPECT_FALSE(loaded.Blocked);
        EXPECT_EQ(loaded.Result, UserPreferences{});
    }
}

// The write reads the file before it replaces it: a fifo there fails the write at once and
// stays. (Only a fifo: a write that went through a link to a device would replace the device.)
TEST(Preferences, AFifoInPlaceOfTheFileFailsTheWriteWithoutWaiting) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("corbelune.conf"));
    const std::string name = QFile::encodeName(path).toStdString();
    ASSERT_TRUE(MakeFifo(name));
    UserPreferences chosen;
    chosen.ScaleTable = false;
    const auto saved = ReadFifoWithWatchdog(name, [&] { return SavePreferences(chosen, path); });
    EXPECT_FALSE(saved.Blocked);
    EXPECT_FALSE(saved.Result);
    struct stat info {};
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Qt's settings decode a value written "@Variant(...)" into a stored type: recursively, one
// stack frame per nested list, and trusting the lengths it claims. The file's values are read
// as text only, and saving writes the file anew without reading what it held.
QByteArray NestedLists(int depth) {
    QByteArray text = "@Variant(";
    for (int i = 0; i < depth; ++i) text += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    return text + "\\0\\0\\0\\x2\\0\\0\\0\\x5)";
}

TEST(Preferences, StoredTypesAreNeverDecoded) {
    struct Case {
        const char* what;
        QByteArray text;
    };
    const Case cases[] = {
        // A string list of "paris": decoded, it would be a plain deck name.
        {"a stored string list",
         "[Table]\nDeck=@Variant(\\0\\0\\0\\v\\0\\0\\0\\x1\\0\\0\\0\\n\\0p\\0\\x61"
         "\\0r\\0i\\0s)\n"},
        {"the same with its @ escaped",
         "[Table]\nDeck=\\x40Variant(\\0\\0\\0\\v\\0\\0\\0\\x1\\0\\0\\0\\n\\0p\\0\\x61"
         "\\0r\\0i\\0s)\n"},
        {"a string claiming gigabytes",
         "[Table]\nDeck=@Variant(\\0\\0\\0\\n\\x7f\\xff\\xff\\xfe)\n"},
        {"lists nested a hundred thousand deep", "[Table]\nDeck=" + NestedLists(100000) + "\n"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        EXPECT_EQ(LoadPreferences(Write(dir, c.text)), UserPreferences{}) << c.what;
    }
}

TEST(Preferences, SavingWritesTheFileAnew) {
    QTemporaryDir dir;
    const QString path = Write(dir, "[Table]\nScaleTable=false\nOther=" + NestedLists(100000) +
                                        "\n[Window]\nFullScreen=true\n");
    UserPreferences chosen;
    chosen.Animations = false;
    ASSERT_TRUE(SavePreferences(chosen, path));
    EXPECT_EQ(LoadPreferences(path), chosen);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              "[Table]\nAnimations=false\nDeck=ancient_french\nScaleTable=true\n\n"
              "[Window]\nFullScreen=false\nMaximized=true\n");
}

// The folder of the last saved game reads back as written whatever its name holds; one that is
// not absolute is not a folder to start in.
TEST(Preferences, TheGameFolderReadsBackAsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("corbelune.conf"));
    const QString kept[] = {
        QStringLiteral("/home/joueur/Mes parties"),
        QStringLiteral("/tmp/ends with spaces  "),
        QStringLiteral("/a=b;c\nd[e]#f%41"),
        QString::fromUtf8("/home/joueur/Partie sauvegardée/été"),
    };
    for (const QString& folder : kept) {
        UserPreferences chosen;
        chosen.GameFolder = folder;
        ASSERT_TRUE(SavePreferences(chosen, path));
        EXPECT_EQ(LoadPreferences(path).GameFolder, folder) << folder.toStdString();
        EXPECT_EQ(LoadPreferences(path), chosen);
    }
    for (const char* text : {"[Files]\nGameFolder=relative/folder\n", "[Files]\nGameFolder=\n",
                             "[Files]\nGameFolder=%2Fa%00b\n"})
        EXPECT_EQ(LoadPreferences(Write(dir, text)).GameFolder, QString()) << text;
    EXPECT_EQ(LoadPreferences(Write(dir, "[Files]\nGameFolder=/plain/folder\n")).GameFolder,
              QStringLiteral("/plain/folder"));
}

// A file far larger than any the game writes is not read, and its defaults stand.
TEST(Preferences, AHugeFileIsNotRead) {
    QTemporaryDir dir;
    EXPECT_EQ(LoadPreferences(
                  Write(dir, "[Table]\nScaleTable=false\n" + QByteArray(64 * 1024, ';') + "\n")),
              UserPreferences{});
}

// A pipe in the file's place would block the start until someone wrote to it: only a plain
// file is read. It is tried in a child process, which an alarm ends if it blocks.
TEST(Preferences, APipeInTheFilesPlaceIsNotOpened) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.conf"));
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(60);
        ::_exit(LoadPreferences(pipe) == UserPreferences{} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

}  // namespace
