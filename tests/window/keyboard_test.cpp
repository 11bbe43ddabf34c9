// Playing without the mouse: the keys of South's turn, the hint, the menus from
// the keyboard, what the turn waits for, and what a screen reader finds.
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#include "cards/CardImage_CL.h"
#include "cards/DisplayCard_CL.h"
#include "dialogs/Config_CL.h"
#include "engine/Distrib_CL.h"
#include "window/SystemMenu.h"
#include "window/support/CommandsDriver.h"
#include "window/support/WindowFixture.h"

// Texts read in failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

constexpr int kSecond = 1000;

// Suits are numbered clubs, diamonds, spades, hearts from 0, and ranks count from 0 as well.
// MakeCard(0, 12) is therefore the king of clubs, which a later test reads back as "roi de
// trèfle".
constexpr CardNo Clubs(int rank) { return MakeCard(0, rank); }
constexpr CardNo Diamonds(int rank) { return MakeCard(1, rank); }
constexpr CardNo Spades(int rank) { return MakeCard(2, rank); }
constexpr CardNo Hearts(int rank) { return MakeCard(3, rank); }
constexpr int kTwo = 1, kFive = 4, kSix = 5, kSeven = 6, kEight = 7;

// South's turn at a known position: the five of clubs to play, the six, the
// seven of diamonds (marked) and the eight to follow, a two aside.
const std::vector<CardNo> kHand = {Clubs(kFive), Clubs(kSix), Diamonds(kSeven), Hearts(kEight),
                                   Spades(kTwo)};

// A snapshot of what keys and clicks can change during South's turn. The defaulted equality
// compares every field, so two ways of playing count as equal only if the selection, rank, claims,
// free start and announced text all agree.
struct TurnState {
    // Filled in slot order, not in the order of selection, so the same cards picked in another
    // order still compare equal.
    std::vector<CardNo> Selected;
    int ExpectedRank = 0;
    // One bit per compartment, at the compartment's index in Game.Pots. The seven of diamonds has
    // index 4, so claiming it alone gives 1 << 4, that is 16.
    MarkedSet Claimed = 0;
    bool FreeStart = false;
    QString Label;
    friend bool operator==(const TurnState&, const TurnState&) = default;
};

class KeyboardTest : public WindowTest {
protected:
    // Starts a real game, waits for South's turn, then replaces the dealt position with the known
    // one. It returns void because the ASSERT macros leave the function with a plain return. It
    // makes the window itself, so a test that already has one resets it first.
    void ReachSouthsTurn() {
        // Both settings are saved before the window is made. With the save question off, the tests
        // can end a game through MenuStopPlay without answering a dialog.
        Settings.ConfirmSaveOnStop = false;
        Settings.AutoPass = false;
        SaveSettings(Settings, {});
        MakeWindow();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        Player = std::make_unique<TablePlayer>(*Window, Game);
        // South's moves must come from the test's own keys and clicks, so the table driver is told
        // to leave that seat alone.
        Player->PlaySouth = false;
        ActionOf(*Window, "MenuNewPlay")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return HumanTurn(); }, 60 * kSecond));
        // The known position, set while the play worker waits for the human.
        for (Seat s = 0; s < kSeatCount; ++s)
            for (CardNo card : kHand) Game.Seats[s].Hand.Remove(card);
        // The loop above took the five known cards from whoever held them, so that none is in two
        // hands. The rest of South's deal goes here, which leaves exactly those five cards once
        // they are added.
        Game.Seats[kSouth].Hand.Clear();
        for (CardNo card : kHand) Game.Seats[kSouth].Hand.Add(card);
        // This comes after the last change to the hands, since what it works out has to match the
        // new position and not the deal.
        RecomputeMarkedHeld(Game);
        Game.ExpectedRank = kFive;
        Game.FreeStart = false;
        Game.FreeStartTaken = false;
        // The hands were changed directly in Game, so the panel has to be shown again before its
        // slots hold the new cards. SlotOf, Focused and State all read those slots.
        Window->Panel().ShowHandFaceUp();
        // The talon viewer of the deal has come and gone: the shortcuts need the
        // window active again.
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    // True only when South can really act: the game waits for a human, South's hand is the one on
    // show, the panel is ready and the validate button is visible. An open modal dialog makes it
    // false, because the dialog would keep keys from the window.
    bool HumanTurn() {
        return Game.WaitingForHuman && Game.CurrentSeat == kSouth && Game.PanelReady &&
               Window->ValidButton().isVisible() && !QApplication::activeModalWidget();
    }
    // Looks the card up because the panel has its own order: the two of spades is last in kHand,
    // yet the Home key finds it in the first slot. The result is -1 when no slot holds the card.
    int SlotOf(CardNo card) {
        for (int i = 0; i < kHandSlots; ++i)
            if (Window->Panel().Slot(i).Card == card) return i;
        return -1;
    }
    // Gives kEmptySlot when no slot has the mark, so a comparison with a real card then fails
    // instead of indexing slot -1.
    CardNo Focused() {
        const int slot = Window->Panel().FocusedSlot();
        return slot < 0 ? kEmptySlot : Window->Panel().Slot(slot).Card;
    }
    // Takes the selection from the panel's slots and the rest from Game and the player label. The
    // selection therefore belongs to the hand on show, which is another seat's after a Left or
    // Right style move, not necessarily South's.
    TurnState State() {
        TurnState state;
        for (const PanelSlot& s : Window->Panel().Slots())
            if (s.Selected) state.Selected.push_back(s.Card);
        state.ExpectedRank = Game.ExpectedRank;
        state.Claimed = Game.PlayedMarked;
        state.FreeStart = Game.FreeStart;
        state.Label = Window->PlayerLabel().text();
        return state;
    }
    // Sends a press and a release, both to the window itself. The release matters: the arrow keys
    // that change the hand on show act on it.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Window.get(), static_cast<Qt::Key>(key), modifiers);
    }
    // A key held down: its repeated presses.
    void Repeat(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The last argument marks the press as an auto-repeat, which QTest::keyClick does not do.
        // sendEvent delivers it before returning, so the state can be compared straight
        // afterwards, and no release follows.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), true);
        QApplication::sendEvent(Window.get(), &press);
    }
    void Click(CardNo card, Qt::MouseButton button) {
        TCardImage* picture = Window->CardDisplayWidget().SlotPicture(SlotOf(card));
        ASSERT_NE(picture, nullptr);
        QTest::mouseClick(picture, button, Qt::NoModifier, QPoint(5, 5));
    }
    // The driver was built on a reference to the window, so it goes before the base class takes
    // the window down.
    void TearDown() override {
        Player.reset();
        WindowTest::TearDown();
    }
    QWidget& Mark() { return *Window->CardDisplayWidget().FocusMark(); }
    // Made in ReachSouthsTurn; it stays null in the tests that only call MakeWindow.
    std::unique_ptr<TablePlayer> Player;
    QLabel& NextPlay() { return *Find<QLabel>("NextPlayLabel"); }
};

// Plays one selection three ways, by Tab and Space, by mouse, and by other keys after Escape, and
// expects the same TurnState each time. Only the last selection is validated, so the checks on
// hand and points cover a single turn.
TEST_F(KeyboardTest, OneTurnWithKeysOnlyEqualsTheSameTurnWithClicks) {
    ReachSouthsTurn();
    // The mark starts on the card to play, and shows what is to be played.
    EXPECT_EQ(Focused(), Clubs(kFive));
    EXPECT_TRUE(Mark().isVisible());
    // The mark frames the card with four pixels on every side. A picture at (100, 50) measuring 70
    // by 90 would have its mark at (96, 46) measuring 78 by 98.
    EXPECT_EQ(Mark().geometry(),
              Window->CardDisplayWidget().SlotPicture(SlotOf(Clubs(kFive)))->geometry().adjusted(
                  -4, -4, 4, 4));
    EXPECT_TRUE(NextPlay().isVisible());
    EXPECT_EQ(NextPlay().text(), QStringLiteral("À jouer : Cinq"));
    EXPECT_TRUE(ActionOf(*Window, "MenuHint")->isEnabled());

    // Held keys act once, at their first press: these repeats change nothing.
    const TurnState before = State();
    Repeat(Qt::Key_Tab);
    Repeat(Qt::Key_Space);
    EXPECT_EQ(Focused(), Clubs(kFive));
    EXPECT_EQ(State(), before);

    // Space selects the five and moves the expected rank on to the six, but the mark stays where
    // it is. Tab is what takes it to the next card.
    Key(Qt::Key_Space);
    EXPECT_EQ(NextPlay().text(), QStringLiteral("À jouer : Six"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), Clubs(kSix));
    Key(Qt::Key_Space);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), Diamonds(kSeven));
    Key(Qt::Key_Space, Qt::ShiftModifier);
    const TurnState keys = State();
    EXPECT_EQ(keys.Selected, (std::vector<CardNo>{Clubs(kFive), Clubs(kSix), Diamonds(kSeven)}));
    EXPECT_EQ(keys.Claimed, 1 << 4);
    EXPECT_EQ(keys.Label, QStringLiteral(" Sept prenant !"));

    Key(Qt::Key_Escape);
    TurnState cancelled = before;
    cancelled.Label = QStringLiteral(" ");  // the claim's announcement is taken back
    EXPECT_EQ(State(), cancelled);
    // A left click stands for Space and a right click for Shift+Space, so the seven needs the
    // right button to claim its compartment and match the keyboard's state.
    Click(Clubs(kFive), Qt::LeftButton);
    Click(Clubs(kSix), Qt::LeftButton);
    Click(Diamonds(kSeven), Qt::RightButton);
    EXPECT_EQ(State(), keys);

    // Shift+Tab back, End, Home; then the same selection again, and Enter.
    Key(Qt::Key_Escape);
    // Landing on the six shows that Escape took back the selection without sending the mark back
    // to the five: it was still on the seven, one slot further.
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), Clubs(kSix));
    Key(Qt::Key_End);
    EXPECT_EQ(Focused(), Hearts(kEight));
    Key(Qt::Key_Home);
    EXPECT_EQ(Focused(), Spades(kTwo));
    Key(Qt::Key_Tab);
    Key(Qt::Key_Space);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Space);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Menu);  // the context-menu key claims as the right button does
    EXPECT_EQ(State(), keys);

    // Points and pot are read before Enter, because validating the claimed seven moves pot 4 to
    // South. With 100 points and 30 in the pot, South must end with 130.
    const std::int32_t points = Game.Seats[kSouth].Points;
    const std::int32_t pot = Game.Pots[4];
    Key(Qt::Key_Return);
    // Both conditions are needed. Looking at another hand already changes CurrentSeat while the
    // game still waits for South, so the seat alone would not prove that the turn is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Game.WaitingForHuman && Game.CurrentSeat != kSouth; },
                                10 * kSecond));
    CardSet left;
    left.Add(Hearts(kEight));
    left.Add(Spades(kTwo));
    EXPECT_EQ(Game.Seats[kSouth].Hand, left);
    EXPECT_EQ(Game.Seats[kSouth].Points, points + pot);
    EXPECT_FALSE(Mark().isVisible());
    EXPECT_FALSE(NextPlay().isVisible());
    EXPECT_FALSE(ActionOf(*Window, "MenuHint")->isEnabled());
    // The game is stopped and the table left to come to rest before the test ends, so that the
    // play worker is not still busy when the fixture takes the window down.
    ActionOf(*Window, "MenuStopPlay")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TableAtRest(*Window) && !Game.StopRequested; },
                                60 * kSecond));
}

TEST_F(KeyboardTest, KeysDoNothingOnAnotherSeatsHandAndTheHintShowsSouthsChoice) {
    ReachSouthsTurn();
    const TurnState before = State();
    // Left arrow, on release: West's hand, face down. Tab and Space do nothing there.
    Key(Qt::Key_Left);
    // Looking at West's hand changes CurrentSeat itself, although the turn is still South's. No
    // slot has the mark meanwhile, hence -1.
    ASSERT_EQ(Game.CurrentSeat, kWest);
    EXPECT_EQ(Window->Panel().FocusedSlot(), -1);
    EXPECT_FALSE(Window->CardDisplayWidget().FocusMark()->isVisible());
    Key(Qt::Key_Tab);
    Key(Qt::Key_Space);
    EXPECT_EQ(Window->Panel().FocusedSlot(), -1);
    EXPECT_EQ(Game.ExpectedRank, before.ExpectedRank);
    EXPECT_EQ(Game.PlayedMarked, 0);

    // H: South's hand comes back with the run a computer seat would put down.
    ASSERT_TRUE(ActionOf(*Window, "MenuHint")->isEnabled());
    // The run goes from the five to the eight, claims the seven's compartment and stops there
    // because South holds no nine, so the label asks for one. The two is left out. It is only a
    // selection, which Escape takes back like one made by hand.
    Key(Qt::Key_H);
    EXPECT_EQ(Game.CurrentSeat, kSouth);
    EXPECT_EQ(State().Selected,
              (std::vector<CardNo>{Clubs(kFive), Clubs(kSix), Diamonds(kSeven), Hearts(kEight)}));
    EXPECT_EQ(Game.PlayedMarked, 1 << 4);
    EXPECT_EQ(NextPlay().text(), QStringLiteral("À jouer : Neuf"));
    Key(Qt::Key_Escape);
    // Only the selection and the rank are compared with the start, not the whole state, since
    // Escape leaves a blank label where the turn's first announcement stood.
    EXPECT_EQ(State().Selected, before.Selected);
    EXPECT_EQ(Game.ExpectedRank, kFive);

    // A left click on the marked seven says at once what it costs.
    Click(Clubs(kFive), Qt::LeftButton);
    Click(Clubs(kSix), Qt::LeftButton);
    Click(Diamonds(kSeven), Qt::LeftButton);
    EXPECT_EQ(Window->PlayerLabel().text(),
              QStringLiteral("Le sept de carreau est posé sans prendre la case : clic droit pour "
                             "la prendre"));
    Key(Qt::Key_Escape);
    ActionOf(*Window, "MenuStopPlay")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TableAtRest(*Window) && !Game.StopRequested; },
                                60 * kSecond));
    // No turn waits: the hint is disabled and its key does nothing.
    EXPECT_FALSE(ActionOf(*Window, "MenuHint")->isEnabled());
}

TEST_F(KeyboardTest, AltAloneF10AndTheAccessLettersOpenTheMenus) {
    // Alt and a letter as the desktop delivers them: the presses to the window, the
    // releases to the menu that has opened and now takes the keyboard.
    auto altLetter = [&](Qt::Key letter) {
        QTest::keyPress(Window.get(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyPress(Window.get(), letter, Qt::AltModifier);
        // Pressing the letter may have opened a menu, which then takes the keyboard, so the target
        // is looked up between the presses and the releases. With no menu open, the window gets
        // the releases.
        QWidget* target = QApplication::activePopupWidget();
        if (!target) target = Window.get();
        QTest::keyRelease(target, letter, Qt::AltModifier);
        QTest::keyRelease(target, Qt::Key_Alt, Qt::NoModifier);
    };
    struct Case {
        const char* Name;
        // Called after the loop has remade the window. The lambdas reach it through the fixture's
        // Window member at that moment, so they act on the new one.
        std::function<void()> Keys;
        const char* Menu;  // nullptr: no menu opens
    };
    const std::vector<Case> cases = {
        {"F10", [&] { Key(Qt::Key_F10); }, "MenuPlay"},
        {"Alt alone",
         [&] {
             QTest::keyPress(Window.get(), Qt::Key_Alt, Qt::AltModifier);
             QTest::keyRelease(Window.get(), Qt::Key_Alt, Qt::NoModifier);
         },
         "MenuPlay"},
        {"Alt+J", [&] { altLetter(Qt::Key_J); }, "MenuPlay"},
        {"Alt+O", [&] { altLetter(Qt::Key_O); }, "MenuOptions"},
        {"Alt+A", [&] { altLetter(Qt::Key_A); }, "MenuHelp"},
        {"Alt used with another key",
         [&] {
             // The Q pressed while Alt is down means that Alt was not used alone, so its release
             // must not open the first menu.
             QTest::keyPress(Window.get(), Qt::Key_Alt, Qt::AltModifier);
             QTest::keyClick(Window.get(), Qt::Key_Q, Qt::AltModifier);
             QTest::keyRelease(Window.get(), Qt::Key_Alt, Qt::NoModifier);
         },
         nullptr},
        {"F9", [&] { Key(Qt::Key_F9); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new window for each case keeps an open menu or a lit title from carrying over into the
        // next one.
        Window.reset();
        MakeWindow();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        c.Keys();
        if (c.Menu) {
            auto* menu = Window->findChild<QMenu*>(QString::fromUtf8(c.Menu));
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 2000));
            // F10 and Alt alone light the first command: Enter then starts a new game.
            if (c.Name == std::string("F10") || c.Name == std::string("Alt alone")) {
                EXPECT_EQ(menu->activeAction(), ActionOf(*Window, "MenuNewPlay"));
            }
        } else {
            // Checking at once would prove nothing, so a menu that wrongly opens gets 50 ms to
            // appear.
            QTest::qWait(50);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
        // Escape closes the menu, then leaves the menu bar; the board has the keys again.
        for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        if (Window->menuBar()->activeAction()) QTest::keyClick(Window->menuBar(), Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(Window->menuBar()->activeAction(), nullptr);
    }
}

// The status bar's key help names the keys that act at this moment, and only those, in
// words that fit its panel.
TEST_F(KeyboardTest, TheKeyHelpShowsOnlyTheKeysThatActNow) {
    auto help = [&] { return Find<QLabel>("StatusPanel4")->text(); };
    // The text's width on one line must fit the panel's contents less its indent on both sides:
    // with 600 pixels and an indent of 4, at most 592.
    auto fits = [&] {
        QLabel* panel = Find<QLabel>("StatusPanel4");
        return panel->fontMetrics().horizontalAdvance(panel->text()) <=
               panel->contentsRect().width() - panel->indent() * 2;
    };
    MakeWindow();
    EXPECT_EQ(help(), QString()) << "no game";
    // ReachSouthsTurn makes its own window, so the one used for the check without a game goes
    // first.
    Window.reset();
    ReachSouthsTurn();
    EXPECT_EQ(help(),
              QStringLiteral("Tab: carte  Espace: choisir  Maj+Espace: prendre  H: conseil  "
                             "Echap: annuler  Entrée: Valider"));
    EXPECT_TRUE(fits());
    Key(Qt::Key_Left);  // West's hand: the cards take no key
    EXPECT_EQ(help(), QStringLiteral("Flèche bas: votre jeu  Entrée: Valider"));
    Key(Qt::Key_Down);
    EXPECT_TRUE(help().startsWith(QStringLiteral("Tab: carte  Espace: choisir")))
        << help().toStdString();
    // One selected card is enough for Enter to end the turn; the help must then empty while the
    // computers play.
    Key(Qt::Key_Space);
    Key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Game.WaitingForHuman && Game.CurrentSeat != kSouth; },
                                10 * kSecond));
    EXPECT_EQ(help(), QString()) << "the computers' turns";
    ActionOf(*Window, "MenuStopPlay")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return TableAtRest(*Window) && !Game.StopRequested; }, 60 * kSecond));
    EXPECT_EQ(help(), QString()) << "stopped";
}

// Every item of every menu has an access letter of its own in that menu; with the Options
// menu open, C opens the comfort page and F the game's.
TEST_F(KeyboardTest, EveryMenuItemHasItsOwnAccessLetter) {
    MakeWindow();
    // The system menu is not among the menu bar's titles, so it is added by hand to have its
    // letters checked too.
    std::vector<QMenu*> menus = {Window->SysMenu().Menu()};
    for (QAction* title : Window->menuBar()->actions()) menus.push_back(title->menu());
    for (QMenu* menu : menus) {
        std::set<QString> letters;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            // For a text such as "&Jeu" the mnemonic is Alt+J, and it is empty when no letter is
            // marked. The portable form keeps the result independent of the desktop's language.
            const QString letter =
                QKeySequence::mnemonic(action->text()).toString(QKeySequence::PortableText);
            EXPECT_FALSE(letter.isEmpty()) << action->text().toStdString();
            // insert reports false in second when the letter is already in the set. The set is new
            // for each menu, so two menus may share a letter.
            EXPECT_TRUE(letters.insert(letter).second)
                << action->text().toStdString() << " shares " << letter.toStdString();
        }
    }
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    for (const auto& [letter, page] : {std::pair{Qt::Key_C, TFormConfig::kComfortPage},
                                       std::pair{Qt::Key_F, TFormConfig::kGamePage}}) {
        SCOPED_TRACE(QKeySequence(letter).toString().toStdString());
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        // As the desktop delivers them: the releases to the menu that has opened.
        QTest::keyPress(Window.get(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyPress(Window.get(), Qt::Key_O, Qt::AltModifier);
        QWidget* target = QApplication::activePopupWidget();
        if (!target) target = Window.get();
        QTest::keyRelease(target, Qt::Key_O, Qt::AltModifier);
        QTest::keyRelease(target, Qt::Key_Alt, Qt::NoModifier);
        auto* options = Window->findChild<QMenu*>(QStringLiteral("MenuOptions"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activePopupWidget() == options; }, 2000));
        // Stays -1 if no configuration dialog opens, which matches no page and so fails the check
        // below.
        int opened = -1;
        // Set up before the key is sent, because a modal dialog holds up the caller until it
        // closes. The handler notes the page and rejects the dialog, which lets the test go on.
        OnNextModal<TFormConfig>([&](TFormConfig& config) {
            opened = config.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex();
            config.reject();
        });
        QTest::keyClick(options, letter);
        QTest::qWait(100);
        EXPECT_EQ(opened, page) << QKeySequence(letter).toString().toStdString();
        for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        if (Window->menuBar()->activeAction()) QTest::keyClick(Window->menuBar(), Qt::Key_Escape);
    }
}

// ---- What a screen reader finds ----------------------------------------------------

// Every name below `iface`, with its role and state, depth first.
void Collect(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& all) {
    // A null interface ends that branch. The interface given comes first and its children after
    // it, so a search through the list meets a parent before its descendants. The pointers belong
    // to Qt's accessibility cache and are not to be deleted.
    if (!iface) return;
    all.push_back(iface);
    for (int i = 0; i < iface->childCount(); ++i) Collect(iface->child(i), all);
}

// What a screen reader would read now: the card under the keyboard's mark with
// its state, and the player label when its text is new.
struct Reader {
    // Returns the marked card's name, followed by its description if it is selected, then the
    // player label if it differs from the last one read. The label " Sept prenant !" starts with a
    // space of its own, so after the " | " separator two spaces appear in the expected text.
    QString Read(QObject* window, QObject* playerLabel) {
        std::vector<QAccessibleInterface*> all;
        Collect(QAccessible::queryAccessibleInterface(window), all);
        QString said;
        for (QAccessibleInterface* iface : all) {
            if (iface->role() == QAccessible::ListItem && iface->state().focused) {
                said = iface->text(QAccessible::Name);
                if (iface->state().selected) said += QStringLiteral(", ") + iface->text(QAccessible::Description);
            }
        }
        const QString label = QAccessible::queryAccessibleInterface(playerLabel)->text(QAccessible::Name);
        if (label != lastLabel) said += QStringLiteral(" | ") + label;
        lastLabel = label;
        return said;
    }
    // Carries the label from one Read to the next. Setting it beforehand keeps text that is
    // already on show out of the first reading.
    QString lastLabel;
};

TEST_F(KeyboardTest, TheAccessibleTreeNamesTheTableAndFollowsTheTurn) {
    ReachSouthsTurn();
    Reader reader;
    reader.lastLabel = Window->PlayerLabel().text();  // whose turn it is: the deal decides
    // The first reading is taken before any key, so the five keys below give six lines to compare.
    std::vector<QString> read = {reader.Read(Window.get(), &Window->PlayerLabel())};
    for (const auto& [key, modifiers] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
             {Qt::Key_Space, Qt::NoModifier},
             {Qt::Key_Tab, Qt::NoModifier},
             {Qt::Key_Space, Qt::NoModifier},
             {Qt::Key_Tab, Qt::NoModifier},
             {Qt::Key_Space, Qt::ShiftModifier}}) {
        Key(key, modifiers);
        read.push_back(reader.Read(Window.get(), &Window->PlayerLabel()));
    }
    for (const QString& line : read) std::printf("lu : %s\n", qPrintable(line));
    const std::vector<QString> wanted = {
        QStringLiteral("cinq de trèfle"),
        QStringLiteral("cinq de trèfle, sélectionnée"),
        QStringLiteral("six de trèfle"),
        QStringLiteral("six de trèfle, sélectionnée"),
        QStringLiteral("sept de carreau"),
        QStringLiteral("sept de carreau, sélectionnée |  Sept prenant !")};
    EXPECT_EQ(read, wanted);

    std::vector<QAccessibleInterface*> all;
    Collect(QAccessible::queryAccessibleInterface(Window.get()), all);
    // The whole name must match. "sept de carreau" therefore finds the card and not the
    // compartment, whose name also contains those words.
    auto find = [&](const QString& name) -> QAccessibleInterface* {
        for (QAccessibleInterface* iface : all)
            if (iface->text(QAccessible::Name) == name) return iface;
        return nullptr;
    };
    QAccessibleInterface* seven = find(QStringLiteral("sept de carreau"));
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->role(), QAccessible::ListItem);
    EXPECT_TRUE(seven->state().selected);
    EXPECT_EQ(seven->text(QAccessible::Description), QStringLiteral("sélectionnée"));
    QAccessibleInterface* eight = find(QStringLiteral("huit de coeur"));
    ASSERT_NE(eight, nullptr);
    EXPECT_FALSE(eight->state().selected);
    EXPECT_NE(find(QStringLiteral("Valider")), nullptr);
    EXPECT_NE(find(QStringLiteral("Ouest")), nullptr);
    EXPECT_NE(find(QStringLiteral("À jouer : Huit")), nullptr);
    // Which words come first depends on the deal and on what has been put down, so the expected
    // name is built from Game and not written out.
    EXPECT_NE(find((TableCardIsTalons(Game) ? QStringLiteral("Talon : carte retournée, ")
                                            : QStringLiteral("Talon : dernière carte posée, ")) +
                   QString::fromStdString(CardName(Game.TableCard))),
              nullptr);
    // In the order of Game.Pots: index 4 is the seven of diamonds, the same index as its claim
    // bit.
    static const char* compartments[] = {"dix de carreau", "valet de trèfle", "dame de pique",
                                         "roi de coeur", "sept de carreau"};
    for (int k = 0; k < kPotCount; ++k) {
        EXPECT_NE(find(QStringLiteral("Case du ") + QString::fromUtf8(compartments[k]) +
                       QStringLiteral(" : ") +
                       QString::number(Game.Pots[static_cast<std::size_t>(k)])),
                  nullptr)
            << compartments[k];
    }
    // A seat is named only if the last player is known and is a valid seat; otherwise the compass
    // must say that nobody has put a card down yet.
    const QString compass =
        Game.LastPlayerKnown && Game.LastPlayer < kSeatCount
            ? QStringLiteral("Boussole : dernier joueur ") +
                  QString::fromStdString(SeatName(Settings, Game.LastPlayer))
            : QStringLiteral("Boussole : personne n'a encore posé");
    EXPECT_NE(find(compass), nullptr) << compass.toStdString();
    QAccessibleInterface* south = find(Find<QLabel>("SeatSouth")->text());
    ASSERT_NE(south, nullptr);
    EXPECT_EQ(south->text(QAccessible::Description), QStringLiteral("à son tour"));
    for (int i = 0; i < 5; ++i) {
        const QString text =
            Window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->text();
        EXPECT_NE(find(text), nullptr) << text.toStdString();
    }
    ActionOf(*Window, "MenuStopPlay")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TableAtRest(*Window) && !Game.StopRequested; },
                                60 * kSecond));
}

// Every picture of the board has a name; the talon's says what its card is.
TEST_F(KeyboardTest, TheBoardsPicturesAreNamedAndTheTalonSaysWhatItShows) {
    MakeWindow();
    for (const auto& [name, said] : std::vector<std::pair<const char*, QString>>{
             {"Image1", QStringLiteral("Plateau des cinq cases")},
             {"SigleWest", QStringLiteral("Pastille Ouest")},
             {"SigleNorth", QStringLiteral("Pastille Nord")},
             {"SigleEast", QStringLiteral("Pastille Est")}}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Find(name));
        ASSERT_NE(iface, nullptr) << name;
        EXPECT_EQ(iface->text(QAccessible::Name), said) << name;
    }
    // The king of clubs closes this talon and is the table card of the second case, so it must
    // read as turned up. The eight of hearts is not in the talon and must read as put down by a
    // player.
    Game.Talon = {Clubs(kTwo), Hearts(kSix), Spades(kEight), Clubs(12)};
    struct Case {
        const char* Moment;
        CardNo TableCard;
        QString Said;
    };
    const std::vector<Case> cases = {
        {"no game", kNoCard, QStringLiteral("Talon : aucune carte posée")},
        {"a round dealt, nothing put down", Clubs(12),
         QStringLiteral("Talon : carte retournée, roi de trèfle")},
        {"a card put down", Hearts(kEight),
         QStringLiteral("Talon : dernière carte posée, huit de coeur")},
    };
    for (const Case& c : cases) {
        Game.TableCard = c.TableCard;
        // Game was changed directly, so the board has to show the table card again before the
        // picture's name can follow.
        Window->Board().ShowTableCard();
        EXPECT_EQ(
            QAccessible::queryAccessibleInterface(Find("ImageTalon"))->text(QAccessible::Name),
            c.Said)
            << c.Moment;
    }
}

}  // namespace
