// A window smaller than the table, and a window that opens where it was left: the table shrunk
// to fit or scrolled, never cut off; the restored geometry, the maximised and full-screen
// states kept across starts, and a saved place no screen holds.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "window/TableArt.h"
#include "window/TableFit.h"
#include "window/TableScaler.h"
#include "window/WindowPlacement.h"
#include "window/support/CommandsDriver.h"
#include "window/support/WindowFixture.h"

namespace {

constexpr int kDesignWidth = 1032;
constexpr int kDesignHeight = 768;
// The controls that the table lays out, each of which must be seen whole.
constexpr const char* kControls[] = {"CardPanel", "Panel1",  "Panel2", "ButtonValid",
                                     "ScoreDC",   "ScoreSC", "Image1", "Display_Player"};

QRect InWindow(TForm_CL& window, const char* name) {
    auto* widget = window.TableSurface().findChild<QWidget*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    if (!widget) return {};
    return window.Scaler().MapToWindow(
        QRect(widget->mapTo(&window.TableSurface(), QPoint(0, 0)), widget->size()));
}

// The part of the window the table is seen through: the viewport of the view or of the
// scroll area, or the table itself.
QRect SeenArea(TForm_CL& window) {
    QWidget* seen = window.centralWidget();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(seen)) seen = area->viewport();
    return QRect(seen->mapTo(&window, QPoint(0, 0)), seen->size());
}

QAbstractScrollArea* Scroller(TForm_CL& window) {
    return qobject_cast<QAbstractScrollArea*>(window.centralWidget());
}

bool BarShown(const QScrollBar* bar) { return bar && bar->isVisible() && bar->maximum() > 0; }

// The part of the table seen, in the table's own coordinates.
QRect SeenInTable(TForm_CL& window) {
    if (QGraphicsView* view = window.Scaler().View())
        return view->mapToScene(view->viewport()->rect()).boundingRect().toAlignedRect();
    QWidget& table = window.TableSurface();
    const QRect seen = SeenArea(window);
    return QRect(table.mapFrom(&window, seen.topLeft()), seen.size()) & table.rect();
}

QRect InTable(TForm_CL& window, const char* name) {
    auto* widget = window.TableSurface().findChild<QWidget*>(QString::fromUtf8(name));
    return widget ? QRect(widget->mapTo(&window.TableSurface(), QPoint(0, 0)), widget->size())
                  : QRect();
}

// Every part of every control comes into view with the bars at one end or the other.
void ExpectEveryControlCanBeSeen(TForm_CL& window) {
    QAbstractScrollArea* area = Scroller(window);
    ASSERT_NE(area, nullptr);
    QScrollBar* across = area->horizontalScrollBar();
    QScrollBar* down = area->verticalScrollBar();
    EXPECT_TRUE(BarShown(across) || BarShown(down));
    QRegion seen;
    for (const bool right : {false, true}) {
        for (const bool bottom : {false, true}) {
            across->setValue(right ? across->maximum() : across->minimum());
            down->setValue(bottom ? down->maximum() : down->minimum());
            QApplication::processEvents();
            seen += SeenInTable(window);
        }
    }
    for (const char* name : kControls) {
        const QRect control = InTable(window, name);
        EXPECT_FALSE(control.isEmpty()) << name;
        EXPECT_TRUE((QRegion(control) - seen).isEmpty()) << name << " partly out of reach";
    }
}

// Waits for the table to show the pictures it wants (drawn off the GUI thread).
bool ArtSettles(TForm_CL& window) {
    return QTest::qWaitFor([&] { return window.Art().Shown() == window.Art().Wanted(); }, 60000);
}

}  // namespace

// ---- The table in a room of any size --------------------------------------------------------

TEST(TableFit, GrowsShrinksOrScrollsByTheRoomAndTheRules) {
    const QSize design(1032, 727);
    const QSize used(1020, 593);
    const TableFitRules scaling{true, kLeastTableScale};
    const TableFitRules fixed{false, 1};
    struct Case {
        const char* Name;
        QSize Room;
        TableFitRules Rules;
        TableFit Expected;
    };
    const Case cases[] = {
        {"design", design, scaling, {1, design, false}},
        {"twice the design", design * 2, scaling, {2, design, false}},
        {"a few pixels larger", QSize(1040, 733), scaling, {1, design, false}},
        {"a 1024 screen", QSize(1024, 705), scaling, {1, design, false}},
        {"just the used part", used, scaling, {1, design, false}},
        {"1000 x 700", QSize(1000, 660), scaling, {1000.0 / 1020, used, false}},
        {"wide and short", QSize(1500, 500), scaling, {500.0 / 593, used, false}},
        {"at the least factor", QSize(816, 600), scaling, {0.8, used, false}},
        {"577 x 540", QSize(577, 499), scaling, {kLeastTableScale, used, true}},
        {"fixed, 1000 x 700", QSize(1000, 660), fixed, {1, used, true}},
        {"fixed, 1020 x 500", QSize(1020, 500), fixed, {1, used, true}},
        {"fixed, twice the design", design * 2, fixed, {1, design, false}},
        {"fixed, the design", design, fixed, {1, design, false}},
        {"no room", QSize(0, 0), scaling, {1, design, false}},
    };
    for (const Case& c : cases) {
        const TableFit fit = FitTable(c.Room, design, used, c.Rules);
        EXPECT_NEAR(fit.Factor, c.Expected.Factor, 1e-9) << c.Name;
        EXPECT_EQ(fit.Scene, c.Expected.Scene) << c.Name;
        EXPECT_EQ(fit.Scrolls, c.Expected.Scrolls) << c.Name;
    }
}

// The windows: 1000 x 700 cut the card panel's right edge off, 900 x 650 more of it.
TEST_F(WindowTest, ASmallerWindowShrinksTheTableToShowEveryControlWhole) {
    MakeWindow();
    ResizeWindow(*Window, QSize(kDesignWidth, kDesignHeight));
    const QImage design = Window->grab().toImage();
    for (const QSize size : {QSize(1000, 700), QSize(900, 650), QSize(1015, 767)}) {
        SCOPED_TRACE(size.width());
        ResizeWindow(*Window, size);
        ASSERT_TRUE(Window->Scaler().Scaled());
        EXPECT_LT(Window->TableScale(), 1);
        EXPECT_GE(Window->TableScale(), kLeastTableScale);
        EXPECT_FALSE(BarShown(Window->Scaler().View()->horizontalScrollBar()));
        EXPECT_FALSE(BarShown(Window->Scaler().View()->verticalScrollBar()));
        for (const char* name : kControls)
            EXPECT_TRUE(SeenArea(*Window).contains(InWindow(*Window, name)))
                << name << " at " << InWindow(*Window, name).right() << " in "
                << SeenArea(*Window).right();
    }
    // A window a pixel smaller than the design still holds every control: as laid out.
    ResizeWindow(*Window, QSize(kDesignWidth - 1, kDesignHeight - 1));
    EXPECT_FALSE(Window->Scaler().Scaled());
    EXPECT_EQ(Window->centralWidget(), &Window->TableSurface());
    // Back at the design size: as laid out, pixel for pixel.
    ResizeWindow(*Window, QSize(kDesignWidth, kDesignHeight));
    EXPECT_FALSE(Window->Scaler().Scaled());
    EXPECT_EQ(Window->centralWidget(), &Window->TableSurface());
    EXPECT_EQ(Window->grab().toImage(), design);
}

// The window a double click on the title bar gives (577 x 540) is smaller than the least
// factor: the table is drawn at that factor and scrolls.
TEST_F(WindowTest, BelowTheLeastFactorTheShrunkTableScrolls) {
    MakeWindow();
    ResizeWindow(*Window, QSize(577, 540));
    ASSERT_TRUE(Window->Scaler().Scaled());
    EXPECT_NEAR(Window->TableScale(), kLeastTableScale, 1e-9);
    EXPECT_TRUE(BarShown(Window->Scaler().View()->horizontalScrollBar()));
    ExpectEveryControlCanBeSeen(*Window);
}

// The table that does not scale, and the small layout, keep their own pixels and scroll.
TEST_F(WindowTest, WithScalingOffASmallerWindowScrollsTheTableAtItsOwnPixels) {
    MakeWindow();
    UserPreferences fixed = Window->Preferences();
    fixed.ScaleTable = false;
    Window->SetPreferences(fixed);
    ResizeWindow(*Window, QSize(kDesignWidth, kDesignHeight));
    const QImage design = Window->grab().toImage();
    for (const QSize size : {QSize(1000, 700), QSize(577, 540), QSize(1031, 400)}) {
        SCOPED_TRACE(size.width());
        ResizeWindow(*Window, size);
        EXPECT_FALSE(Window->Scaler().Scaled());
        EXPECT_EQ(Window->TableScale(), 1);
        ASSERT_NE(Window->Scaler().ScrollArea(), nullptr);
        EXPECT_EQ(Window->centralWidget(), Window->Scaler().ScrollArea());
        // The controls at their design places and sizes.
        EXPECT_EQ(Find("CardPanel")->geometry(), QRect(394, 45, 618, 473));
        EXPECT_EQ(InWindow(*Window, "CardPanel").size(), QSize(618, 473));
        ExpectEveryControlCanBeSeen(*Window);
    }
    // Scaling turned on in the small window: the table shrinks in place of the bars, and back.
    UserPreferences scaling = fixed;
    scaling.ScaleTable = true;
    Window->SetPreferences(scaling);
    QApplication::processEvents();
    EXPECT_EQ(Window->Scaler().ScrollArea(), nullptr);
    ASSERT_TRUE(Window->Scaler().Scaled());
    EXPECT_NEAR(Window->TableScale(), kLeastTableScale, 1e-9);
    Window->SetPreferences(fixed);
    QApplication::processEvents();
    EXPECT_FALSE(Window->Scaler().Scaled());
    EXPECT_NE(Window->Scaler().ScrollArea(), nullptr);
    ResizeWindow(*Window, QSize(kDesignWidth, kDesignHeight));
    EXPECT_EQ(Window->Scaler().ScrollArea(), nullptr);
    EXPECT_EQ(Window->centralWidget(), &Window->TableSurface());
    EXPECT_EQ(Window->grab().toImage(), design);
}

TEST_F(WindowTest, TheShrunkTableShowsCardsDrawnAtItsResolution) {
    MakeWindow();
    ResizeWindow(*Window, QSize(900, 650));
    const qreal factor = Window->TableScale();
    ASSERT_LT(factor, 0.95);
    ASSERT_TRUE(ArtSettles(*Window));
    const qreal ratio = Window->Art().Shown().Ratio;
    EXPECT_NEAR(ratio, factor, 0.001);
    // As many device pixels as the card covers on the screen, the same card in table pixels.
    const QImage& ace = Window->CardPictures()[0];
    EXPECT_NEAR(ace.devicePixelRatio(), ratio, 1e-9);
    EXPECT_NEAR(ace.width(), 82 * ratio, 1.0);
    EXPECT_NEAR(ace.height(), 123 * ratio, 1.0);
}

// ---- The window where it was left -----------------------------------------------------------

TEST(WindowPlacement, ASavedPlaceIsKeptOnAScreenOrTheWindowOpensMaximised) {
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QRect left(130, 90, 900, 650);
    struct Case {
        const char* Name;
        QRect Saved;
        bool Maximised, FullScreen;
        WindowPlace Expected;
    };
    const Case cases[] = {
        {"never kept", QRect(), true, false, {QRect(), Qt::WindowMaximized}},
        {"never kept, full screen", QRect(), false, true, {QRect(), Qt::WindowFullScreen}},
        {"restored", left, false, false, {left, Qt::WindowNoState}},
        {"maximised", left, true, false, {left, Qt::WindowMaximized}},
        {"full screen", left, false, true, {left, Qt::WindowFullScreen}},
        {"on the second screen",
         QRect(2000, 100, 800, 600),
         false,
         false,
         {QRect(2000, 100, 800, 600), Qt::WindowNoState}},
        {"off every screen",
         QRect(5000, 5000, 900, 650),
         false,
         false,
         {QRect(), Qt::WindowMaximized}},
        {"above and left of every screen",
         QRect(-2000, -2000, 900, 650),
         false,
         true,
         {QRect(), Qt::WindowFullScreen}},
        {"past the right edge",
         QRect(1500, 900, 900, 650),
         false,
         false,
         {QRect(1020, 430, 900, 650), Qt::WindowNoState}},
        {"mostly on the second screen",
         QRect(1800, 100, 900, 650),
         false,
         false,
         {QRect(1920, 100, 900, 650), Qt::WindowNoState}},
        {"larger than its screen",
         QRect(-50, -50, 5000, 3000),
         false,
         false,
         {QRect(0, 0, 1920, 1080), Qt::WindowNoState}},
        {"tiny",
         QRect(100, 100, 10, 4),
         false,
         false,
         {QRect(100, 100, kLeastRestoredWidth, kLeastRestoredHeight), Qt::WindowNoState}},
        {"a corner on the screen",
         QRect(1900, 1070, 900, 650),
         true,
         false,
         {QRect(1020, 430, 900, 650), Qt::WindowMaximized}},
    };
    for (const Case& c : cases) {
        const WindowPlace place = PlaceWindow(c.Saved, c.Maximised, c.FullScreen, screens);
        EXPECT_EQ(place.Geometry, c.Expected.Geometry) << c.Name;
        EXPECT_EQ(place.State, c.Expected.State) << c.Name;
    }
    EXPECT_EQ(PlaceWindow(left, false, false, {}), (WindowPlace{QRect(), Qt::WindowMaximized}));
}

TEST_F(WindowTest, TheWindowOpensAgainWhereItWasLeft) {
    const QRect left(130, 90, 900, 650);
    // Closed as the player closes it, then made again as at the next start.
    const auto again = [this] {
        ASSERT_TRUE(Window->close());
        Window.reset();
        MakeWindow();
    };
    MakeWindow();
    EXPECT_TRUE(Window->isMaximized());  // the first start
    Window->setWindowState(Qt::WindowNoState);
    Window->setGeometry(left);
    QTest::qWait(20);
    ASSERT_EQ(Window->geometry(), left);

    again();
    EXPECT_FALSE(Window->isMaximized());
    EXPECT_FALSE(Window->isFullScreen());
    EXPECT_EQ(Window->geometry(), left);

    // Left maximised: maximised again, and restored to the same place.
    Window->setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->isMaximized(); }, 5000));
    again();
    EXPECT_TRUE(Window->isMaximized());
    Window->setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Window->isMaximized(); }, 5000));
    EXPECT_EQ(Window->geometry(), left);

    // Left in full screen from the restored window: full screen again, then back to that window.
    QTest::keyClick(Window.get(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->isFullScreen(); }, 5000));
    again();
    EXPECT_TRUE(Window->isFullScreen());
    EXPECT_TRUE(ActionOf(*Window, "MenuFullScreen")->isChecked());
    QTest::keyClick(Window.get(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Window->isFullScreen(); }, 5000));
    QTest::qWait(20);
    EXPECT_FALSE(Window->isMaximized());
    EXPECT_EQ(Window->geometry(), left);
}

// A preferences file that names a place no screen has, or one larger than the screen.
TEST_F(WindowTest, ASavedPlaceOffTheScreenOpensMaximisedAndAnOversizedOneIsBroughtOnIt) {
    struct Case {
        const char* Name;
        QRect Saved;
        bool Maximised;
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const Case cases[] = {
        {"off the screen", QRect(9000, 9000, 900, 650), true},
        {"larger than the screen", QRect(-100, -100, 9000, 5000), false},
        {"partly off the screen", QRect(3500, 2000, 900, 650), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Window.reset();
        UserPreferences saved;
        saved.WindowGeometry = c.Saved;
        saved.Maximised = false;
        ASSERT_TRUE(SavePreferences(saved));
        MakeWindow();
        EXPECT_EQ(Window->isMaximized(), c.Maximised);
        EXPECT_TRUE(screen.contains(Window->geometry()))
            << Window->geometry().x() << "," << Window->geometry().y();
    }
}

// Whole rounds in a shrunk window: South plays by clicks where the player sees the cards and
// Valider, and every card and point is accounted for at every turn.
TEST_F(WindowTest, AGamePlaysByClicksInTheShrunkTable) {
    WatchedGame watched(Game, Window);
    TurnObserver = watched.TurnObserver();
    Settings.ConfirmSaveOnStop = false;
    SaveSettings(Settings, {});
    MakeWindow();
    watched.Attach(*Window);
    ResizeWindow(*Window, QSize(900, 650));
    ASSERT_TRUE(Window->Scaler().Scaled());
    ASSERT_LT(Window->TableScale(), 1);
    TablePlayer player(*Window, Game);
    player.PlaySouth = false;
    int clicked = 0;
    player.OnTick = [&] {
        if (QApplication::activeModalWidget()) return;
        if (!(Game.WaitingForHuman && Game.CurrentSeat == kSouth && Game.PanelReady &&
              Window->ValidButton().isVisible()))
            return;
        PlaySouthByRules(Game, Window->Panel());
        QWidget* viewport = Window->Scaler().View()->viewport();
        const QRect place = InWindow(*Window, "ButtonValid");
        ASSERT_TRUE(SeenArea(*Window).contains(place));
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          viewport->mapFrom(Window.get(), place.center()));
        if (!Game.WaitingForHuman)
            ++clicked;
        else
            ADD_FAILURE() << "the click at " << place.x() << "," << place.y()
                          << " did not validate";
    };
    Window->MenuNewPlayClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.Done(1); }, 600 * 1000));
    player.OnTick = nullptr;
    Window->MenuStopPlayClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TableAtRest(*Window); }, 120 * 1000));
    EXPECT_TRUE(watched.Failures.empty()) << watched.Failures.front();
    EXPECT_GT(clicked, 0);
}
