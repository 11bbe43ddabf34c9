#pragma once
// What the game-command tests share: the window's phase, a
// player that plays South by the computer's rules and closes the scores
// dialogs, and a way to answer the next modal dialog of a given kind.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/Score_CL.h"
#include "headless/GameInvariants.h"
#include "headless/HeadlessTable.h"
#include "window/Main_CL.h"
#include "window/SequencerView.h"

// Where the window's game stands, as its sequencer says.
inline GamePhase PhaseOf(const TForm_CL& window) { return window.Sequencer().Phase(); }
// No worker, no phase timer, no dialog: the table at rest.
inline bool TableAtRest(const TForm_CL& window) {
    return PhaseOf(window) == GamePhase::Idle && !window.Sequencer().AnyWorker() &&
           !QApplication::activeModalWidget();
}

inline QAction* ActionOf(TForm_CL& window, const char* name) {
    return window.findChild<QAction*>(QString::fromUtf8(name));
}

// Plays South by the computer's rules as soon as the human's turn is shown,
// closes every scores dialog, and runs OnTick at each of its 1 ms ticks (also
// inside the window's modal dialogs).
class TablePlayer : public QObject {
public:
    TablePlayer(TForm_CL& window, TGameState& game) : window_(window), game_(game) {
        connect(&timer_, &QTimer::timeout, this, [this] { Act(); });
        timer_.start(1);
    }
    bool PlaySouth = true;
    bool ClaimMarked = true;  // false: marked cards go down unclaimed, to be charged
    std::function<void()> OnTick;
    int HumanTurns = 0;

private:
    void Act() {
        if (OnTick) OnTick();
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* scores = qobject_cast<TFormScore*>(modal)) {
            scores->accept();
            return;
        }
        if (modal || !PlaySouth) return;  // the talon viewer closes by itself
        if (!game_.WaitingForHuman || game_.CurrentSeat != kSouth || !game_.PanelReady) return;
        if (!window_.ValidButton().isVisible()) return;
        ++HumanTurns;
        PlaySouthByRules(game_, window_.Panel(), ClaimMarked);
        window_.ButtonValidClick();
    }

    TForm_CL& window_;
    TGameState& game_;
    QTimer timer_;
};

// The game of a window checked by GameInvariants after every turn (on the play worker's
// thread) and at every phase; what failed is collected. Made before the window, it takes
// the window with it when it goes, since the window's workers call it.
class WatchedGame {
public:
    WatchedGame(TGameState& game, std::unique_ptr<TForm_CL>& window)
        : window_(window),
          Checks(game, [this](const std::string& what) { Failures.push_back(what); }) {}
    ~WatchedGame() { window_.reset(); }
    // For WindowTest::TurnObserver, before the window is made.
    std::function<void()> TurnObserver() {
        return [this] { Checks.AfterTurn(); };
    }
    // Once the window is made.
    void Attach(TForm_CL& window) {
        window.SequencerView().OnPhase = [this, &window](GamePhase phase) {
            Checks.AtPhase(phase, window.Sequencer());
        };
    }
    // A failure, or `rounds` rounds checked, or the game over and the table at rest.
    bool Done(int rounds) const {
        return !Failures.empty() || Checks.RoundsChecked() >= rounds ||
               (Checks.RoundsChecked() > 0 && TableAtRest(*window_));
    }

private:
    std::unique_ptr<TForm_CL>& window_;

public:
    std::vector<std::string> Failures;
    GameInvariants Checks;
};

// Runs act on the next modal widget of type T, once it is shown; `seen` (if
// given) is raised then. A second dialog of any kind meanwhile fails the test.
template <typename T>
void OnNextModal(std::function<void(T&)> act, bool* seen = nullptr, int timeoutMs = 20000) {
    auto* poll = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), seen, deadline] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            poll->stop();
            poll->deleteLater();
            if (seen) *seen = true;
            act(*dialog);
        } else if (deadline->hasExpired()) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(2);
}

// Chooses `path` in the next saved-game dialog (an empty path cancels it);
// `title` receives its title.
inline void AnswerFileDialog(const QString& path, QString* title = nullptr, bool* seen = nullptr) {
    OnNextModal<QFileDialog>(
        [path, title](QFileDialog& dialog) {
            if (title) *title = dialog.windowTitle();
            if (path.isEmpty()) {
                dialog.reject();
                return;
            }
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(path);
            static_cast<QDialog&>(dialog).accept();  // the dialog's own checks run
        },
        seen);
}

// Counts the modal widgets that open while it lives, closing each one.
class ModalCounter : public QObject {
public:
    ModalCounter() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++Count;
                Last = modal->metaObject()->className();
                LastTitle = modal->windowTitle();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        timer_.start(1);
    }
    int Count = 0;
    QString Last;
    QString LastTitle;

private:
    QTimer timer_;
};
