// A close refused during a round says why, in a box that leaves the round going on behind it,
// whichever way the close was asked for.
#include <QAction>
#include <QMessageBox>
#include <QTest>
#include <QWindow>
#include <functional>

#include "window/support/CommandsDriver.h"
#include "window/support/WindowFixture.h"

namespace {

// Both tests compare the box's whole text with this string for equality, so a change to one accent
// or to the arrow in the window's message has to be made here too.
const QString kRefusal = QString::fromUtf8(
    "Arrêtez d'abord la partie en cours (Jeu → Suspendre la partie).");

// The search goes down the whole tree under the window, so only boxes that descend from it are
// counted. A closed box that still exists is left out by the isVisible() test.
int VisibleBoxes(const TForm_CL& window) {
    int count = 0;
    for (auto* box : window.findChildren<QMessageBox*>())
        if (box->isVisible()) ++count;
    return count;
}

// Filled in when the box is answered, which can be after the close request has returned. It has to
// outlive that moment, so the tests wait for Shown before they read the other fields.
struct Seen {
    bool Shown = false;
    QString Text, Title;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
};

// Answers the next box with Ok, noting what it showed.
void AnswerNextBox(Seen& seen) {
    OnNextModal<QMessageBox>([&seen](QMessageBox& box) {
        seen.Text = box.text();
        seen.Title = box.windowTitle();
        seen.Icon = box.icon();
        seen.Buttons = box.standardButtons();
        // The click comes last because it ends the box: everything to be checked is copied before
        // it.
        box.button(QMessageBox::Ok)->click();
    }, &seen.Shown);
}

}  // namespace

TEST_F(WindowTest, ARefusedCloseSaysWhyWhicheverWayItIsAsked) {
    MakeWindow();
    // Setting this flag by hand is enough to have the close refused, with no game started.
    Game.Dealt = true;
    struct Way {
        const char* Name;
        std::function<void()> Ask;
    };
    const Way ways[] = {
        {"close()", [&] { Window->close(); }},
        {"Quitter", [&] {
             // A failed ASSERT leaves only this lambda, not the test: the loop would go on and
             // wait for a box that was never asked for.
             ASSERT_TRUE(Window->Actions().Quit->isEnabled());
             Window->Actions().Quit->trigger();
         }},
        {"window system close", [&] { Window->windowHandle()->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.Name);
        Seen seen;
        AnswerNextBox(seen);
        way.Ask();
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.Shown; }, 20000));
        EXPECT_EQ(seen.Text, kRefusal);
        EXPECT_EQ(seen.Title, QStringLiteral("Jeu du Corbelune"));
        EXPECT_EQ(seen.Icon, QMessageBox::Information);
        EXPECT_EQ(seen.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The box has to be gone before the next pass. One still on show would be brought forward
        // again, and the next way of asking would not be tested on its own.
        EXPECT_TRUE(QTest::qWaitFor([&] { return VisibleBoxes(*Window) == 0; }, 5000));
        EXPECT_TRUE(Window->isVisible());
        EXPECT_EQ(SoundLog->Stops, 0);
    }

    // A second try while the box is shown brings the same box forward, not another one.
    Window->close();
    Window->close();
    // Neither close() waits for an answer, so the first box is still open when the second request
    // comes.
    EXPECT_EQ(VisibleBoxes(*Window), 1);
    Game.Dealt = false;
}

TEST_F(WindowTest, ARefusedCloseLeavesTheRoundGoingAndAnAllowedOneSaysNothing) {
    MakeWindow();
    Settings.ConfirmSaveOnStop = false;
    Window->MenuNewPlayClick();
    ASSERT_TRUE(Window->AnyWorker());
    Seen seen;
    AnswerNextBox(seen);
    EXPECT_FALSE(Window->close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.Shown; }, 20000));
    EXPECT_EQ(seen.Text, kRefusal);
    EXPECT_TRUE(Window->isVisible());

    Window->MenuStopPlayClick();
    // The stop is complete only when the phase is idle and no worker is left, so the close that
    // must succeed waits for both.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Window->Sequencer().Phase() == GamePhase::Idle && !Window->AnyWorker(); },
        30000));
    // Created only now, so that the refusal box answered above is not in its count. The short wait
    // after the close gives a late box time to appear.
    ModalCounter modals;
    EXPECT_TRUE(Window->close());
    QTest::qWait(50);
    EXPECT_EQ(modals.Count, 0);
    EXPECT_FALSE(Window->isVisible());
}
