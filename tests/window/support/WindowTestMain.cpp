// The window tests run inside a QApplication set up as the program sets it up
// (font, French translations), on the platform the test's environment names.
#include <gtest/gtest.h>

#include <QApplication>

#include "window/AppSetup.h"

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
