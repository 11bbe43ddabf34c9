// The statistics in the window: the "Statistiques" item of the "Aide" menu opens the dialog
// over the game, and a damaged statistics file is reported once, set aside, and the game goes
// on.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "dialogs/Statistics_CL.h"
#include "statistics/GameRecorder.h"
#include "window/support/CommandsDriver.h"
#include "window/support/WindowFixture.h"

namespace {

// The window is built on a fresh folder, so the dialog has no recorded game to show: a zero value
// and the no-game label are the expected state.
TEST_F(WindowTest, TheHelpMenuOpensTheStatisticsOverTheGame) {
    MakeWindow();
    auto* help = Window->findChild<QMenu*>(QStringLiteral("MenuHelp"));
    ASSERT_NE(help, nullptr);
    QStringList names;
    for (QAction* a : help->actions()) names << a->objectName();
    EXPECT_EQ(names, (QStringList{"MenuHelp1", "MenuStatistics", "MenuAbout"}));

    // The handler is armed before the trigger because the dialog runs inside trigger(): a timer
    // must check and close it there. Since `seen` is tested with no wait afterwards, it also
    // proves that the action opened the dialog itself.
    bool seen = false;
    OnNextModal<TFormStatistics>(
        [&](TFormStatistics& form) {
            EXPECT_EQ(form.parentWidget(), Window.get());
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Statistiques"));
            EXPECT_EQ(form.PlayerLabel->text(), QString::fromStdString(Settings.PlayerName));
            EXPECT_EQ(form.Values[1]->text(), QStringLiteral("0"));
            EXPECT_TRUE(form.NoGameLabel->isVisible());
            form.close();
        },
        &seen);
    Window->findChild<QAction*>(QStringLiteral("MenuStatistics"))->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(WindowTest, ADamagedStatisticsFileIsSetAsideWithAMessage) {
    // This must stay the folder that MakeWindow puts in StatisticsPath, or the window would never
    // meet the damaged file.
    const QString folder = Folder->Path() + "/data/corbelune/statistics";
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // The block ends the QFile's life, which flushes and closes it before the window reads the
        // path.
        QFile f(folder + "/statistics.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text breaks off inside a key, so it cannot parse as JSON.
        f.write("{\"format\": \"corbelune-statistics\", \"version\": 1, \"play");
    }
    QString message;
    // Armed before MakeWindow, since the message box is expected while the window is made and
    // shown.
    OnNextModal<QMessageBox>([&](QMessageBox& box) {
        message = box.text();
        box.close();
    });
    MakeWindow();
    EXPECT_TRUE(message.contains(QStringLiteral("statistics.json.bad"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("de nouvelles statistiques commencent")));
    EXPECT_TRUE(QFile::exists(folder + "/statistics.json.bad"));
    EXPECT_FALSE(QFile::exists(folder + "/statistics.json"));
    EXPECT_EQ(Window->Statistics().Current(), PlayerStatistics{});
}

}  // namespace
