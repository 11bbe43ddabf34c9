// The table drawn larger in a larger window: every control placed and sized by one factor,
// input reaching the controls through the scaled view, the design layout back at the design
// size, full screen, and a game resized while it runs losing nothing.
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "cards/DisplayLG.h"
#include "dialogs/AttribForm_CL.h"
#include "dialogs/Score_CL.h"
#include "dialogs/Talon_CL.h"
#include "headless/GameInvariants.h"
#include "window/AppSetup.h"
#include "window/TableArt.h"
#include "window/TableScaler.h"
#include "window/support/CommandsDriver.h"
#include "window/support/WindowFixture.h"

namespace {

constexpr int kDesignWidth = 1032;
constexpr int kDesignHeight = 768;

QRect InTable(TForm_CL& window, const char* name) {
    auto* widget = window.TableSurface().findChild<QWidget*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    if (!widget) return {};
    return QRect(widget->mapTo(&window.TableSurface(), QPoint(0, 0)), widget->size());
}

void ExpectNear(const QRect& seen, const QRect& expected, const char* name) {
    const int slack = 1;  // the view rounds each edge to a whole pixel
    EXPECT_LE(std::abs(seen.left() - expected.left()), slack) << name << " " << seen.x();
    EXPECT_LE(std::abs(seen.top() - expected.top()), slack) << name << " " << seen.y();
    EXPECT_LE(std::abs(seen.right() - expected.right()), slack) << name << " " << seen.right();
    EXPECT_LE(std::abs(seen.bottom() - expected.bottom()), slack) << name << " " << seen.bottom();
}

TEST_F(WindowTest, EveryControlOfTheTableIsPlacedBySizeAndOneFactor) {
    MakeWindow();
    ASSERT_EQ(Window->CurrentScreenWidth(), 3840);
    // Rectangles of the large layout in the table's own coordinates.
    struct Control {
        const char* Name;
        QRect Design;
    };
    const Control controls[] = {
        {"CardPanel", QRect(394, 45, 618, 473)},  {"Panel1", QRect(148, 445, 169, 137)},
        {"Panel2", QRect(26, 445, 82, 123)},      {"ButtonValid", QRect(448, 560, 75, 25)},
        {"Boussole", QRect(148 + 58, 445 + 47, 54, 55)},
        {"SigleNorth", QRect(148 + 76, 445 + 4, 20, 20)},
    };
    const int menu = Window->menuBar()->sizeHint().height();
    const QSize design(kDesignWidth, kDesignHeight - menu - TForm_CL::kStatusBarHeight);
    for (const qreal factor : {1.5, 2.0, 2.5}) {
        SCOPED_TRACE(factor);
        // A window just wide enough for the factor and taller than it needs: the table is
        // centred in the height left.
        const QSize size(qRound(kDesignWidth * factor), qRound(kDesignHeight * factor) + 90);
        ResizeWindow(*Window, size);
        ASSERT_TRUE(Window->Scaler().Scaled());
        EXPECT_NEAR(Window->TableScale(), factor, 0.002);
        const QRect room = Window->centralWidget()->geometry();
        EXPECT_EQ(room.top(), menu);
        EXPECT_EQ(Window->statusBar()->height(), qRound(TForm_CL::kStatusBarHeight * std::min(
                                                             size.width() / 1032.0, size.height() / 768.0)));
        const qreal s = Window->TableScale();
        const QPointF origin(room.left() + (room.width() - design.width() * s) / 2,
                             room.top() + (room.height() - design.height() * s) / 2);
        for (const Control& c : controls) {
            const QRect expected = QRectF(origin.x() + c.Design.x() * s, origin.y() + c.Design.y() * s,
                                          c.Design.width() * s, c.Design.height() * s)
                                       .toAlignedRect();
            ExpectNear(Window->Scaler().MapToWindow(InTable(*Window, c.Name)), expected, c.Name);
            // Inside the table every control keeps its design place.
            EXPECT_EQ(InTable(*Window, c.Name), c.Design) << c.Name;
        }
        // Text drawn larger takes the scalable face.
        auto* counter = Window->TableSurface().findChild<TDisplayLG*>(QStringLiteral("ScoreDC"));
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->font().family(), ScalableAppFont(11).family());
    }
}

// A screen reader walking down from the window still reaches the table's parts.
TEST_F(WindowTest, TheScaledTableStaysInTheAccessibleTree) {
    MakeWindow();
    ASSERT_TRUE(Window->Scaler().Scaled());
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(Window->Scaler().View());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->childCount(), 1);
    QAccessibleInterface* table = view->child(0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->object(), &Window->TableSurface());
    EXPECT_EQ(view->indexOfChild(table), 0);
    bool cards = false;
    for (int i = 0; i < table->childCount(); ++i)
        if (table->child(i) && table->child(i)->text(QAccessible::Name) == QStringLiteral("Cartes"))
            cards = true;
    EXPECT_TRUE(cards);
}

TEST_F(WindowTest, AtTheDesignSizeTheTableIsAsLaidOutAgain) {
    MakeWindow();
    ResizeWindow(*Window, QSize(kDesignWidth, kDesignHeight));
    ASSERT_FALSE(Window->Scaler().Scaled());
    const QImage before = Window->grab().toImage();
    ResizeWindow(*Window, QSize(2 * kDesignWidth, 2 * kDesignHeight));
    ASSERT_TRUE(Window->Scaler().Scaled());
    EXPECT_EQ(Find("ClientArea"), nullptr);  // embedded in the view
    // A seat label lit while the table is larger takes the scalable face too.
    auto* west = Window->TableSurface().findChild<QLabel*>(QStringLiteral("SeatWest"));
    ASSERT_NE(west, nullptr);
    Window->Board().ShowSeatLabelsFor(kWest);
    EXPECT_EQ(west->font().family(), ScalableAppFont(13).family());
    EXPECT_TRUE(west->font().bold());
    Window->Board().ShowSeatLabelsFor(kNoSeatHighlighted);
    EXPECT_EQ(west->font().family(), ScalableAppFont(13).family());
    ResizeWindow(*Window, QSize(kDesignWidth, kDesignHeight));
    ASSERT_FALSE(Window->Scaler().Scaled());
    EXPECT_EQ(Window->centralWidget(), &Window->TableSurface());
    EXPECT_EQ(Window->statusBar()->height(), TForm_CL::kStatusBarHeight);
    // Fonts, places and pictures as they were: the same picture, pixel for pixel.
    EXPECT_EQ(Window->grab().toImage(), before);
}

TEST_F(WindowTest, TheTableKeepsItsLayoutWhenScalingIsOff) {
    MakeWindow();
    UserPreferences fixed = Window->Preferences();
    fixed.ScaleTable = false;
    Window->SetPreferences(fixed);
    Window->setWindowState(Qt::WindowMaximized);
    QTest::qWait(20);
    EXPECT_FALSE(Window->Scaler().Scaled());
    EXPECT_LE(Window->width(), kDesignWidth);
    EXPECT_LE(Window->height(), kDesignHeight);
    // Kept for the next start.
    EXPECT_FALSE(LoadPreferences().ScaleTable);
}

TEST_F(WindowTest, FullScreenByF11AndBack) {
    MakeWindow();
    QAction* item = ActionOf(*Window, "MenuFullScreen");
    ASSERT_NE(item, nullptr);
    QTest::keyClick(Window.get(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->isFullScreen(); }, 5000));
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(LoadPreferences().FullScreen);
    QTest::qWait(20);
    // The whole screen, the table scaled to it.
    EXPECT_EQ(Window->size(), QSize(3840, 2160));
    EXPECT_TRUE(Window->Scaler().Scaled());
    item->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Window->isFullScreen(); }, 5000));
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(LoadPreferences().FullScreen);
}

// Whole rounds while the window changes size under the workers: South plays by clicks
// through the scaled view, and every card and point is accounted for at every turn.
TEST_F(WindowTest, ResizingDuringRunsLosesNoCardAndClicksReachTheTable) {
    WatchedGame watched(Game, Window);
    TurnObserver = watched.TurnObserver();
    Settings.ConfirmSaveOnStop = false;
    Settings.AutoPass = false;
    SaveSettings(Settings, {});
    MakeWindow();
    watched.Attach(*Window);
    TablePlayer player(*Window, Game);
    player.PlaySouth = false;
    int resizes = 0, withWorker = 0, ticks = 0, clicked = 0;
    const QSize sizes[] = {{kDesignWidth, kDesignHeight}, {2 * kDesignWidth, 2 * kDesignHeight},
                           {1700, 1200}};
    player.OnTick = [&] {
        if (QApplication::activeModalWidget()) return;
        const bool southTurn = Game.WaitingForHuman && Game.CurrentSeat == kSouth &&
                               Game.PanelReady && Window->ValidButton().isVisible();
        if (southTurn && !Window->Scaler().Scaled()) {
            ResizeWindow(*Window, sizes[resizes = 1]);
            return;
        }
        if (southTurn) {
            PlaySouthByRules(Game, Window->Panel());
            // Valider clicked where the player sees it.
            QWidget* viewport = Window->Scaler().View()->viewport();
            const QRect place =
                Window->Scaler().MapToWindow(InTable(*Window, "ButtonValid"));
            QTest::mouseClick(viewport, Qt::LeftButton, {},
                              viewport->mapFrom(Window.get(), place.center()));
            if (!Game.WaitingForHuman) ++clicked;
            else ADD_FAILURE() << "the click at " << place.x() << "," << place.y() << " did not validate";
            return;
        }
        const GamePhase phase = PhaseOf(*Window);
        if (phase != GamePhase::Play && phase != GamePhase::RoundEnd) return;
        if (Game.WaitingForHuman || ++ticks % 5 != 0) return;
        ResizeWindow(*Window, sizes[++resizes % 3]);
        if (Window->AnyWorker()) ++withWorker;
    };
    Window->MenuNewPlayClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.Done(2); }, 600 * 1000));
    player.OnTick = nullptr;
    Window->MenuStopPlayClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TableAtRest(*Window); }, 120 * 1000));
    EXPECT_TRUE(watched.Failures.empty()) << watched.Failures.front();
    EXPECT_GT(withWorker, 10) << resizes << " resizes";
    EXPECT_GT(clicked, 0);
}

}  // namespace

namespace {

// Waits for the table to show the pictures it wants (drawn off the GUI thread).
bool ArtSettles(TForm_CL& window) {
    return QTest::qWaitFor([&] { return window.Art().Shown() == window.Art().Wanted(); }, 60000);
}

TEST_F(WindowTest, TheScaledTableShowsCardsDrawnAtItsResolution) {
    MakeWindow();
    const QImage fileAce = Window->CardPictures()[0];
    ResizeWindow(*Window, QSize(2 * kDesignWidth, 2 * kDesignHeight + 60));
    ASSERT_NEAR(Window->TableScale(), 2.0, 0.05);
    ASSERT_TRUE(ArtSettles(*Window));
    const QImage& ace = Window->CardPictures()[0];
    const qreal ratio = Window->Art().Shown().Ratio;
    EXPECT_NEAR(ace.devicePixelRatio(), ratio, 1e-9);
    // As many device pixels as the card covers on the screen, the same card in table pixels.
    EXPECT_NEAR(ace.width(), 82 * ratio, 1.0);
    EXPECT_NEAR(ace.height(), 123 * ratio, 1.0);
    EXPECT_EQ(fileAce.size(), QSize(82, 123));
    // Back at the design size: the file's own pictures again.
    ResizeWindow(*Window, QSize(kDesignWidth, kDesignHeight));
    ASSERT_TRUE(ArtSettles(*Window));
    EXPECT_EQ(Window->CardPictures()[0], fileAce);
}

// Another deck is a preference: its cards at every scale, the settings record untouched.
TEST_F(WindowTest, AnotherDeckIsKeptAcrossRestartsAndLeavesTheSettingsFile) {
    MakeWindow();
    ResizeWindow(*Window, QSize(kDesignWidth, kDesignHeight));
    QFile settings(QStringLiteral("CL.CFG"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray before = settings.readAll();
    settings.close();
    const QImage fileAce = Window->CardPictures()[0];
    UserPreferences paris = Window->Preferences();
    paris.Deck = QStringLiteral("paris");
    Window->SetPreferences(paris);
    ASSERT_TRUE(ArtSettles(*Window));
    EXPECT_EQ(Window->Art().Shown().Deck, QStringLiteral("paris"));
    EXPECT_EQ(Window->CardPictures()[0].size(), QSize(82, 123));
    EXPECT_NE(Window->CardPictures()[0], fileAce);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), before);
    settings.close();
    // A new window, as at the next start, takes the same deck.
    Window.reset();
    MakeWindow();
    EXPECT_EQ(Window->Preferences().Deck, QStringLiteral("paris"));
    ASSERT_TRUE(ArtSettles(*Window));
    EXPECT_EQ(Window->Art().Shown().Deck, QStringLiteral("paris"));
}

}  // namespace

namespace {

// The scalable face that stands in for the bitmap one sets the window's texts as wide, so
// that texts placed side by side at the design places do not run into each other.
TEST(ScalableFace, SetsTheWindowTextsAsWideAsTheDesignFace) {
    const char* const texts[] = {"Développé avec :", "Gains en cours pour :",
                                 "Echap   Déselectionner          Entrée: Valider ",
                                 "Ouest : 1000", "Sauvegarder la partie sous..."};
    for (const int pixels : {11, 13}) {
        const QFontMetricsF design(AppFont(pixels));
        // Drawn larger, text is set at fractional sizes without hinting: measured four
        // times as large.
        QFont scalable = ScalableAppFont(pixels);
        scalable.setHintingPreference(QFont::PreferNoHinting);
        scalable.setPointSizeF(scalable.pointSizeF() * 4);
        const QFontMetricsF standIn(scalable);
        qreal sum = 0;
        for (const char* text : texts) {
            const qreal ratio = standIn.horizontalAdvance(QString::fromUtf8(text)) / 4 /
                                design.horizontalAdvance(QString::fromUtf8(text));
            EXPECT_NEAR(ratio, 1.0, 0.07) << text << " at " << pixels;
            sum += ratio;
        }
        EXPECT_NEAR(sum / std::size(texts), 1.0, 0.03) << pixels;
    }
}

}  // namespace

namespace {

// The dialogs the table opens grow with it: their design laid out larger by the same factor,
// Enter pressing their default button and Escape closing them as at the design size.
TEST_F(WindowTest, TheTablesDialogsGrowWithItAndKeepTheirKeys) {
    MakeWindow();
    ResizeWindow(*Window, QSize(2 * kDesignWidth, 2 * kDesignHeight + 60));
    const qreal factor = Window->TableScale();
    ASSERT_GT(factor, 1.9);
    // At the design size, for comparison.
    QSize scoresDesign;
    {
        TFormScore scores(Window.get(), Game, Settings, 0);
        scoresDesign = scores.size();
    }
    struct Case {
        const char* Name;
        std::function<void()> Open;
        std::function<QSize(QDialog&)> Design;
        Qt::Key Key;
    };
    bool closed = false;
    const Case cases[] = {
        {"scores", [&] { Window->VisuScoresClick(); }, [&](QDialog&) { return scoresDesign; },
         Qt::Key_Return},
        {"talon", [&] { Window->ShowTalonViewer(); },
         [](QDialog&) { return TFormTalon::ClientSize(LayoutClass::Large); }, Qt::Key_Escape},
        {"about", [&] { Window->MenuAboutClick(); },
         [](QDialog& d) { return d.findChild<QGraphicsView*>()->sceneRect().size().toSize(); },
         Qt::Key_Escape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        closed = false;
        QSize seen, design;
        QWidget* content = nullptr;
        OnNextModal<QDialog>([&](QDialog& dialog) {
            seen = dialog.size();
            design = c.Design(dialog);
            auto* view = dialog.findChild<QGraphicsView*>(QStringLiteral("ScaledView"));
            content = view;
            // The key as the player gives it: to the widget with the keyboard focus.
            QWidget* focus = dialog.focusWidget();
            EXPECT_EQ(focus, view);
            QTest::keyClick(focus ? focus : &dialog, c.Key);
            closed = !dialog.isVisible();
            if (!closed) dialog.reject();  // the test goes on
        });
        c.Open();
        EXPECT_TRUE(closed);
        EXPECT_NE(content, nullptr);
        EXPECT_NEAR(seen.width(), design.width() * factor, 1);
        EXPECT_NEAR(seen.height(), design.height() * factor, 1);
    }
}

}  // namespace

namespace {

// The gains panel moves into the scaled table and out of it again: a charge the round-end
// worker waits for goes on to its end, and the counts shown stay.
TEST_F(WindowTest, TheGainsPanelKeepsItsRoundEndWhenTheTableScales) {
    MakeWindow();
    ResizeWindow(*Window, QSize(kDesignWidth, kDesignHeight));
    ASSERT_FALSE(Window->Scaler().Scaled());
    TAttribForm& gains = Window->GainsDialog();
    gains.SetPauseScale(1);  // the charge takes its real 1.75 s
    Game.RoundWinner = kWest;
    Game.CountedSeat = kNorth;
    Game.ChargedCard = kMarkedCardOfPot[0];
    gains.show();
    Game.CounterIndex = 1;
    Game.CounterValue = 35;
    gains.ShowCounter(Game);
    bool cleared = false;
    gains.ShowCharge(Game, Settings, [&] { cleared = true; });
    ASSERT_TRUE(gains.ChargeShowing());
    ResizeWindow(*Window, QSize(2 * kDesignWidth, 2 * kDesignHeight));
    ASSERT_TRUE(Window->Scaler().Scaled());
    EXPECT_EQ(gains.parentWidget(), &Window->TableSurface());
    EXPECT_TRUE(gains.isVisible());
    ResizeWindow(*Window, QSize(kDesignWidth, kDesignHeight));
    ASSERT_FALSE(Window->Scaler().Scaled());
    EXPECT_EQ(gains.parentWidget(), Window.get());
    EXPECT_TRUE(gains.ChargeShowing());
    EXPECT_EQ(gains.CardCounters[0]->text(), QStringLiteral("35"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cleared; }, 10000));
    // A hide of its own still ends what the player no longer sees.
    gains.ShowCharge(Game, Settings, [] {});
    gains.hide();
    EXPECT_FALSE(gains.ChargeShowing());
}

}  // namespace
