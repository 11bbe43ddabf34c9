// The dialogs the table opens, alike at the design size and drawn larger: the same keys move
// the focus over the same controls, draw it, and change the same settings; the scores dialog
// has one look from every road.
#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLabel>
#include <QTest>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/Config_CL.h"
#include "dialogs/Score_CL.h"
#include "dialogs/Statistics_CL.h"
#include "dialogs/Talon_CL.h"
#include "window/support/CommandsDriver.h"
#include "window/support/WindowFixture.h"

namespace {

constexpr QSize kDesignWindow(1032, 768);
constexpr QSize kDoubleWindow(2 * 1032, 2 * 768 + 60);

// The controls of a dialog, wherever it holds them (in its scaling view's scene when scaled).
QList<QWidget*> Controls(QDialog& dialog) {
    if (auto* view = dialog.findChild<QGraphicsView*>(QStringLiteral("ScaledView"))) {
        for (QGraphicsItem* item : view->scene()->items())
            if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item))
                return proxy->widget()->findChildren<QWidget*>();
        return {};
    }
    return dialog.findChildren<QWidget*>();
}

// The control that shows the keyboard focus (not a focus proxy's owner, not the view).
QWidget* FocusedControl(QDialog& dialog) {
    for (QWidget* w : Controls(dialog))
        if (w->hasFocus() && !w->focusProxy()) return w;
    return nullptr;
}

std::string Describe(QWidget* w) {
    if (!w) return "(none)";
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_")))
        return w->objectName().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text().toStdString();
    return w->metaObject()->className();
}

// A key as the platform gives it: to the dialog's window, through its shortcuts and focus.
struct Key {
    Qt::Key Code;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

// What a run of keys did: the control focused after each key, for each Tab that moved a focus
// given by the keyboard whether that control looked otherwise while it had it, and how the
// dialog ended.
struct KeysSeen {
    std::vector<std::string> Focus;
    std::vector<bool> FocusDrawn;
    bool Closed = false;
    int Result = -1;
};

KeysSeen PressKeys(QDialog& dialog, const std::vector<Key>& keys) {
    KeysSeen seen;
    seen.Focus.push_back(Describe(FocusedControl(dialog)));
    // The focus a dialog opens with is drawn only once a key moves it.
    bool byKeyboard = false;
    for (const Key& key : keys) {
        QWidget* before = FocusedControl(dialog);
        const QImage focused = before ? before->grab().toImage() : QImage();
        QTest::keyClick(dialog.windowHandle(), key.Code, key.Modifiers);
        if (!dialog.isVisible()) {
            seen.Closed = true;
            seen.Result = dialog.result();
            break;
        }
        QWidget* after = FocusedControl(dialog);
        seen.Focus.push_back(Describe(after));
        if (key.Code == Qt::Key_Tab && before && after != before && byKeyboard)
            seen.FocusDrawn.push_back(before->grab().toImage() != focused);
        byKeyboard = byKeyboard || after != before;
    }
    return seen;
}

// The settings a run can change, side by side.
struct Chosen {
    bool SoundOn, AutoPass, ShowOpponentCards, ConfirmSaveOnStop;
    int StakeMultiplier, StartPointsChoice, CardDelay, PlayerDelay, TextureIndex;
    std::string PlayerName;
    bool operator==(const Chosen&) const = default;
};

Chosen ChosenOf(const TSettings& s) {
    return {s.SoundOn,         s.AutoPass,          s.ShowOpponentCards, s.ConfirmSaveOnStop,
            s.StakeMultiplier, s.StartPointsChoice, s.CardDelay,         s.PlayerDelay,
            s.TextureIndex,    s.PlayerName};
}

std::ostream& operator<<(std::ostream& out, const Chosen& c) {
    return out << "son " << c.SoundOn << " auto " << c.AutoPass << " visu " << c.ShowOpponentCards
               << " confirm " << c.ConfirmSaveOnStop << " mise " << c.StakeMultiplier << " points "
               << c.StartPointsChoice << " délais " << c.CardDelay << "/" << c.PlayerDelay
               << " texture " << c.TextureIndex << " nom '" << c.PlayerName << "'";
}

class DialogKeysTest : public WindowTest {
protected:
    // Opens a dialog by its command, presses the keys in it, and closes it if they did not.
    template <typename D>
    KeysSeen Run(const std::function<void()>& open, const std::vector<Key>& keys) {
        KeysSeen seen;
        bool opened = false;
        OnNextModal<D>(
            [&](D& dialog) {
                // The dialog's window may be active before the application has made it its
                // active window, which is where the keys go.
                EXPECT_TRUE(
                    QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
                seen = PressKeys(dialog, keys);
                if (dialog.isVisible()) dialog.reject();
            },
            &opened);
        open();
        EXPECT_TRUE(opened);
        return seen;
    }
};

const Key kTab{Qt::Key_Tab};
const Key kSpace{Qt::Key_Space};
const Key kDown{Qt::Key_Down};
const Key kLeft{Qt::Key_Left};
const Key kRight{Qt::Key_Right};
const Key kEnter{Qt::Key_Return};

// "Options du jeu" and " Confort " set by the keyboard alone: Tab over every control and
// round to the tabs, Space on the check boxes, the arrows on the radio groups, the tabs, the
// texture up-down and the delay bars, letters in the name, Enter for "Ok".
TEST_F(DialogKeysTest, TheConfigurationTakesTheSameKeysScaledAsAtItsDesignSize) {
    MakeWindow();
    const std::vector<Key> keys = {kTab, kSpace, kTab,   kTab,        kSpace,      kTab,  kDown,
                                   kTab, kDown,  kDown,  kTab,        kTab,        kTab,  kLeft,
                                   kTab, kSpace, kTab,   {Qt::Key_M}, {Qt::Key_A}, kTab,  kRight,
                                   kTab, kRight, kRight, kTab,        kLeft,       kEnter};
    const TSettings initial = Settings;
    std::vector<KeysSeen> runs;
    std::vector<Chosen> chosen;
    for (const QSize size : {kDesignWindow, kDoubleWindow}) {
        ResizeWindow(*Window, size);
        SCOPED_TRACE(Window->TableScale());
        Settings = initial;
        runs.push_back(Run<TFormConfig>([&] { Window->ConfigGameClick(); }, keys));
        chosen.push_back(ChosenOf(Settings));
    }
    ASSERT_GT(Window->TableScale(), 1.9);
    // At the design size the keys did what they say.
    const Chosen expected{false, true, false, true, 2, 2, 4, 3, 3, "ma"};
    EXPECT_EQ(chosen[0], expected);
    EXPECT_TRUE(runs[0].Closed);
    EXPECT_EQ(runs[0].Result, QDialog::Accepted);
    EXPECT_EQ(runs[0].FocusDrawn, std::vector<bool>(12, true));
    // Drawn larger, the same.
    EXPECT_EQ(chosen[1], chosen[0]);
    EXPECT_EQ(runs[1].Focus, runs[0].Focus);
    EXPECT_EQ(runs[1].Closed, runs[0].Closed);
    EXPECT_EQ(runs[1].Result, runs[0].Result);
    EXPECT_EQ(runs[1].FocusDrawn, runs[0].FocusDrawn);
}

// Enter presses the button that has the focus, as a dialog's buttons do: "Annuler" reached
// by Tab cancels, whatever the default button is.
TEST_F(DialogKeysTest, EnterPressesTheFocusedButtonScaledToo) {
    MakeWindow();
    const TSettings initial = Settings;
    for (const QSize size : {kDesignWindow, kDoubleWindow}) {
        ResizeWindow(*Window, size);
        SCOPED_TRACE(Window->TableScale());
        Settings = initial;
        // "Son" changed, then Tab over the rest of " Confort " to "Annuler".
        const KeysSeen seen =
            Run<TFormConfig>([&] { Window->ConfigConfortClick(); },
                             {kTab, kSpace, kTab, kTab, kTab, kTab, kTab, kTab, kEnter});
        ASSERT_FALSE(seen.Focus.empty());
        EXPECT_EQ(seen.Focus.back(), "CancelButton");
        EXPECT_TRUE(seen.Closed);
        EXPECT_EQ(seen.Result, QDialog::Rejected);
        EXPECT_EQ(Settings.SoundOn, initial.SoundOn);
    }
}

// The other dialogs of the table: the focus they open with, Tab between their buttons and
// Space on the one focused, alike at both sizes.
TEST_F(DialogKeysTest, TheTablesOtherDialogsTakeTheSameKeysScaled) {
    MakeWindow();
    struct Case {
        const char* Name;
        std::function<KeysSeen()> Open;
    };
    const std::vector<Key> tabThenSpace = {kTab, kTab, kSpace};
    const Case cases[] = {
        {"scores",
         [&] { return Run<TFormScore>([&] { Window->VisuScoresClick(); }, tabThenSpace); }},
        {"talon",
         [&] { return Run<TFormTalon>([&] { Window->ShowTalonViewer(); }, tabThenSpace); }},
        {"about", [&] { return Run<QDialog>([&] { Window->MenuAboutClick(); }, tabThenSpace); }},
        // From "OK" to "Remettre à zéro" and back, then "OK" pressed.
        {"statistics",
         [&] {
             return Run<TFormStatistics>([&] { Window->MenuStatisticsClick(); }, tabThenSpace);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResizeWindow(*Window, kDesignWindow);
        const KeysSeen design = c.Open();
        ResizeWindow(*Window, kDoubleWindow);
        ASSERT_GT(Window->TableScale(), 1.9);
        const KeysSeen scaled = c.Open();
        EXPECT_TRUE(design.Closed);
        EXPECT_NE(design.Focus.front(), "(none)");
        EXPECT_EQ(scaled.Focus, design.Focus);
        EXPECT_EQ(scaled.Closed, design.Closed);
        EXPECT_EQ(scaled.Result, design.Result);
    }
}

}  // namespace

namespace {

// What makes a dialog's look: its size, the font of each text, its picture.
struct Look {
    QSize Size;
    std::vector<std::string> Fonts;
    QImage Picture;
};

Look LookOf(QDialog& dialog) {
    Look look{dialog.size(), {}, dialog.grab().toImage()};
    for (QWidget* w : Controls(dialog)) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
        if (!text.isEmpty())
            look.Fonts.push_back((text + " : " + w->font().toString()).toStdString());
    }
    return look;
}

// One scores dialog, one look: from the menu and between two rounds the same size, the same
// fonts and the same picture, at the design size and drawn larger.
TEST_F(WindowTest, TheScoresLookTheSameFromTheMenuAndBetweenRounds) {
    MakeWindow();
    Game.Seats[kNorth].Points = 1350;
    for (const QSize size : {kDesignWindow, kDoubleWindow}) {
        ResizeWindow(*Window, size);
        SCOPED_TRACE(Window->TableScale());
        Look fromMenu, betweenRounds;
        OnNextModal<TFormScore>([&](TFormScore& scores) {
            fromMenu = LookOf(scores);
            scores.accept();
        });
        Window->VisuScoresClick();
        // The road the game takes after a round: the dialog opens and the table goes on.
        Window->SequencerView().ShowScores();
        TFormScore* shown = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                shown = qobject_cast<TFormScore*>(QApplication::activeModalWidget());
                return shown && shown->isVisible();
            },
            5000));
        betweenRounds = LookOf(*shown);
        shown->accept();
        EXPECT_EQ(betweenRounds.Size, fromMenu.Size);
        EXPECT_EQ(betweenRounds.Fonts, fromMenu.Fonts);
        EXPECT_FALSE(fromMenu.Fonts.empty());
        EXPECT_EQ(betweenRounds.Picture, fromMenu.Picture);
        // Drawn at the table's scale.
        EXPECT_NEAR(fromMenu.Size.width(), TFormScore::kClientWidth * Window->TableScale(), 1);
    }
}

}  // namespace
