// The test programs of this folder run their GoogleTest cases inside a
// QApplication, with the font the windows were laid out for when it is there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The player's own preferences are never read nor written by a test: the config
    // folder is a fresh one for each program.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QString sansSerif = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
    if (QFile::exists(sansSerif) && QFontDatabase::addApplicationFont(sansSerif) >= 0) {
        QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    } else {
        QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
