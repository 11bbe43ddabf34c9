// Saving and loading games through the window's commands: which names ask for
// a file name, a load -> play -> save -> load round trip, a refused file,
// saves made at random moments of the computer seats' turns, and the save of a
// stop answered Yes while the round end shows a doubling message.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <random>

#include "dialogs/AttribForm_CL.h"
#include "headless/GameInvariants.h"
#include "savedgame/SavedGame_CL.h"
#include "window/support/CommandsDriver.h"
#include "window/support/WindowFixture.h"

namespace {

constexpr int kSecond = 1000;

std::optional<TSavedGame> ReadSaved(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return ParseSavedGame(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                          static_cast<std::size_t>(bytes.size()));
}



class SaveCommandsTest : public WindowTest {
protected:
    void Prepare(std::int16_t startChoice = 0) {
        Settings.ConfirmSaveOnStop = false;
        Settings.AutoPass = false;
        Settings.StartPointsChoice = startChoice;
        SaveSettings(Settings, {});
        MakeWindow();
    }
    QString PathOf(const char* name) const { return QDir(Folder->Path()).filePath(name); }
    QAction* Item(const char* name) { return ActionOf(*Window, name); }
    bool HumanTurn() {
        return Game.WaitingForHuman && Game.CurrentSeat == kSouth && Game.PanelReady &&
               Window->ValidButton().isVisible() && !QApplication::activeModalWidget();
    }
    bool Idle() { return TableAtRest(*Window) && !Game.StopRequested; }
    void StartAndReachHumanTurn(TablePlayer& player) {
        player.PlaySouth = false;
        Item("MenuNewPlay")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return HumanTurn(); }, 60 * kSecond));
    }
    // A save command and its write: at once when the worker is held at a step boundary, else
    // at its next one, as a turn that has just reached South may still be on its way to the
    // worker's suspension (late on a loaded machine).
    void Save(const char* command) {
        Item(command)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Window->Sequencer().BoundaryWorkPending(); },
                                    10 * kSecond));
    }
    void Stop() {
        Item("MenuStopPlay")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(); }, 60 * kSecond));
    }
};

TEST_F(SaveCommandsTest, OnlyTheDefaultFileNameInAnyCaseAsksForAName) {
    Prepare();
    {
        // Nothing is dealt yet: Save writes nothing and asks nothing.
        ModalCounter modals;
        Window->MenuSavePlayClick();
        Window->SaveAsPlayClick();
        QTest::qWait(20);
        EXPECT_EQ(modals.Count, 0);
    }
    TablePlayer player(*Window, Game);
    StartAndReachHumanTurn(player);
    ASSERT_TRUE(QDir().mkdir(PathOf("dossier")));
    struct Row {
        QString Name;
        bool Asks;
    };
    const std::vector<Row> rows = {
        {QStringLiteral("sans_nom.cl"), true}, {QStringLiteral("SANS_NOM.CL"), true},
        {PathOf("dossier/Sans_Nom.CL"), true}, {PathOf("dossier/sans_Nom.Cl"), true},
        {PathOf("partie.CL"), false},          {PathOf("Sans_Nom.CL.old"), false},
        {PathOf("dossier/Sans_Nom"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name.toStdString());
        Settings.GameFileName = row.Name.toStdString();
        ModalCounter dialogs;  // cancels the name dialog if it opens
        Save("MenuSavePlay");
        EXPECT_EQ(dialogs.Count, row.Asks ? 1 : 0);
        EXPECT_EQ(Settings.GameFileName, row.Name.toStdString());
        if (row.Asks) {
            EXPECT_EQ(dialogs.LastTitle, QStringLiteral("Sauvegarder la partie"));
            EXPECT_FALSE(QFileInfo::exists(row.Name));
        } else {
            EXPECT_EQ(QFileInfo(row.Name).size(), static_cast<qint64>(kSavedGameSize));
        }
    }
    // Only the written file is left in the folder, no temporary one.
    EXPECT_EQ(QDir(PathOf("dossier")).entryList(QDir::Files), QStringList{"Sans_Nom"});

    // A name chosen in the dialog becomes the game's file.
    Settings.GameFileName = kDefaultGameFileName;
    AnswerFileDialog(PathOf("choisie.CL"));
    Save("MenuSavePlay");
    EXPECT_EQ(Settings.GameFileName, PathOf("choisie.CL").toStdString());
    EXPECT_TRUE(ReadSaved(PathOf("choisie.CL")).has_value());

    // Save as always asks, even for a game with a file; cancelled, it changes nothing.
    bool asked = false;
    AnswerFileDialog(QString(), nullptr, &asked);
    Save("SaveAsPlay");
    EXPECT_TRUE(asked);
    EXPECT_EQ(Settings.GameFileName, PathOf("choisie.CL").toStdString());
    AnswerFileDialog(PathOf("autre.CL"));
    Save("SaveAsPlay");
    EXPECT_EQ(Settings.GameFileName, PathOf("autre.CL").toStdString());
    EXPECT_TRUE(ReadSaved(PathOf("autre.CL")).has_value());
    Stop();
}

// A save says where it went in the last status panel, for a while, and the keys of the turn
// come back after it; the folder chosen in a dialog is where the next dialog starts, in this
// run and the next (the preferences keep it).
TEST_F(SaveCommandsTest, ASaveSaysWhereAndTheNextDialogStartsInItsFolder) {
    Prepare();
    TablePlayer player(*Window, Game);
    StartAndReachHumanTurn(player);
    auto* panel = Window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel4"));
    ASSERT_NE(panel, nullptr);
    const QString keys = panel->text();
    ASSERT_FALSE(keys.isEmpty());
    QStringList points;
    for (int i = 0; i < 4; ++i)
        points << Window->statusBar()
                      ->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))
                      ->text();

    ASSERT_TRUE(QDir().mkdir(PathOf("rangement")));
    AnswerFileDialog(PathOf("rangement/choisie.CL"));
    Save("MenuSavePlay");
    ASSERT_TRUE(ReadSaved(PathOf("rangement/choisie.CL")).has_value());
    const QString said =
        QString::fromUtf8("Partie sauvegardée : ") + PathOf("rangement/choisie.CL");
    EXPECT_EQ(panel->toolTip(), said);
    EXPECT_TRUE(panel->text().startsWith(QString::fromUtf8("Partie sauvegardée : ")))
        << panel->text().toStdString();
    EXPECT_TRUE(panel->isVisible());
    for (int i = 0; i < 4; ++i) {
        auto* other =
            Window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
        EXPECT_TRUE(other->isVisible());
        EXPECT_EQ(other->text(), points[i]);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->text() == keys; }, 30 * kSecond));
    EXPECT_TRUE(panel->toolTip().isEmpty());
    EXPECT_EQ(Window->Preferences().GameFolder, PathOf("rangement"));
    EXPECT_EQ(LoadPreferences().GameFolder, PathOf("rangement"));

    // A bare name is saved in the player's folder, and said with its whole path.
    Settings.GameFileName = "nue.CL";
    Save("MenuSavePlay");
    EXPECT_EQ(panel->toolTip(), QString::fromUtf8("Partie sauvegardée : ") + PathOf("nue.CL"));
    Stop();

    QString start;
    OnNextModal<QFileDialog>([&start](QFileDialog& dialog) {
        start = dialog.directory().absolutePath();
        dialog.reject();
    });
    Item("MenuLoadPlay")->trigger();
    EXPECT_EQ(start, PathOf("rangement"));

    // The next run's window starts its dialogs there too.
    Window.reset();
    MakeWindow();
    start.clear();
    OnNextModal<QFileDialog>([&start](QFileDialog& dialog) {
        start = dialog.directory().absolutePath();
        dialog.reject();
    });
    Item("MenuLoadPlay")->trigger();
    EXPECT_EQ(start, PathOf("rangement"));
}

TEST_F(SaveCommandsTest, LoadPlaySaveLoadRoundTripThroughTheCommands) {
    Prepare();
    TablePlayer player(*Window, Game);
    StartAndReachHumanTurn(player);
    // The first save of a game asks for its name.
    AnswerFileDialog(PathOf("aller.CL"));
    Save("MenuSavePlay");
    const std::optional<TSavedGame> first = ReadSaved(PathOf("aller.CL"));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, CaptureSavedGame(Game, Settings));
    Stop();
    EXPECT_TRUE(Game.Seats[kSouth].Hand.Empty());  // the table was reset

    // Another game's settings in memory; the file's win on loading.
    Settings.CardDelay = 7;
    QString title;
    AnswerFileDialog(PathOf("aller.CL"), &title);
    Item("MenuLoadPlay")->trigger();
    EXPECT_EQ(title, QStringLiteral("Charger une partie"));
    EXPECT_EQ(Settings.GameFileName, PathOf("aller.CL").toStdString());
    EXPECT_TRUE(Game.GameOpen);
    EXPECT_FALSE(Game.SetupPending);
    EXPECT_FALSE(Game.StopRequested);
    EXPECT_EQ(Settings.CardDelay, first->CardDelay);
    for (Seat s = 0; s < kSeatCount; ++s) {
        EXPECT_EQ(Game.Seats[s].Hand, first->Hands[s]);
        EXPECT_EQ(Game.Seats[s].Points, first->Points[s]);
    }
    EXPECT_EQ(Game.Pots, first->Pots);
    EXPECT_EQ(PhaseOf(*Window), GamePhase::Setup);
    EXPECT_FALSE(Item("MenuNewPlay")->isEnabled());
    EXPECT_TRUE(Item("MenuStopPlay")->isEnabled());

    // Play resumes from the loaded hands: no new deal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return HumanTurn(); }, 60 * kSecond));
    EXPECT_TRUE(Game.Dealt);
    for (Seat s = 0; s < kSeatCount; ++s) {
        for (int card = 0; card < kCardCount; ++card) {
            if (Game.Seats[s].Hand.Contains(card)) {
                EXPECT_TRUE(first->Hands[s].Contains(card))
                    << "seat " << int(s) << " card " << card;
            }
        }
    }
    // The seats play on until a hand has changed and South's turn is back, so
    // that the worker is suspended and the state stands still for the save.
    bool moved = false;
    player.OnTick = [&] {
        std::array<CardSet, kSeatCount> hands;
        for (Seat s = 0; s < kSeatCount; ++s) hands[s] = Game.Seats[s].Hand;
        if (HumanTurn() && hands != first->Hands) {
            moved = true;
            player.PlaySouth = false;
        }
    };
    player.PlaySouth = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved; }, 60 * kSecond));
    player.OnTick = nullptr;

    // Saving the loaded game writes back to its file without a dialog.
    {
        ModalCounter modals;
        Save("MenuSavePlay");
        // The turn may still be on its way to the worker's suspension: the write then waits
        // for the worker's next step, which a loaded machine can make late.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const std::optional<TSavedGame> saved = ReadSaved(PathOf("aller.CL"));
                return saved && *saved == CaptureSavedGame(Game, Settings);
            },
            10 * kSecond));
        EXPECT_EQ(modals.Count, 0) << modals.Last.toStdString();
    }
    const std::optional<TSavedGame> second = ReadSaved(PathOf("aller.CL"));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, CaptureSavedGame(Game, Settings));
    TGameState fresh;
    TSettings freshSettings;
    std::vector<std::string> errors;
    EXPECT_EQ(LoadGame(PathOf("aller.CL").toStdString(), fresh, freshSettings,
                       [&](const std::string& e) { errors.push_back(e); }),
              LoadResult::Loaded);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(CaptureSavedGame(fresh, freshSettings), *second);
    Stop();
}

TEST_F(SaveCommandsTest, ASaveDuringTheHumansSelectionKeepsTheTurnAsItBegan) {
    Prepare();
    TablePlayer player(*Window, Game);
    StartAndReachHumanTurn(player);
    AnswerFileDialog(PathOf("choix.CL"));
    // Pass until South can put a card down, then select it (claiming a marked card).
    for (int turn = 0; turn < 40 && PlaySouthByRules(Game, Window->Panel(), true) == 0; ++turn) {
        Window->ButtonValidClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return HumanTurn() || !Game.Dealt; }, 60 * kSecond));
        if (!Game.Dealt) GTEST_SKIP() << "the round ended before South could play";
    }
    ASSERT_FALSE(Window->Panel().NoCardSelected());
    Window->Panel().CancelSelection();
    const std::int16_t rankBefore = Game.ExpectedRank;
    const bool freeBefore = Game.FreeStart;
    ASSERT_GT(PlaySouthByRules(Game, Window->Panel(), true), 0);
    ASSERT_NE(Game.ExpectedRank, rankBefore);

    Save("MenuSavePlay");
    const std::optional<TSavedGame> saved = ReadSaved(PathOf("choix.CL"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->ExpectedRank, rankBefore);
    EXPECT_EQ(saved->FreeStart, freeBefore);
    EXPECT_TRUE(Window->Panel().NoCardSelected());
    EXPECT_EQ(Game.PlayedMarked, 0);
    Stop();
}

TEST_F(SaveCommandsTest, ARefusedFileLeavesTheWindowAtRest) {
    Prepare();
    QFile bad(PathOf("abime.CL"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("0123456789");
    bad.close();
    const bool newGame = Game.NewGame;
    const bool stop = Game.StopRequested;
    const auto seats = Game.Seats;

    QString message;
    AnswerFileDialog(PathOf("abime.CL"));
    OnNextModal<QMessageBox>([&](QMessageBox& box) {
        message = box.text();
        box.accept();
    });
    Item("MenuLoadPlay")->trigger();
    EXPECT_EQ(message.toStdString(), InvalidGameMessage(PathOf("abime.CL").toStdString()));
    EXPECT_FALSE(Window->AnyWorker());
    EXPECT_FALSE(Game.GameOpen);
    EXPECT_EQ(Game.NewGame, newGame);
    EXPECT_EQ(Game.StopRequested, stop);
    EXPECT_EQ(Settings.GameFileName, "Sans_Nom.CL");
    for (Seat s = 0; s < kSeatCount; ++s) EXPECT_EQ(Game.Seats[s].Points, seats[s].Points);
    EXPECT_TRUE(Item("MenuNewPlay")->isEnabled());
    EXPECT_TRUE(Item("MenuLoadPlay")->isEnabled());
    EXPECT_EQ(QFileInfo(PathOf("abime.CL")).size(), 10);  // never written over
}

// The doubling message of a round end is on screen when the player stops and
// answers Yes: the game is saved and the table comes back to rest (the worker
// waits for the message in the engine, not behind the window's event loop).
TEST_F(SaveCommandsTest, AStopAnsweredYesDuringTheDoublingMessageSavesAndRests) {
    Settings.ConfirmSaveOnStop = true;
    Settings.AutoPass = false;
    SaveSettings(Settings, {});
    MakeWindow();
    TablePlayer player(*Window, Game);
    player.ClaimMarked = false;  // South's marked cards are charged at the round end
    Item("MenuNewPlay")->trigger();
    Settings.GameFileName = PathOf("doublement.CL").toStdString();
    TAttribForm& gains = Window->GainsDialog();
    // The stop comes from the event loop while the message is on the panel's
    // line, as a click on the menu would.
    bool asked = false, stopped = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (stopped || gains.StaticText5->text().isEmpty()) return;
        stopped = true;
        OnNextModal<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); },
                                 &asked);
        Item("MenuStopPlay")->trigger();
    });
    watch.start(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, 240 * kSecond));
    // A hang fails through this watchdog, not through a tight limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(); }, 60 * kSecond));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(gains.isVisible());
    EXPECT_FALSE(gains.ChargeShowing());
    const std::optional<TSavedGame> saved = ReadSaved(PathOf("doublement.CL"));
    ASSERT_TRUE(saved.has_value());
    for (const auto& seat : Game.Seats) EXPECT_EQ(seat.Points, 1000);  // the table reset
    EXPECT_TRUE(Item("MenuNewPlay")->isEnabled());
}

// Saves at random moments of the computer seats' turns: each file must be a
// state the game passed through between two steps of the worker, so it loads,
// and the points and compartments still add up to the four starting amounts.
TEST_F(SaveCommandsTest, SavesAtRandomMomentsOfComputerTurnsAllLoad) {
    Prepare(3);  // 8000 points each: no game end during the test
    const std::int64_t total = 4 * 8000;
    TablePlayer player(*Window, Game);
    Item("MenuNewPlay")->trigger();
    Settings.GameFileName = PathOf("hasard.CL").toStdString();

    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> pause(0, 9);
    int saves = 0, midStep = 0, heldAtOnce = 0;
    std::vector<std::string> failures;
    auto checkFile = [&] {
        TGameState fresh;
        TSettings freshSettings;
        const LoadResult result =
            LoadGame(PathOf("hasard.CL").toStdString(), fresh, freshSettings, {});
        if (result != LoadResult::Loaded) {
            QFile file(PathOf("hasard.CL"));
            file.open(QIODevice::ReadOnly);
            failures.push_back("save " + std::to_string(saves) +
                               " did not load: " + file.readAll().toHex(' ').toStdString());
        } else if (TotalOf(fresh) != total) {
            failures.push_back("save " + std::to_string(saves) + " totals " +
                               std::to_string(TotalOf(fresh)));
        }
    };
    QTimer saver;
    saver.setSingleShot(true);
    bool awaiting = false;  // a save asked inside a step waits for the worker's boundary
    QObject::connect(&saver, &QTimer::timeout, [&] {
        saver.start(pause(rng));
        if (awaiting) {
            if (Window->Sequencer().BoundaryWorkPending()) return;
            awaiting = false;
            checkFile();
            return;
        }
        if (QApplication::activeModalWidget() || PhaseOf(*Window) != GamePhase::Play ||
            Game.WaitingForHuman)
            return;
        QFile::remove(PathOf("hasard.CL"));
        // The command returns at once: written now when the worker is at a step
        // boundary, or by the sequencer at the worker's next boundary.
        Window->MenuSavePlayClick();
        ++saves;
        if (Window->Sequencer().BoundaryWorkPending()) {
            ++midStep;
            awaiting = true;
            return;
        }
        ++heldAtOnce;
        checkFile();
    });
    saver.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saves >= 200 || !failures.empty(); }, 240 * kSecond))
        << saves << " saves";
    saver.stop();
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_GT(midStep, 0);  // the hold really had to wait for a boundary
    RecordProperty("saves", saves);
    RecordProperty("mid_step", midStep);
    RecordProperty("held_at_once", heldAtOnce);
    std::printf("saves %d, inside a step %d, at a boundary %d, human turns %d\n", saves, midStep,
                heldAtOnce, player.HumanTurns);
    Stop();
}

}  // namespace

// A saved game named on the command line or handed over by a later copy: loaded as the load
// command loads it, once the start-up is over, and refused with a word while a round is played.
TEST_F(SaveCommandsTest, AFileFromTheCommandLineLoadsOnlyAtRest) {
    Prepare();
    TablePlayer player(*Window, Game);
    StartAndReachHumanTurn(player);
    const QString path = PathOf("ligne de commande é.CL");
    ASSERT_TRUE(SaveGame(path.toStdString(), Game, Settings, {}));
    const TSavedGame saved = CaptureSavedGame(Game, Settings);

    // During the round: nothing is loaded, a box that does not wait says why.
    Window->OpenGameFile(path);
    auto* refused = Find<QMessageBox>("LoadRefusedBox");
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(refused->isVisible());
    EXPECT_TRUE(refused->text().contains(QStringLiteral("Suspendre la partie")));
    EXPECT_TRUE(refused->text().contains(QStringLiteral("ligne de commande é.CL")));
    EXPECT_EQ(Settings.GameFileName, "Sans_Nom.CL");
    refused->close();
    Stop();
    EXPECT_TRUE(Game.Seats[kSouth].Hand.Empty());

    // At rest: the game of the file, and play resumes from it.
    Window->OpenGameFile(path);
    EXPECT_EQ(Settings.GameFileName, path.toStdString());
    EXPECT_TRUE(Game.GameOpen);
    for (Seat s = 0; s < kSeatCount; ++s) EXPECT_EQ(Game.Seats[s].Hand, saved.Hands[s]);
    EXPECT_TRUE(Item("MenuStopPlay")->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return HumanTurn(); }, 60 * kSecond));
    Stop();
}

// The load command's own road to a name that is gone by the time it is read (chosen in the
// dialog, then removed): the game in memory is written under it, as a load does, and no
// round starts without cards.
TEST_F(SaveCommandsTest, ALoadOfAFileGoneSinceItsChoiceWritesTheGameAndStartsNoRound) {
    Prepare();
    const QString path = PathOf("partie disparue.CL");
    Window->Sequencer().LoadGame(path.toStdString());
    QTest::qWait(50);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(Game.GameOpen);
    EXPECT_TRUE(Item("MenuNewPlay")->isEnabled());
    EXPECT_FALSE(Item("MenuStopPlay")->isEnabled());
}

TEST_F(SaveCommandsTest, AFileGivenBeforeTheWindowIsShownLoadsOnceItHasStarted) {
    // A saved game made by another window of the same folder.
    {
        Prepare();
        TablePlayer player(*Window, Game);
        StartAndReachHumanTurn(player);
        ASSERT_TRUE(SaveGame(PathOf("avant.CL").toStdString(), Game, Settings, {}));
        Stop();
        Window.reset();
    }
    const std::optional<TSavedGame> saved = ReadSaved(PathOf("avant.CL"));
    ASSERT_TRUE(saved.has_value());
    MakeWindow(/*show=*/false);
    Window->OpenGameFile(PathOf("avant.CL"));
    QTest::qWait(50);
    EXPECT_TRUE(Game.Seats[kSouth].Hand.Empty());  // not before the start-up
    EXPECT_EQ(Settings.GameFileName, "Sans_Nom.CL");
    ShowAndSettle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Game.GameOpen.Load(); }, 10 * kSecond));
    EXPECT_EQ(Settings.GameFileName, PathOf("avant.CL").toStdString());
    for (Seat s = 0; s < kSeatCount; ++s) EXPECT_EQ(Game.Seats[s].Hand, saved->Hands[s]);
    Stop();
}
