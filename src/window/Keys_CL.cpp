// The human's turn as the window takes it: Valider, the keys of the window and
// the seat labels. Each is forwarded to the sequencer, which decides.
#include <QKeyEvent>

#include "window/Main_CL.h"

void TForm_CL::ButtonValidClick() { Sequencer_->Validate(); }

void TForm_CL::SeatLabelClick(int seat) {
    if (seat < 0 || seat >= kSeatCount) return;
    Sequencer_->ShowOtherSeat(static_cast<Seat>(seat));
}

void TForm_CL::SystemMenuSuspendClick() { Sequencer_->SystemSuspend(); }

bool TForm_CL::FormShortCut(QKeyEvent& key) {
    const bool validate = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    if (validate && Game.WaitingForHuman) {
        // A held key repeats: only its first press validates, so it cannot pass
        // the turn that follows (a free start after a king, say).
        if (key.type() == QEvent::KeyPress && !key.isAutoRepeat() &&
            Sequencer_->PlayWorkerExists())
            ButtonValidClick();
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
    if (key.isAutoRepeat()) return;  // a held key acts once, when it is let go
    if (key.key() == Qt::Key_Escape) {
        Sequencer_->CancelSelection();
        return;
    }
    switch (key.key()) {
        case Qt::Key_Left: Sequencer_->ShowOtherSeat(kWest); break;
        case Qt::Key_Up: Sequencer_->ShowOtherSeat(kNorth); break;
        case Qt::Key_Right: Sequencer_->ShowOtherSeat(kEast); break;
        case Qt::Key_Down: Sequencer_->ShowOtherSeat(kSouth); break;
        default: break;
    }
}
