// The phase sequencer: the workers of a round, the phase timer, the stop, the
// reset, and the human's turn.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "dialogs/AttribForm_CL.h"
#include "dialogs/Score_CL.h"
#include "dialogs/Talon_CL.h"
#include "engine/BeginPlay_Thread_CL.h"
#include "engine/EndThread.h"
#include "engine/Play_Thread.h"
#include "engine/RoundEnd.h"
#include "window/Main_CL.h"
#include "window/SystemMenu.h"

void TForm_CL::SetMenusRunning() {
    MenuStopPlay->setEnabled(true);
    MenuNewPlay->setEnabled(false);
    MenuSavePlay->setEnabled(true);
    SaveAsPlay->setEnabled(true);
    MenuLoadPlay->setEnabled(false);
    if (Shown) {
        SysMenu_->SetItemEnabled(SystemMenu::kClose, false);
        SysMenu_->SetItemEnabled(SystemMenu::kSuspend, true);
    }
}

void TForm_CL::SetMenusIdle() {
    MenuStopPlay->setEnabled(false);
    MenuNewPlay->setEnabled(true);
    MenuSavePlay->setEnabled(false);
    SaveAsPlay->setEnabled(false);
    MenuLoadPlay->setEnabled(true);
    // Before the first show there is no system menu to reach yet.
    if (Shown) {
        SysMenu_->SetItemEnabled(SystemMenu::kClose, true);
        SysMenu_->SetItemEnabled(SystemMenu::kSuspend, false);
    }
}

// ---- Workers of a round -------------------------------------------------------------

void TForm_CL::StartSetup() {
    // Nothing can be saved while the cards are being dealt; StartPlay turns both items on again.
    MenuSavePlay->setEnabled(false);
    SaveAsPlay->setEnabled(false);
    Game.PanelReady = false;
    MenuQuit->setEnabled(false);
    SetupWorker = std::make_unique<TBeginThread>(MakeWorkerContext(), Env.DealSeed);
    SetupWorker->Start([this] { OnSetupEnded(); });
}

// Runs when the setup worker has ended. After a stop it clears the table and starts nothing more;
// otherwise it shows the talon and then arms the timer that leads to play.
void TForm_CL::OnSetupEnded() {
    AfterSetup(Game);
    if (Game.StopRequested) {
        ResetTable();
        PanelModel->ShowHandFaceUp();
        VisuTalon->setEnabled(false);
    } else {
        VisuTalon->setEnabled(true);
        if (OpenTalon) OpenTalon->done(QDialog::Accepted);
        ShowTalonViewer(true);
        // ShowTalonViewer returns only when the viewer has closed, so the delay before play counts
        // from then. False makes the next tick start play rather than the round's end.
        NextStep = false;
        TimerP->start();
    }
    SetupWorker.reset();
}

// One timer serves both pauses of a round, and NextStep tells them apart: false after the deal, so
// play starts; true after play, so the round end starts. Stopping it first makes each start give a
// single step.
void TForm_CL::TimerPTimer() {
    TimerP->stop();
    if (NextStep) {
        StartRoundEnd();
    } else {
        ShowCardPanel();
        ShowCurrentSeat();
        StartPlay();
    }
}

void TForm_CL::StartPlay() {
    MenuSavePlay->setEnabled(true);
    SaveAsPlay->setEnabled(true);
    BeforePlay(Game);
    auto worker = std::make_unique<TPlayThread>(MakeWorkerContext(), *PanelModel);
    TPlayThread* play = worker.get();
    // The hook holds a bare pointer to the worker that PlayWorker owns, so it must not outlive it;
    // OnPlayEnded clears it before releasing the worker.
    PlayWorkerHook = [play] { play->HideValidButton(); };
    PlayWorker = std::move(worker);
    PlayWorker->Start([this] { OnPlayEnded(); });
    VisuTalon->setEnabled(Game.Dealt);
}

// Runs when the play worker has ended, by a stop or because play is over. Only the second case
// sets NextStep and arms the timer, which then goes on to StartRoundEnd.
void TForm_CL::OnPlayEnded() {
    PlayWorkerHook = nullptr;
    Game.PanelReady = false;
    if (Game.StopRequested) {
        ResetTable();
        PanelModel->ShowHandFaceUp();
        Game.WaitingForHuman = false;
        Game.Dealt = false;
        MenuQuit->setEnabled(true);
    } else {
        SeatDisplay_->SetLabelsNormal();
        AfterPlay(Game);
        ShowLastPlayer();
        NextStep = true;
        TimerP->start();
        VisuTalon->setEnabled(!Game.Dealt);
    }
    PlayWorker.reset();
}

void TForm_CL::StartRoundEnd() {
    MenuSavePlay->setEnabled(false);
    SaveAsPlay->setEnabled(false);
    PlayWorker.reset();
    BeforeRoundEnd(Game);
    GainsDialog_->show();
    RoundEndWorker = std::make_unique<TEndThread>(MakeWorkerContext(), *PanelModel);
    RoundEndWorker->Start([this] { OnRoundEndEnded(); });
}

// Takes the round to one of three ends: stopped, where the table is reset and nothing follows;
// another round, which goes back to StartSetup; or the end of the game, where the winner is named
// and the game is stopped.
void TForm_CL::OnRoundEndEnded() {
    GainsDialog_->hide();
    RoundEndWorker.reset();
    // Announcements back on; then the next round is prepared, or the winner named.
    const RoundEndOutcome outcome = AfterRoundEnd(Game, Settings);
    if (outcome == RoundEndOutcome::Stopped) {
        // The menus are left alone here: StopGame sets them idle in each branch that raises the
        // stop.
        ResetTable();
        return;
    }
    SetMenusRunning();
    if (outcome == RoundEndOutcome::NextRound) {
        // ShowPlayerLabel works from the mode set before the call. SeatName is set afterwards,
        // without a call, so the label stays as it is until the next one.
        PlayerLabelMode = PlayerLabelModes::Blank;
        ShowPlayerLabel();
        PlayerLabelMode = PlayerLabelModes::SeatName;
        // The scores run modally, so the next deal starts only when the player has closed them.
        ShowScores();
        StartSetup();
        return;
    }
    PlayerLabelMode = PlayerLabelModes::Winner;
    ShowPlayerLabel();
    VisuTalon->setEnabled(Game.Dealt);
    if (Settings.SoundOn) Sound->Play(1, PlayMode::PlayIfIdle);
    ShowScores();
    PlayerLabelMode = PlayerLabelModes::Blank;
    ShowPlayerLabel();
    PlayerLabelMode = PlayerLabelModes::SeatName;
    ResetTable();
    // Dealt is clear after the reset, so no question is asked; the window stays
    // idle with StopRequested raised until a new or loaded game clears it.
    StopGame();
}

bool TForm_CL::CanPayNextStakes() { return ::CanPayNextStakes(Game, Settings); }

void TForm_CL::PickWinner() { ::PickWinner(Game); }

void TForm_CL::ShowScores() {
    TFormScore scores(this, Game, Settings);
    scores.exec();
}

void TForm_CL::ShowTalonViewer(bool autoClose) {
    auto* viewer = new TFormTalon(this, Game, Settings, ListCard, autoClose, ScreenWidth);
    viewer->setAttribute(Qt::WA_DeleteOnClose, false);
    viewer->SetPauseScale(Pacing_.Scale);
    OpenTalon = viewer;
    viewer->exec();
    OpenTalon = nullptr;
    // Deleted through the local pointer, not OpenTalon. If this viewer was opened inside the event
    // loop of an earlier one, the inner call has already cleared OpenTalon when the outer exec
    // returns, and each call must delete its own dialog.
    delete viewer;
}

// ---- Stop and reset -----------------------------------------------------------------

void TForm_CL::RaiseStop() {
    // The flag is raised before the workers are notified, so one that wakes at the notice finds it
    // set.
    Game.StopRequested = true;
    for (PhaseWorker* worker : {SetupWorker.get(), PlayWorker.get(), RoundEndWorker.get()}) {
        if (worker) worker->NotifyStop();
    }
}

void TForm_CL::ResumeSuspendedPlayWorker() {
    if (PlayWorker && PlayWorker->Suspended()) PlayWorker->Resume();
}

TForm_CL::StopAnswer TForm_CL::AskSaveOnStop() {
    if (Env.StopQuestion) return static_cast<StopAnswer>(Env.StopQuestion());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Avertissement"),
                    QStringLiteral("Sauvegarder la partie en cours ?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    switch (box.exec()) {
        case QMessageBox::Yes: return Yes;
        case QMessageBox::No: return No;
        // Closing the box without choosing, with Escape for instance, also counts as Cancel.
        default: return Cancel;
    }
}

void TForm_CL::StopGame() {
    // The question needs both the setting and a dealt round: with the setting on but Dealt false
    // the answer is NotAsked, and the game stops without a box.
    const bool ask = Settings.ConfirmSaveOnStop && Game.Dealt;
    const StopAnswer answer = ask ? AskSaveOnStop() : NotAsked;
    switch (answer) {
        case Yes:
            SetMenusIdle();
            // Saved before the stop is raised, because a stopped worker's end handler resets the
            // table. The handler is called directly, so it does not matter that SetMenusIdle has
            // just disabled the menu item.
            MenuSavePlayClick();
            RaiseStop();
            ResumeSuspendedPlayWorker();
            Game.LastPlayerKnown = false;
            ShowLastPlayer();
            VisuTalon->setEnabled(false);
            break;
        case No:
            SetMenusIdle();
            RaiseStop();
            ResumeSuspendedPlayWorker();
            break;
        case Cancel:
            break;
        case NotAsked:
            ResumeSuspendedPlayWorker();
            SetMenusIdle();
            RaiseStop();
            Game.LastPlayerKnown = false;
            ShowLastPlayer();
            VisuTalon->setEnabled(false);
            break;
    }
    if (answer != Cancel) {
        Game.NewGame = true;
        Game.GameOpen = false;
    }
    MenuQuit->setEnabled(true);
}

void TForm_CL::ResetTable() {
    // The game state is reset first, since the calls below bring the window into line with it.
    ResetTableState(Game, Settings);
    ShowTableCard();
    SeatDisplay_->SetLabelsNormal();
    Display_Player->setText(QStringLiteral(" "));
    ShowSeatPoints();
    ShowPots();
    ShowCardPanel();
}

// ---- Human's turn ------------------------------------------------------------------

TPlayThread* TForm_CL::PlayThread() { return static_cast<TPlayThread*>(PlayWorker.get()); }

void TForm_CL::ButtonValidClick() {
    // The button stays visible when the worker does not accept the click, so the player can try
    // again. The cast in PlayThread holds because StartPlay puts nothing but a TPlayThread in
    // PlayWorker.
    if (PlayWorker && PlayThread()->ResumeHuman()) ButtonValid->hide();
}

void TForm_CL::SeatLabelClick(int seat) {
    // Checked before the cast to Seat: only 0 to kSeatCount - 1 name a seat.
    if (seat < 0 || seat >= kSeatCount) return;
    SeatDisplay_->ShowOtherSeat(static_cast<Seat>(seat), [this] { ShowPlayerLabel(); });
}

void TForm_CL::SystemMenuSuspendClick() {
    // Resumed before the question, because the Cancel branch of StopGame does not resume a
    // suspended worker.
    ResumeSuspendedPlayWorker();
    StopGame();
}

// True keeps the key from going further. While the human is awaited, both the press and the
// release of Enter are kept, but only the press validates, so one stroke does not answer twice.
// Otherwise a plain S is kept, while Alt+S passes to the menu.
bool TForm_CL::FormShortCut(QKeyEvent& key) {
    const bool validate = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    if (validate && Game.WaitingForHuman) {
        if (key.type() == QEvent::KeyPress && PlayWorkerHook) ButtonValidClick();
        return true;
    }
    // Only F1, F2, F3 and the menu's Alt keys reach the shortcuts and the controls.
    switch (key.key()) {
        case Qt::Key_Alt:
        case Qt::Key_F1:
        case Qt::Key_F2:
        case Qt::Key_F3:
            return false;
        default:
            return !(key.modifiers() & Qt::AltModifier);
    }
}

void TForm_CL::FormKeyUp(QKeyEvent& key) {
    // Escape and the arrows act only during the human's turn. Each arrow shows the seat on its
    // side of the table: Left is west, Up is north.
    if (!Game.WaitingForHuman) return;
    if (key.key() == Qt::Key_Escape) {
        PanelModel->CancelSelection();
        return;
    }
    Seat seat;
    switch (key.key()) {
        case Qt::Key_Left: seat = kWest; break;
        case Qt::Key_Up: seat = kNorth; break;
        case Qt::Key_Right: seat = kEast; break;
        case Qt::Key_Down: seat = kSouth; break;
        default: return;
    }
    SeatDisplay_->ShowOtherSeat(seat, [this] { ShowPlayerLabel(); });
}
