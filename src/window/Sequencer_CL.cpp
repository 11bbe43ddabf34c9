// The phase sequencer: the workers of a round, the phase timer, the stop, the
// reset, and the human's turn.
#include <QAction>
#include <QPushButton>
#include <QTimer>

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

// ---- Workers of a round (to come with the sequencer) ---------------------------

void TForm_CL::StartSetup() {}
void TForm_CL::StartPlay() {}
void TForm_CL::StartRoundEnd() {}
void TForm_CL::OnSetupEnded() {}
void TForm_CL::OnPlayEnded() {}
void TForm_CL::OnRoundEndEnded() {}
void TForm_CL::TimerPTimer() {}
void TForm_CL::StopGame() {}
void TForm_CL::ResetTable() {}
bool TForm_CL::CanPayNextStakes() { return true; }
void TForm_CL::PickWinner() {}

// ---- Human's turn ------------------------------------------------------------------

void TForm_CL::ButtonValidClick() {
    if (PlayWorker && PlayWorker->Suspended()) {
        PlayWorker->Resume();
        ButtonValid->hide();
    }
}

void TForm_CL::SeatLabelClick(int seat) {
    if (seat < 0 || seat >= kSeatCount) return;
    if (!Game.WaitingForHuman || !Game.PanelReady) return;
    Game.CurrentSeat = static_cast<Seat>(seat);
    ShowPlayerLabel();
    ShowCurrentSeat();
}

void TForm_CL::SystemMenuSuspendClick() {
    if (PlayWorker && PlayWorker->Suspended()) PlayWorker->Resume();
    StopGame();
}
