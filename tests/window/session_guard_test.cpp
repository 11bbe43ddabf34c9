// The session manager's log-off query: refused during a round, let through at rest.
#include <QTest>

#include "window/SessionGuard.h"
#include "window/support/WindowFixture.h"

namespace {

struct RecordingManager final : SessionManagerPort {
    bool Interaction = true;
    int Cancels = 0, Releases = 0;
    bool AllowsInteraction() override { return Interaction; }
    void Cancel() override { ++Cancels; }
    void Release() override { ++Releases; }
};

}  // namespace

TEST_F(WindowTest, TheSessionEndsAtRestAndNotDuringARound) {
    MakeWindow();
    const SessionGuard guard([this] { return Window->CloseAllowed(); });
    const auto answer = [&guard](bool interaction) {
        RecordingManager manager;
        manager.Interaction = interaction;
        guard.Answer(manager);
        return std::pair(manager.Cancels, manager.Releases);
    };
    // At rest, before any game: nothing to lose.
    EXPECT_EQ(answer(true), std::pair(0, 0));

    Settings.ConfirmSaveOnStop = false;
    Window->MenuNewPlayClick();
    ASSERT_TRUE(Window->AnyWorker());
    EXPECT_EQ(answer(true), std::pair(1, 1));
    // A manager that lets nobody interact cannot be refused.
    EXPECT_EQ(answer(false), std::pair(0, 0));

    Window->MenuStopPlayClick();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Window->Sequencer().Phase() == GamePhase::Idle && !Window->AnyWorker(); },
        30000));
    // At rest again once the game is stopped.
    EXPECT_EQ(answer(true), std::pair(0, 0));
}
