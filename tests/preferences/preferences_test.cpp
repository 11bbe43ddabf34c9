#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "preferences/Preferences.h"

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

}  // namespace
