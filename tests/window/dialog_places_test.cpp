// Where the secondary windows of the game appear and which hints they carry.
#include <QDialog>
#include <QScreen>
#include <QTest>

#include "dialogs/DialogLook.h"
#include "window/HelpWindow.h"
#include "window/support/WindowFixture.h"

namespace {

// The card panel's rectangle in the coordinates of the window.
QRect CardPanelRect(TForm_CL& window) {
    const QWidget* cards = window.findChild<QWidget*>(QStringLiteral("CardPanel"));
    if (!cards) return {};
    return QRect(cards->mapTo(&window, QPoint()), cards->size());
}

}  // namespace

// The gains panel stays clear of the cards it counts and inside the window.
TEST_F(WindowTest, TheGainsPanelLeavesTheCardPanelInSight) {
    MakeWindow();
    QWidget* gains = Find("AttribForm");
    ASSERT_NE(gains, nullptr);
    gains->show();
    QCoreApplication::processEvents();
    const QRect cards = CardPanelRect(*Window);
    ASSERT_FALSE(cards.isEmpty());
    EXPECT_FALSE(gains->geometry().intersects(cards)) << "gains " << gains->geometry().x() << ","
                                                      << gains->geometry().y() << " cards "
                                                      << cards.x() << "," << cards.y();
    EXPECT_TRUE(Window->rect().contains(gains->geometry()));
}

// The help window is kept above the game and has no minimise or maximise button; it can
// be resized for reading.
TEST_F(WindowTest, TheHelpWindowIsADialogOfTheGame) {
    MakeWindow();
    THelpWindow help(Window.get());
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    const Qt::WindowFlags flags = help.windowFlags();
    EXPECT_EQ(help.parentWidget(), Window.get());
    EXPECT_EQ(help.windowType(), Qt::Dialog);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_NE(help.minimumSize(), help.maximumSize());
}

// The help window's frame, title bar included, is put on the screen's available area.
TEST(HelpWindowPlace, TheFrameLiesInsideTheAvailableArea) {
    struct Case {
        const char* Name;
        QRect Available, Inside;
        QMargins Frame;
        QPoint Expected;  // the frame's top-left
    };
    const QMargins frame(4, 24, 4, 4);
    const std::vector<Case> cases = {
        {"title bar above the screen", {0, 0, 800, 600}, {80, 0, 640, 560}, frame, {76, 0}},
        {"already inside", {0, 0, 1024, 768}, {200, 100, 640, 560}, frame, {196, 76}},
        {"past the right and bottom", {0, 0, 800, 600}, {300, 200, 640, 560}, frame, {152, 12}},
        {"a panel above the area", {0, 30, 800, 570}, {80, 10, 640, 500}, frame, {76, 30}},
        {"left of a second screen", {1024, 0, 800, 600}, {900, 50, 640, 500}, frame, {1024, 26}},
        {"taller than the area", {0, 0, 800, 480}, {80, 0, 640, 560}, frame, {76, 0}},
        {"no frame known yet", {0, 0, 800, 600}, {80, -10, 640, 560}, {}, {80, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePlaceInside(c.Available, c.Inside, c.Frame), c.Expected) << c.Name;
}

// Shown on a window that would put it above the screen, the help window comes back on it.
TEST_F(WindowTest, TheHelpWindowOpensOnTheScreen) {
    MakeWindow();
    THelpWindow help(Window.get());
    help.move(40, -50);
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    QCoreApplication::processEvents();
    EXPECT_TRUE(help.screen()->availableGeometry().contains(help.frameGeometry().topLeft()));
    EXPECT_GE(help.frameGeometry().top(), help.screen()->availableGeometry().top());
}

// A window manager that minimises a dialog anyway (it has no minimise button) takes the
// game away with it: the dialog and the window come back at once.
TEST_F(WindowTest, AMinimisedDialogComesBackWithItsWindow) {
    MakeWindow();
    QDialog dialog(Window.get(), DialogLook::DialogFlags(DialogLook::DialogSize::Fixed));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Window->setWindowState(Window->windowState() | Qt::WindowMinimized);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(dialog.isMinimized());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isMinimized() && !Window->isMinimized(); },
                                2000));
    EXPECT_TRUE(dialog.isVisible());

    // The window itself may still be minimised by the player.
    dialog.hide();
    Window->setWindowState(Window->windowState() | Qt::WindowMinimized);
    QTest::qWait(50);
    EXPECT_TRUE(Window->isMinimized());
}
