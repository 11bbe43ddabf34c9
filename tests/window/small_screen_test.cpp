// The main window on an 800 x 600 screen: the small layout's picture file and places.
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "cards/CardLayout.h"
#include "window/TableScaler.h"
#include "window/support/CommandsDriver.h"
#include "window/support/WindowFixture.h"

TEST_F(WindowTest, TheSmallLayoutOnAn800PixelScreen) {
    MakeWindow();
    EXPECT_EQ(Window->CurrentScreenWidth(), 800);
    EXPECT_EQ(Window->Layout().CardWidth, 64);
    EXPECT_EQ(Find("CardPanel")->geometry(), QRect(308, 45, 483, 363));
    EXPECT_EQ(Find("Panel1")->pos(), QPoint(116, 346));
    EXPECT_EQ(Find("Panel2")->geometry(), QRect(26, 346, 64, 96));
    EXPECT_EQ(Find("ButtonValid")->pos(), QPoint(358, 445));
    EXPECT_EQ(Find<QLabel>("ImageTalon")->pixmap().size(), QSize(64, 96));
    EXPECT_EQ(Window->CardPictures().front().size(), QSize(64, 96));
}

// An 800 x 600 screen keeps the small layout as laid out, scaling or not.
TEST_F(WindowTest, TheSmallScreenShowsTheTableAsLaidOut) {
    MakeWindow();
    const QImage scaling = GrabWithScaling(*Window, true);
    EXPECT_FALSE(Window->Scaler().Scaled());
    EXPECT_EQ(scaling, GrabWithScaling(*Window, false));
}

// The small layout is the smallest the table is drawn at: a smaller window scrolls it at its
// own pixels, scaling or not, and the maximised window shows it as laid out.
TEST_F(WindowTest, ASmallerWindowScrollsTheSmallLayout) {
    MakeWindow();
    ASSERT_TRUE(Window->isMaximized());
    EXPECT_EQ(Window->centralWidget(), &Window->TableSurface());
    Window->setWindowState(Qt::WindowNoState);
    Window->resize(577, 540);
    QTest::qWait(20);
    EXPECT_FALSE(Window->Scaler().Scaled());
    EXPECT_EQ(Window->TableScale(), 1);
    QScrollArea* area = Window->Scaler().ScrollArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(Window->centralWidget(), area);
    // Scrolled to the right, the card panel's right edge is in view, at its own pixels.
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    QWidget* cards = Find("CardPanel");
    EXPECT_EQ(cards->geometry(), QRect(308, 45, 483, 363));
    const QPoint right = cards->mapTo(area->viewport(), QPoint(cards->width() - 1, 0));
    EXPECT_TRUE(area->viewport()->rect().contains(right)) << right.x();
    Window->setWindowState(Qt::WindowMaximized);
    QTest::qWait(20);
    EXPECT_EQ(Window->Scaler().ScrollArea(), nullptr);
    EXPECT_EQ(Window->centralWidget(), &Window->TableSurface());
}

// The small window has less room left of the card panel (308 pixels) than the gains
// panel's width: the panel goes to the window's left edge, narrowed so that it covers no
// place a card can lie, its controls whole inside it (its height: gains_place_test).
TEST_F(WindowTest, TheGainsPanelGoesLeftOfTheSmallCardPanel) {
    MakeWindow();
    QWidget* gains = Find("AttribForm");
    ASSERT_NE(gains, nullptr);
    gains->show();
    QCoreApplication::processEvents();
    const QRect place = gains->geometry();
    EXPECT_EQ(place.left(), 0);
    EXPECT_TRUE(Window->rect().contains(place));
    QWidget* cardPanel = Find("CardPanel");
    const QRect cards = SlotsArea(Window->Layout()).translated(cardPanel->pos());
    EXPECT_FALSE(place.intersects(cards)) << "gains right " << place.right() << " first card "
                                          << cards.left();
    const QRect inside = static_cast<QFrame*>(gains)->contentsRect();
    for (QWidget* child : gains->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(inside.contains(child->geometry())) << child->objectName().toStdString();
    if (const QByteArray out = qgetenv("CL_SCREENSHOT_DIR"); !out.isEmpty())
        Window->grab().save(QString::fromUtf8(out) + "/gains_800.png");
}

// The narrow status bar of the small screen still names the keys of South's turn, in words
// that fit its last panel.
TEST_F(WindowTest, TheSmallStatusBarNamesTheKeysOfTheTurn) {
    Settings.ConfirmSaveOnStop = false;
    SaveSettings(Settings, {});
    MakeWindow();
    TablePlayer player(*Window, Game);
    player.PlaySouth = false;
    ActionOf(*Window, "MenuNewPlay")->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Game.WaitingForHuman && Game.CurrentSeat == kSouth && Game.PanelReady &&
                   Window->ValidButton().isVisible();
        },
        60000));
    QLabel* panel = Find<QLabel>("StatusPanel4");
    const QString help = panel->text();
    EXPECT_EQ(help, QStringLiteral("Tab  Espace: choisir  Maj+Espace: prendre  Entrée: Valider"));
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(help),
              panel->contentsRect().width() - panel->indent() * 2);
    ActionOf(*Window, "MenuStopPlay")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return TableAtRest(*Window) && !Game.StopRequested; }, 60000));
}
