// The movements over the table: the layer's one clock, its holds, and the window's
// movements cut short by a stop or compared with the table drawn without them.
#include <QAction>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "cards/DisplayCard_CL.h"
#include "window/AnimationLayer.h"
#include "window/TableAnimator.h"
#include "window/support/WindowFixture.h"

namespace {

constexpr int kSecond = 1000;

QPixmap Dot() {
    QPixmap dot(10, 10);
    dot.fill(Qt::red);
    return dot;
}

Sprite Moving(AnimationLayer& layer, qint64 durationMs, int holdKey = 0, qint64 holdLimitMs = 0) {
    return Sprite{Dot(),   QRectF(0, 0, 10, 10), QRectF(100, 50, 10, 10), layer.Now(), durationMs,
                  holdKey, holdLimitMs};
}

class AnimationLayerTest : public ::testing::Test {
protected:
    AnimationLayerTest() {
        top.resize(500, 400);
        surface.setGeometry(10, 10, 300, 200);
        top.show();
    }
    QWidget top;
    QWidget& surface = *new QWidget(&top);
    AnimationLayer* layer = new AnimationLayer(&surface);
};

TEST_F(AnimationLayerTest, TheClockRunsOnlyWhileSomethingMoves) {
    EXPECT_TRUE(layer->isHidden());
    EXPECT_FALSE(layer->ClockRunning());
    layer->Add(Moving(*layer, 60));
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(layer->ClockRunning());
    // The layer lies above the controls made before the movement began.
    EXPECT_EQ(surface.children().back(), layer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return layer->SpriteCount() == 0; }, 5 * kSecond));
    EXPECT_TRUE(layer->isHidden());
    EXPECT_FALSE(layer->ClockRunning());
    EXPECT_GT(layer->FramesPainted(), 0u);
    // At rest nothing ticks.
    const auto ticks = layer->Ticks();
    QTest::qWait(200);
    EXPECT_EQ(layer->Ticks(), ticks);
}

TEST_F(AnimationLayerTest, AHeldSpriteStaysStillUntilReleased) {
    layer->Add(Moving(*layer, 30, 7, 60 * kSecond));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !layer->ClockRunning(); }, 5 * kSecond));
    // Landed and held: drawn, but the clock is stopped.
    EXPECT_EQ(layer->SpriteCount(), 1u);
    EXPECT_TRUE(layer->isVisible());
    const auto ticks = layer->Ticks();
    QTest::qWait(100);
    EXPECT_EQ(layer->Ticks(), ticks);
    layer->Release(8);  // another key
    EXPECT_EQ(layer->SpriteCount(), 1u);
    layer->Release(7);
    EXPECT_EQ(layer->SpriteCount(), 0u);
    EXPECT_TRUE(layer->isHidden());
}

TEST_F(AnimationLayerTest, AHoldEndsByItselfAtItsLimit) {
    layer->Add(Moving(*layer, 20, 3, 50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return layer->SpriteCount() == 0; }, 5 * kSecond));
    EXPECT_TRUE(layer->isHidden());
}

TEST_F(AnimationLayerTest, ASpriteReleasedInFlightGoesAtItsLanding) {
    layer->Add(Moving(*layer, 150, 4, 60 * kSecond));
    layer->Release(4);
    EXPECT_EQ(layer->SpriteCount(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return layer->SpriteCount() == 0; }, 5 * kSecond));
}

// The dots of Dot() in `area` of `image`.
int DotPixels(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        }
    return count;
}

// A movement leaves nothing behind on the screen: where it was first drawn, as it starts, is
// drawn again without it, both on a plain window and through a scaled view (the table drawn
// larger). The screen is the window's backing store, not a fresh drawing of its widgets.
TEST(AnimationLayerOnScreen, AMovementLeavesNothingWhereItStarted) {
    for (const qreal scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        QGraphicsScene scene;  // owns the surface once it is embedded
        QGraphicsView view(&scene);
        auto surface = std::make_unique<QWidget>();
        surface->resize(300, 200);
        AnimationLayer* layer = new AnimationLayer(surface.get());
        QWidget* window = surface.get();
        if (scale != 1) {
            scene.addWidget(surface.release());
            view.setTransform(QTransform::fromScale(scale, scale));
            view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
            view.setFrameShape(QFrame::NoFrame);
            view.resize(500, 400);
            window = &view;
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Already under way when it is added: its first frame is drawn at its start.
        layer->Add(Sprite{Dot(), QRectF(0, 0, 10, 10), QRectF(200, 150, 10, 10), layer->Now() - 1,
                          40, 9, 60 * kSecond});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !layer->ClockRunning(); }, 5 * kSecond));
        QTest::qWait(50);
        const QImage screen = window->screen()->grabWindow(window->winId()).toImage();
        auto onScreen = [&](const QRect& r) {
            return QRectF(r.topLeft() * scale, r.size() * scale).toAlignedRect();
        };
        EXPECT_EQ(DotPixels(screen, onScreen(QRect(0, 0, 40, 40))), 0);
        EXPECT_GT(DotPixels(screen, onScreen(QRect(200, 150, 10, 10))), 50);
    }
}

// A sprite that waits for its start is undrawn, unless it lies at its start place meanwhile
// (a card that keeps its place in the hand until its turn to move).
TEST_F(AnimationLayerTest, ASpriteWaitingForItsStartLiesAtItsStartPlaceOnlyIfAskedTo) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        Sprite waiting = Moving(*layer, 100);
        waiting.StartMs = layer->Now() + 60 * kSecond;
        waiting.ShownBeforeStart = shown;
        layer->Add(std::move(waiting));
        QTest::qWait(50);
        const QImage screen = top.screen()->grabWindow(top.winId()).toImage();
        // The surface lies at (10, 10) in the window.
        EXPECT_EQ(DotPixels(screen, QRect(10, 10, 10, 10)) > 50, shown);
        EXPECT_EQ(DotPixels(screen, QRect(110, 60, 10, 10)), 0);
        layer->FinishAll();
    }
}

TEST_F(AnimationLayerTest, FinishingResizingOrHidingEndsEveryMovementAtOnce) {
    enum class End { Finish, SurfaceResized, WindowResized, WindowHidden };
    for (End end : {End::Finish, End::SurfaceResized, End::WindowResized, End::WindowHidden}) {
        top.show();
        layer->Add(Moving(*layer, 10 * kSecond));
        layer->Add(Moving(*layer, 10 * kSecond, 5, 10 * kSecond));
        ASSERT_EQ(layer->SpriteCount(), 2u);
        switch (end) {
            case End::Finish:
                layer->FinishAll();
                break;
            case End::SurfaceResized:
                surface.resize(surface.width() + 50, surface.height() + 20);
                break;
            case End::WindowResized:
                top.resize(top.width() + 40, top.height());
                break;
            case End::WindowHidden:
                top.hide();
                break;
        }
        QApplication::processEvents();
        const int which = static_cast<int>(end);
        EXPECT_EQ(layer->SpriteCount(), 0u) << which;
        EXPECT_TRUE(layer->isHidden()) << which;
        EXPECT_FALSE(layer->ClockRunning()) << which;
        // The layer covers the whole client area again.
        EXPECT_EQ(layer->geometry(), surface.rect()) << which;
    }
}

// ---- The window ------------------------------------------------------------------------

class WindowAnimationTest : public WindowTest {
protected:
    void Prepare(double pace) {
        PaceScale = pace;
        Settings.ConfirmSaveOnStop = false;
        Settings.AutoPass = false;
        SaveSettings(Settings, {});
        MakeWindow();
        ASSERT_TRUE(Window->Animator().Enabled());  // the default preference
        layer = Window->Animator().Layer();
        ASSERT_NE(layer, nullptr);
        surface = layer->parentWidget();
        ASSERT_NE(surface, nullptr);
    }
    void Trigger(const char* action) {
        Window->findChild<QAction*>(QString::fromUtf8(action))->trigger();
    }
    bool Idle() const {
        return Window->Sequencer().Phase() == GamePhase::Idle && !Window->AnyWorker() &&
               !QApplication::activeModalWidget();
    }
    // South passes whenever its turn comes (the round goes on without a player).
    bool PassSouth() {
        if (Game.WaitingForHuman && Window->ValidButton().isVisible() && Game.PanelReady)
            QTest::mouseClick(&Window->ValidButton(), Qt::LeftButton);
        return false;
    }
    QImage Table() { return surface->grab().toImage(); }

    AnimationLayer* layer = nullptr;
    QWidget* surface = nullptr;
};

// A stop while cards or chips move leaves the table exactly as it is without animations:
// the reset table, drawn as before the game began.
TEST_F(WindowAnimationTest, AStopInTheMiddleOfAMovementLeavesTheTableAsWithoutAnimations) {
    Prepare(0.5);
    const QImage atRest = Table();
    struct Case {
        const char* Name;
        std::function<bool()> Moving;
    };
    const TableAnimator& animator = Window->Animator();
    const Case cases[] = {
        {"stake",
         [&] {
             return Window->Sequencer().Phase() == GamePhase::Setup &&
                    animator.Movements().Stakes > 0;
         }},
        {"deal",
         [&] {
             return Window->Sequencer().Phase() == GamePhase::Setup &&
                    animator.Movements().DealtCards > 0;
         }},
        {"put down",
         [&] {
             PassSouth();
             return Window->Sequencer().Phase() == GamePhase::Play && !Game.WaitingForHuman &&
                    animator.Movements().PutDownCards > 0;
         }},
    };
    for (const Case& c : cases) {
        Trigger("MenuNewPlay");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return c.Moving() && layer->SpriteCount() > 0; }, 60 * kSecond))
            << c.Name;
        Trigger("MenuStopPlay");
        // Nothing moves from the stop on.
        EXPECT_EQ(layer->SpriteCount(), 0u) << c.Name;
        EXPECT_TRUE(layer->isHidden()) << c.Name;
        EXPECT_FALSE(layer->ClockRunning()) << c.Name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return Idle() && !Game.StopRequested; }, 60 * kSecond))
            << c.Name;
        QApplication::processEvents();
        EXPECT_EQ(layer->SpriteCount(), 0u) << c.Name;
        EXPECT_TRUE(Table() == atRest) << c.Name;
    }
}

// At South's turn every movement has landed: the table drawn then is the table drawn with
// the animations turned off, and the movements did run before it.
TEST_F(WindowAnimationTest, TheTableAfterTheMovementsIsTheTableWithoutThem) {
    Prepare(0.2);
    Trigger("MenuNewPlay");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Game.WaitingForHuman && Window->ValidButton().isVisible() && Game.PanelReady &&
                   layer->SpriteCount() == 0;
        },
        60 * kSecond));
    const TableAnimator::Started& moved = Window->Animator().Movements();
    EXPECT_EQ(moved.DealtCards, kCardCount);
    EXPECT_EQ(moved.Stakes, kSeatCount * kPotCount);
    EXPECT_GT(layer->FramesPainted(), 0u);
    EXPECT_TRUE(layer->isHidden());
    EXPECT_FALSE(layer->ClockRunning());
    const QImage on = Table();

    UserPreferences off = Window->Preferences();
    off.Animations = false;
    Window->SetPreferences(off);
    EXPECT_FALSE(Window->Animator().Enabled());
    const QImage without = Table();
    EXPECT_TRUE(on == without);

    // A selected card of South rises with the animations, and lies at its place without:
    // at the first turn of South where a card can be selected (it passes the others).
    TCardDisplay& panel = Window->CardDisplayWidget();
    int slot = -1;
    for (int turn = 0; turn < 40 && slot < 0; ++turn) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Game.WaitingForHuman && Window->ValidButton().isVisible() && Game.PanelReady;
            },
            60 * kSecond));
        for (int i = 0; i < kHandSlots && slot < 0; ++i) {
            TCardImage* card = panel.SlotPicture(i);
            if (!card || !Window->Panel().Slot(i).Selectable) continue;
            QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
            if (Window->Panel().Slot(i).Selected) slot = i;
        }
        if (slot < 0) QTest::mouseClick(&Window->ValidButton(), Qt::LeftButton);
    }
    ASSERT_GE(slot, 0);
    const QPoint lying = panel.SlotPicture(slot)->pos();
    UserPreferences on2 = off;
    on2.Animations = true;
    Window->SetPreferences(on2);
    EXPECT_EQ(panel.SlotPicture(slot)->pos(), lying - QPoint(0, TableAnimator::kLiftPixels));
    // Deselected, it drops back.
    QTest::mouseClick(panel.SlotPicture(slot), Qt::LeftButton, {},
                      panel.SlotPicture(slot)->rect().center());
    EXPECT_FALSE(Window->Panel().Slot(slot).Selected);
    EXPECT_EQ(panel.SlotPicture(slot)->pos(), lying);

    Trigger("MenuStopPlay");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle() && !Game.StopRequested; }, 60 * kSecond));
}

// The tests' tiny pacing gives waits shorter than a frame: nothing is animated, the
// table changes at once as it does without animations.
TEST_F(WindowAnimationTest, WaitsShorterThanAFrameAnimateNothing) {
    Prepare(0.01);
    Trigger("MenuNewPlay");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Game.Dealt.Load() && Window->Sequencer().Phase() != GamePhase::Setup; },
        60 * kSecond));
    EXPECT_EQ(layer->FramesPainted(), 0u);
    EXPECT_EQ(Window->Animator().Movements().DealtCards, 0);
    EXPECT_EQ(Window->Animator().Movements().Stakes, 0);
    Trigger("MenuStopPlay");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle() && !Game.StopRequested; }, 60 * kSecond));
}

}  // namespace
