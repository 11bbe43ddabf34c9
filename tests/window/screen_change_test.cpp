// A new screen width in the middle of the game: the window follows it at once
// (pictures, layout), while the card panel's model waits for the worker that
// uses it, so no card put down or counted stays in a hand.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "headless/GameInvariants.h"
#include "window/support/CommandsDriver.h"
#include "window/support/WindowFixture.h"

namespace {

TEST_F(WindowTest, ScreenWidthChangesDuringRunsAndCountsLoseNoCard) {
    ScreenWidth = 1024;
    WatchedGame watched(Game, Window);
    TurnObserver = watched.TurnObserver();
    Settings.StakeMultiplier = 2;
    Settings.ConfirmSaveOnStop = false;
    Settings.AutoPass = false;
    SaveSettings(Settings, {});
    MakeWindow();
    watched.Attach(*Window);
    TablePlayer player(*Window, Game);
    // While a computer seat puts its run down or the round end counts a hand,
    // the screen switches between the two layouts (every few ticks: a change
    // reads the other layout's picture file).
    int changes = 0, withWorker = 0, ticks = 0;
    QTimer screen;
    QObject::connect(&screen, &QTimer::timeout, [&] {
        const GamePhase phase = PhaseOf(*Window);
        if (phase != GamePhase::Play && phase != GamePhase::RoundEnd) return;
        if (Game.WaitingForHuman || ++ticks % 4 != 0) return;
        ScreenWidth = ScreenWidth == 1024 ? 800 : 1024;
        Window->ScreenChanged();
        ++changes;
        if (Window->AnyWorker()) ++withWorker;
        // The window itself follows the width at once.
        EXPECT_EQ(Window->CurrentScreenWidth(), ScreenWidth);
    });
    screen.start(3);
    Window->MenuNewPlayClick();
    // Three rounds settled (or the game's end before them), then a stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.Done(3); }, 600 * 1000));
    screen.stop();
    Window->MenuStopPlayClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TableAtRest(*Window); }, 120 * 1000));
    EXPECT_TRUE(watched.Failures.empty()) << watched.Failures.front();
    EXPECT_GT(withWorker, 20) << changes << " changes";
}

}  // namespace
