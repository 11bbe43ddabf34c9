// The game menu of the main window: its items, their enabled state in every
// phase, the function keys, the stop question's exceptions, the talon viewer's
// double click, the settings dialog's Ok, a new game after a game end, help.
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cards/Textures.h"
#include "dialogs/Config_CL.h"
#include "dialogs/Talon_CL.h"
#include "preferences/Preferences.h"
#include "settings/support/SpecialFiles.h"
#include "window/HelpWindow.h"
#include "window/SystemMenu.h"
#include "window/support/CommandsDriver.h"
#include "window/support/WindowFixture.h"

namespace {

constexpr int kSecond = 1000;

class CommandsTest : public WindowTest {
protected:
    void Prepare() {
        Settings.ConfirmSaveOnStop = false;
        Settings.AutoPass = false;
        SaveSettings(Settings, {});
        MakeWindow();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    QAction* Item(const char* name) { return ActionOf(*Window, name); }
    bool Idle() { return TableAtRest(*Window); }
    bool HumanTurn() {
        return Game.WaitingForHuman && Game.CurrentSeat == kSouth && Game.PanelReady &&
               Window->ValidButton().isVisible() && !QApplication::activeModalWidget();
    }
    void StopAndSettle() {
        if (Item("MenuStopPlay")->isEnabled()) Item("MenuStopPlay")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Idle() && !Game.StopRequested; }, 60 * kSecond));
    }
};

// ---- The items --------------------------------------------------------------------

TEST_F(CommandsTest, MenuItemsHaveTheirCaptionsPicturesAndShortcuts) {
    Prepare();
    struct Row {
        const char* Name;
        const char* Caption;
        bool Picture;
        QKeySequence Shortcut;
    };
    const std::vector<Row> rows = {
        {"MenuNewPlay", "&Nouvelle partie", true, {}},
        {"MenuLoadPlay", "&Charger une partie", true, QKeySequence(Qt::Key_F2)},
        {"MenuStopPlay", "Sus&pendre la partie", true, {}},
        {"MenuSavePlay", "&Sauvegarder la partie", true, QKeySequence(Qt::Key_F3)},
        {"SaveAsPlay", "Sauvegarder la partie so&us...", true, {}},
        {"MenuQuit", "&Quitter le Corbelune", false, {}},
        {"ConfigConfort", "&Confort", true, {}},
        {"ConfigGame", "Con&figuration du jeu", true, {}},
        {"VisuScores", "&Scores et Classement", false, {}},
        {"VisuTalon", "&Visu Talon", false, {}},
        {"MenuHelp1", "&Rubriques d'aide", true, QKeySequence(Qt::Key_F1)},
        {"MenuAbout", "&A propos...", false, {}},
        {"MenuStatistics", "&Statistiques", false, {}},
        {"MenuHint", "C&onseil", false, QKeySequence(Qt::Key_H)},
        {"MenuFullScreen", "&Plein écran", false, QKeySequence(Qt::Key_F11)},
    };
    int shortcuts = 0;
    for (QAction* menu : Window->menuBar()->actions())
        for (QAction* action : menu->menu()->actions())
            if (!action->shortcut().isEmpty()) ++shortcuts;
    EXPECT_EQ(shortcuts, 5);  // F1, F2, F3, the hint's H and F11 only
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        QAction* action = Item(row.Name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(row.Caption));
        EXPECT_EQ(!action->icon().isNull(), row.Picture);
        if (row.Picture) {
            EXPECT_EQ(action->icon().pixmap(16, 16).size(), QSize(16, 16));
        }
        EXPECT_EQ(action->shortcut(), row.Shortcut);
    }
    auto* play = Window->findChild<QMenu*>(QStringLiteral("MenuPlay"));
    EXPECT_EQ(play->title(), QStringLiteral("&Jeu "));
    EXPECT_EQ(play->defaultAction(), Item("MenuQuit"));
    EXPECT_TRUE(Item("MenuQuit")->font().bold());
    EXPECT_EQ(Item("MenuHelp1")->toolTip(), QStringLiteral("Rubriques d'aide"));
    EXPECT_EQ(Window->findChild<QMenu*>(QStringLiteral("MenuOptions"))->title(),
              QStringLiteral("&Options"));
    EXPECT_EQ(Window->findChild<QMenu*>(QStringLiteral("MenuHelp"))->title(),
              QStringLiteral("&Aide"));
}

// ---- Enabled state by phase ---------------------------------------------------------

using Phase = GamePhase;

// Item names; "close" and "suspend" are the system menu's positions 6 and 7.
const std::vector<std::string> kItems = {
    "MenuNewPlay", "MenuLoadPlay", "MenuStopPlay", "MenuSavePlay", "SaveAsPlay",
    "MenuQuit",    "VisuTalon",    "close",        "suspend",      "ConfigConfort",
    "ConfigGame",  "VisuScores",   "MenuHelp1",    "MenuAbout"};
// One row per phase, one column per item above: the menu's table.
const std::map<Phase, std::string> kEnabled = {
    {Phase::Idle, "11000101011111"},      {Phase::Setup, "00100000111111"},
    {Phase::TalonShow, "00100010111111"}, {Phase::PlayDelay, "00100010111111"},
    {Phase::Play, "00111010111111"},      {Phase::RoundEndDelay, "00111000111111"},
    {Phase::RoundEnd, "00100000111111"}};

std::string EnabledState(TForm_CL& window) {
    std::string state;
    for (const std::string& item : kItems) {
        bool on;
        if (item == "close")
            on = window.SysMenu().ItemEnabled(SystemMenu::kClose);
        else if (item == "suspend")
            on = window.SysMenu().ItemEnabled(SystemMenu::kSuspend);
        else
            on = ActionOf(window, item.c_str())->isEnabled();
        state += on ? '1' : '0';
    }
    return state;
}

// The phase as the sequencer shows it; nothing between two rounds or at the
// game end (the scores dialog), nor while another dialog is open.
std::optional<Phase> CurrentPhase(TForm_CL& window) {
    const Phase phase = PhaseOf(window);
    if (phase == Phase::BetweenRounds || phase == Phase::GameEnd) return std::nullopt;
    if (QApplication::activeModalWidget() && phase != Phase::TalonShow) return std::nullopt;
    return phase;
}

TEST_F(CommandsTest, EveryItemIsEnabledAsThePhaseWants) {
    Prepare();
    TablePlayer player(*Window, Game);
    std::map<Phase, int> seen;
    std::vector<std::string> wrong;
    auto check = [&] {
        const std::optional<Phase> phase = CurrentPhase(*Window);
        if (!phase) return;
        ++seen[*phase];
        const std::string state = EnabledState(*Window);
        if (state != kEnabled.at(*phase) && wrong.size() < 10)
            wrong.push_back(std::string(PhaseName(*phase)) + ": " + state);
    };
    check();  // Idle at start
    // At every change of phase, and at every tick of the player in between.
    Window->SequencerView().OnPhase = [&](GamePhase) { check(); };
    player.OnTick = check;
    Item("MenuNewPlay")->trigger();
    check();  // the first setup has started
    // Through a whole round, into the next round's setup.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return seen[Phase::RoundEnd] > 0 && PhaseOf(*Window) == Phase::Setup; },
        120 * kSecond));
    check();
    player.OnTick = nullptr;
    StopAndSettle();
    Window->SequencerView().OnPhase = nullptr;
    check();  // Idle after the stop
    for (const auto& [phase, row] : kEnabled) EXPECT_GT(seen[phase], 0) << PhaseName(phase);
    EXPECT_TRUE(wrong.empty()) << wrong.front() << " (items " << kItems.size() << ")";
}

TEST_F(CommandsTest, StopQuestionCancelEnablesQuitAndNoLeavesTheTalonItem) {
    Settings.ConfirmSaveOnStop = true;
    SaveSettings(Settings, {});
    MakeWindow();
    Settings.AutoPass = false;
    TablePlayer player(*Window, Game);
    player.PlaySouth = false;
    Item("MenuNewPlay")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HumanTurn(); }, 60 * kSecond));
    ASSERT_TRUE(Item("VisuTalon")->isEnabled());
    ASSERT_FALSE(Item("MenuQuit")->isEnabled());

    auto answer = [](QMessageBox::StandardButton button, QString* text) {
        OnNextModal<QMessageBox>([button, text](QMessageBox& box) {
            *text = box.windowTitle() + QLatin1Char('|') + box.text();
            EXPECT_EQ(box.icon(), QMessageBox::Warning);
            box.button(button)->click();
        });
    };
    QString asked;
    answer(QMessageBox::Cancel, &asked);
    Item("MenuStopPlay")->trigger();
    EXPECT_EQ(asked, QStringLiteral("Avertissement|Sauvegarder la partie en cours ?"));
    // The game goes on; Quit is now enabled, yet the close is refused.
    EXPECT_TRUE(Item("MenuQuit")->isEnabled());
    EXPECT_FALSE(Game.StopRequested);
    EXPECT_TRUE(Game.GameOpen);
    EXPECT_TRUE(Item("MenuStopPlay")->isEnabled());
    Item("MenuQuit")->trigger();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(PhaseOf(*Window), Phase::Play);
    // The refusal says why; the player reads it and closes it.
    auto* refusal = Window->findChild<QMessageBox*>(QStringLiteral("CloseRefusedBox"));
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->isVisible());
    refusal->accept();

    asked.clear();
    answer(QMessageBox::No, &asked);
    Item("MenuStopPlay")->trigger();
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_TRUE(Item("VisuTalon")->isEnabled());  // left as it was
    EXPECT_TRUE(Game.StopRequested);
    EXPECT_TRUE(Item("MenuNewPlay")->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle() && !Game.StopRequested; }, 60 * kSecond));
    EXPECT_TRUE(Item("MenuQuit")->isEnabled());
}

// ---- Keys of the human's turn -----------------------------------------------------------

// A held Enter repeats its press: only the first one validates, so the turn
// that follows (a free start after a king, say) is never passed by it.
TEST_F(CommandsTest, AHeldEnterValidatesOnceAndARepeatedEscapeDoesNothing) {
    Prepare();
    TablePlayer player(*Window, Game);
    player.PlaySouth = false;
    Item("MenuNewPlay")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HumanTurn(); }, 60 * kSecond));
    auto send = [&](QEvent::Type type, int key, bool repeat) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(Window.get(), &event);
    };
    PlaySouthByRules(Game, Window->Panel(), true);
    const bool selected = !Window->Panel().NoCardSelected();
    send(QEvent::KeyPress, Qt::Key_Return, true);
    send(QEvent::KeyRelease, Qt::Key_Escape, true);
    EXPECT_TRUE(Game.WaitingForHuman);  // the repeats did nothing
    EXPECT_TRUE(Window->ValidButton().isVisible());
    EXPECT_EQ(!Window->Panel().NoCardSelected(), selected);
    send(QEvent::KeyPress, Qt::Key_Return, false);
    EXPECT_FALSE(Game.WaitingForHuman);  // the first press validates
    StopAndSettle();
}

// ---- Function keys and the talon picture ----------------------------------------------

TEST_F(CommandsTest, FunctionKeysDoNothingWhileTheirItemIsDisabled) {
    Prepare();
    TablePlayer player(*Window, Game);
    // Which file dialogs the keys opened, by the key press they came from: a
    // dialog opens inside the press, modally, and is cancelled at once.
    std::multiset<std::string> opened;
    std::set<std::string> pressed;
    std::string current = "no key";
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            opened.insert(current);
            dialog->reject();
        }
    });
    dialogs.start(1);
    auto press = [&](const std::string& what, Qt::Key key) {
        if (pressed.count(what) || QApplication::activeModalWidget()) return;
        // A closed dialog does not hand the activation back on this platform;
        // shortcuts only reach the active window.
        if (!Window->isActiveWindow()) {
            Window->activateWindow();
            return;
        }
        pressed.insert(what);
        current = what;
        QTest::keyClick(Window.get(), key);
        current = "no key";
    };
    player.OnTick = [&] {
        const std::optional<Phase> phase = CurrentPhase(*Window);
        if (!phase) return;
        // Dealt is set from the first deal on: the setup of the second round is
        // the one where a save could have something to write.
        if (*phase == Phase::Setup && Game.Dealt) press("F3 setup", Qt::Key_F3);
        if (*phase == Phase::RoundEnd) press("F3 round end", Qt::Key_F3);
        if (*phase == Phase::Play) press("F2 play", Qt::Key_F2);
        if (*phase == Phase::Play && !Game.WaitingForHuman) press("F3 play", Qt::Key_F3);
    };
    Item("MenuNewPlay")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.size() == 4; }, 120 * kSecond)) << [&] {
        std::string keys;
        for (const auto& key : pressed) keys += key + ", ";
        return keys + (Window->isActiveWindow() ? "active" : "not active");
    }();
    player.OnTick = nullptr;
    StopAndSettle();
    Window->SequencerView().OnPhase = nullptr;
    press("F2 idle", Qt::Key_F2);
    EXPECT_EQ(opened, (std::multiset<std::string>{"F2 idle", "F3 play"}));
}

TEST_F(CommandsTest, DoubleClickOnTheTalonOpensTheViewerOnlyWhileItsItemIsOn) {
    Prepare();
    auto* talon = Find<QLabel>("ImageTalon");
    ASSERT_FALSE(Item("VisuTalon")->isEnabled());
    {
        ModalCounter modals;
        QTest::mouseDClick(talon, Qt::LeftButton, {}, talon->rect().center());
        Window->VisuTalonClick();
        QTest::qWait(30);
        EXPECT_EQ(modals.Count, 0);
    }
    TablePlayer player(*Window, Game);
    player.PlaySouth = false;
    Item("MenuNewPlay")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HumanTurn(); }, 60 * kSecond));
    ASSERT_TRUE(Item("VisuTalon")->isEnabled());
    bool opened = false;
    OnNextModal<TFormTalon>([](TFormTalon& viewer) { viewer.reject(); }, &opened);
    QTest::mouseDClick(talon, Qt::LeftButton, {}, talon->rect().center());
    EXPECT_TRUE(opened);
    StopAndSettle();
}

// ---- Settings -----------------------------------------------------------------------------

// Counts the paints of the whole board, which only a new texture asks for.
class FullPaintCounter : public QObject {
public:
    explicit FullPaintCounter(QWidget* board) : board_(board) { board->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == board_ && event->type() == QEvent::Paint &&
            static_cast<QPaintEvent*>(event)->rect() == board_->rect())
            ++Count;
        return false;
    }

private:
    QWidget* board_;
};

TEST_F(CommandsTest, ComfortOkWithTheSameTextureChangesTheDelaysAtOnceButNotTheBoard) {
    Prepare();
    TablePlayer player(*Window, Game);
    player.PlaySouth = false;
    Item("MenuNewPlay")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HumanTurn(); }, 60 * kSecond));
    QTest::qWait(50);
    FullPaintCounter paints(Find("ClientArea"));
    const QPixmap talonBefore = Find<QLabel>("ImageTalon")->pixmap();
    const int texture = Settings.TextureIndex;

    int page = -1;
    OnNextModal<TFormConfig>([&](TFormConfig& config) {
        page = config.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex();
        config.findChild<QSlider*>(QStringLiteral("BarSelect"))->setValue(9);
        config.findChild<QSlider*>(QStringLiteral("BarPlay"))->setValue(13);
        QTest::mouseClick(config.findChild<QPushButton*>(QStringLiteral("OkButton")),
                          Qt::LeftButton);
    });
    Item("ConfigConfort")->trigger();
    EXPECT_EQ(page, TFormConfig::kComfortPage);
    // The next waits of the workers read these.
    EXPECT_EQ(Settings.CardDelay, 9);
    EXPECT_EQ(Settings.PlayerDelay, 13);
    EXPECT_EQ(Window->Pace().Card(Settings), Window->Pace().Scaled(9 * kDelayStepMs));
    EXPECT_EQ(Window->Pace().Player(Settings), Window->Pace().Scaled(13 * kDelayStepMs));
    QTest::qWait(100);
    EXPECT_EQ(paints.Count, 0);
    EXPECT_EQ(Settings.TextureIndex, texture);
    EXPECT_EQ(Find<QLabel>("ImageTalon")->pixmap().toImage(), talonBefore.toImage());
    // The game goes on where it was.
    EXPECT_EQ(PhaseOf(*Window), Phase::Play);
    EXPECT_TRUE(Item("MenuSavePlay")->isEnabled());

    // "Configuration du jeu" opens on its own page; Annuler changes nothing.
    OnNextModal<TFormConfig>([&](TFormConfig& config) {
        page = config.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex();
        config.reject();
    });
    Item("ConfigGame")->trigger();
    EXPECT_EQ(page, TFormConfig::kGamePage);
    EXPECT_EQ(Settings.CardDelay, 9);
    StopAndSettle();
}

TEST_F(CommandsTest, ANewTextureAndNameRepaintTheBoardAndMoveSouthsLabel) {
    Prepare();
    QTest::qWait(50);
    FullPaintCounter paints(Find("ClientArea"));
    const int texture = Settings.TextureIndex;
    const int next = (texture + 1) % kTextureCount;
    OnNextModal<TFormConfig>([&](TFormConfig& config) {
        auto* upDown = config.findChild<TUpDown*>(QStringLiteral("UpDown1"));
        upDown->SetPosition(next);
        config.findChild<QLineEdit*>(QStringLiteral("NameEdit"))
            ->setText(QStringLiteral("Christophe"));
        QTest::mouseClick(config.findChild<QPushButton*>(QStringLiteral("OkButton")),
                          Qt::LeftButton);
    });
    Item("ConfigConfort")->trigger();
    EXPECT_EQ(Settings.TextureIndex, next);
    EXPECT_EQ(Settings.TextureColor, TextureColorOf(next));
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.Count > 0; }, 5 * kSecond));
    auto* south = Find<QLabel>("SeatSouth");
    EXPECT_EQ(south->text(), QStringLiteral("Christophe"));
    EXPECT_EQ(south->x(), 85 - 7 * 5);
    // The talon picture's corners take the new texture's colour.
    const QImage talon = Find<QLabel>("ImageTalon")->pixmap().toImage();
    const Rgb colour = TextureColorOf(next);
    EXPECT_EQ(PixelAt(talon, 0, 0), QColor(colour.R, colour.G, colour.B));
}

// ---- New game after a game end -------------------------------------------------------------

TEST_F(CommandsTest, NewGameAfterAGameEndStartsFromTheStartingAmount) {
    Prepare();
    TablePlayer player(*Window, Game);
    player.PlaySouth = false;
    Item("MenuNewPlay")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HumanTurn(); }, 60 * kSecond));
    // The worker is suspended: the window thread alone holds the state. At
    // least two of the three computer seats lose this round and cannot pay
    // another, so it ends the game.
    for (Seat s : {kWest, kNorth, kEast}) Game.Seats[s].Points = 100;
    player.PlaySouth = true;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Idle() && !Game.GameOpen && !Game.Dealt; }, 120 * kSecond));
    EXPECT_TRUE(Game.StopRequested);  // idle after the game end until a new game
    EXPECT_TRUE(Item("MenuNewPlay")->isEnabled());

    Item("MenuNewPlay")->trigger();
    EXPECT_FALSE(Game.StopRequested);
    EXPECT_TRUE(Game.NewGame);  // a new dealer is drawn by the setup
    EXPECT_TRUE(Game.SetupPending);
    EXPECT_EQ(Settings.GameFileName, "Sans_Nom.CL");
    for (const auto& seat : Game.Seats) EXPECT_EQ(seat.Points, 1000);
    for (auto pot : Game.Pots) EXPECT_EQ(pot, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Game.Dealt.Load(); }, 60 * kSecond));
    EXPECT_FALSE(Game.NewGame);
    StopAndSettle();
}

// ---- Help -------------------------------------------------------------------------------------

TEST_F(CommandsTest, HelpShowsTheFileInItsOwnWindowOrSaysItIsMissing) {
    Prepare();
    QString message;
    OnNextModal<QMessageBox>([&](QMessageBox& box) {
        message = box.text();
        box.accept();
    });
    QTest::keyClick(Window.get(), Qt::Key_F1);
    EXPECT_EQ(message, QStringLiteral("Le fichier d'aide Cl.hlp est introuvable."));
    EXPECT_EQ(Window->findChild<THelpWindow*>(), nullptr);

    ASSERT_TRUE(QFile::copy(QStringLiteral(CL_GAME_DIR "/Cl.hlp"), QStringLiteral("Cl.hlp")));
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    QTest::keyClick(Window.get(), Qt::Key_F1);
    auto* help = Window->findChild<THelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Jeu du Corbelune — Aide"));
    EXPECT_FALSE(help->isModal());
    const QString text = help->Browser()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Valider"))) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Sauvegarder la partie")));
    // It teaches how to start, what the table shows and the keys of a turn.
    for (const char* taught : {"Pour commencer", "Nouvelle partie", "dernière carte posée",
                               "aiguille", "orange", "Maj+Espace", "Tab", "Conseil", "F10",
                               "Alt+J", "sans prendre la case"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(taught))) << taught;
    // The window is reused, and the game's menu still answers.
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Item("MenuHelp1")->trigger();
    EXPECT_EQ(Window->findChildren<THelpWindow*>().size(), 1);
    help->close();

    // A file too large for a help file is refused, not read whole.
    QFile big(QStringLiteral("Cl.hlp"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Append));
    big.write(QByteArray(kMaxHelpFileBytes, 'x'));
    big.close();
    message.clear();
    OnNextModal<QMessageBox>([&](QMessageBox& box) {
        message = box.text();
        box.accept();
    });
    Item("MenuHelp1")->trigger();
    EXPECT_EQ(message, QStringLiteral("Le fichier d'aide Cl.hlp ne peut pas être lu."));
    EXPECT_FALSE(help->isVisible());
}

// A preference that cannot be written still applies to the session, and the write error is said
// once, in CL.CFG's words, however many choices fail after it.
TEST_F(CommandsTest, APreferencesWriteThatFailsIsSaidOnce) {
    Prepare();
    // A folder in the file's place: no write can replace it.
    ASSERT_TRUE(QDir().mkpath(PreferencesPath()));
    // Every box is answered as it shows, for as long as the test runs.
    std::vector<QString> boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        boxes.push_back(box->text());
        box->accept();
    });
    answer.start(2);
    UserPreferences chosen = Window->Preferences();
    for (int change = 0; change < 3; ++change) {
        chosen.Animations = !chosen.Animations;
        Window->SetPreferences(chosen);
        EXPECT_EQ(Window->Preferences(), chosen);
    }
    answer.stop();
    QDir(PreferencesPath()).removeRecursively();
    EXPECT_EQ(boxes, std::vector<QString>{QString::fromUtf8(kSettingsWriteError)});
}

// A fifo or a device in the help file's place cannot be read, and never holds the window.
TEST(HelpFile, ASpecialFileInPlaceOfTheHelpIsUnreadable) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cl.hlp"));
    const std::string name = QFile::encodeName(path).toStdString();
    for (const auto& [what, make] : SpecialFilesAt(name)) {
        SCOPED_TRACE(what);
        QFile::remove(path);
        ASSERT_TRUE(make());
        const auto read = ReadFifoWithWatchdog(name, [&] { return ReadHelpFile(path).Problem; });
        EXPECT_FALSE(read.Blocked);
        EXPECT_EQ(read.Result, HelpFileText::Failure::Unreadable);
    }
    EXPECT_EQ(ReadHelpFile(dir.filePath(QStringLiteral("none.hlp"))).Problem,
              HelpFileText::Failure::Missing);
}

}  // namespace
