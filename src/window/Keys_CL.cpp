// The human's turn as the window takes it: Valider, the keys of the window and
// the seat labels. Each is forwarded to the sequencer, which decides.
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "window/Main_CL.h"

void TForm_CL::ButtonValidClick() { Sequencer_->Validate(); }

void TForm_CL::SeatLabelClick(int seat) {
    if (seat < 0 || seat >= kSeatCount) return;
    Sequencer_->ShowOtherSeat(static_cast<Seat>(seat));
}

void TForm_CL::SystemMenuSuspendClick() { Sequencer_->SystemSuspend(); }

void TForm_CL::MenuHintClick() { Sequencer_->Hint(); }

bool TForm_CL::TurnKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (key.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Space:
        case Qt::Key_Menu:
            break;
        default:
            return false;
    }
    // With Alt the key stays the desktop's and the menus' (Alt+Space, Alt+Tab).
    if (modifiers & Qt::AltModifier) return false;
    // Only a first press acts: a held key would run through the hand.
    if (key.type() != QEvent::KeyPress || key.isAutoRepeat()) return true;
    if (modifiers & Qt::ControlModifier) return true;
    switch (key.key()) {
        case Qt::Key_Tab:
            Sequencer_->MoveFocus((modifiers & Qt::ShiftModifier) ? FocusMove::Previous
                                                                  : FocusMove::Next);
            break;
        case Qt::Key_Backtab: Sequencer_->MoveFocus(FocusMove::Previous); break;
        case Qt::Key_Home: Sequencer_->MoveFocus(FocusMove::First); break;
        case Qt::Key_End: Sequencer_->MoveFocus(FocusMove::Last); break;
        case Qt::Key_Space: Sequencer_->ActivateFocus(modifiers & Qt::ShiftModifier); break;
        case Qt::Key_Menu: Sequencer_->ActivateFocus(true); break;
        default: break;
    }
    return true;
}

void TForm_CL::OpenMenuBar() {
    QMenuBar* bar = menuBar();
    const QList<QAction*> menus = bar->actions();
    if (menus.isEmpty()) return;
    bar->setActiveAction(menus.first());
    // Its first command that can run is lit, so that Enter runs it.
    if (QMenu* menu = menus.first()->menu()) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->isEnabled()) {
                menu->setActiveAction(action);
                break;
            }
        }
    }
}

void TForm_CL::ShowTurnHelp() {
    const QString next = QString::fromStdString(PanelModel->NextPlayText());
    const bool turn = Game.WaitingForHuman && ButtonValid->isVisible();
    if (NextPlayLabel) {
        NextPlayLabel->setText(next);
        NextPlayLabel->adjustSize();
        NextPlayLabel->move(ButtonValid->x() + ButtonValid->width() + 6,
                            ButtonValid->y() + (ButtonValid->height() - NextPlayLabel->height()) / 2);
        NextPlayLabel->setVisible(turn && !next.isEmpty());
    }
    // The keys that act now, in the longest wording the bar has room for; none outside the
    // human's turn. South's hand shown: its cards are chosen with the keys; another seat's
    // hand: the arrow back to South's, and Enter.
    const QStringList southsHand = {
        tr("Tab: carte  Espace: choisir  Maj+Espace: prendre  H: conseil  "
           "Echap: annuler  Entrée: Valider"),
        tr("Tab  Espace: choisir  Maj+Espace: prendre  Entrée: Valider"),
        tr("Echap   Déselectionner          Entrée: Valider ")};
    const QStringList otherHand = {tr("Flèche bas: votre jeu  Entrée: Valider"),
                                   tr("Entrée: Valider")};
    QLabel* keys = StatusPanels[4];
    const int room = keys->contentsRect().width() - keys->indent() * 2;
    QString help;
    if (turn) {
        const QStringList& wordings = next.isEmpty() ? otherHand : southsHand;
        help = wordings.back();
        for (const QString& wording : wordings) {
            if (keys->fontMetrics().horizontalAdvance(wording) <= room) {
                help = wording;
                break;
            }
        }
    }
    // A message (a save's) keeps the panel while it lasts; the keys come back after it.
    if (StatusMessageTimer && StatusMessageTimer->isActive()) return;
    if (keys->text() != help) keys->setText(help);
    keys->setToolTip(QString());
}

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
    if (TurnKey(key)) return true;
    if (key.key() == Qt::Key_F10 && key.modifiers() == Qt::NoModifier) {
        if (key.type() == QEvent::KeyPress && !key.isAutoRepeat()) OpenMenuBar();
        return true;
    }
    // Only F1, F2, F3, F11, H (the hint, enabled on South's turn) and the menu's Alt
    // keys reach the shortcuts and the controls.
    switch (key.key()) {
        case Qt::Key_Alt:
        case Qt::Key_F1:
        case Qt::Key_F2:
        case Qt::Key_F3:
        case Qt::Key_F11:
            return false;
        case Qt::Key_H:
            return key.modifiers() != Qt::NoModifier || key.isAutoRepeat();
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
