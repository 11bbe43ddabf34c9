// The window tests run inside a QApplication set up as the program sets it up
// (font, French translations), on the platform the test's environment names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "window/AppSetup.h"

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The player's own preferences are never read nor written by a test: the config
    // folder is a fresh one for each program.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    SetUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
