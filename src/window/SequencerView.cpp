/*
 * Turns the sequencer's requests into calls on the main window and carries the outcomes back. A
 * phase delay or a dialog answers later, through a signal; the stop question and the file choice
 * answer before the request returns. The sequencer is attached after construction, so every answer
 * first checks that there is one.
 */
#include "window/SequencerView.h"

#include <QAction>
#include <QTimer>

#include "dialogs/AttribForm_CL.h"
#include "dialogs/Score_CL.h"
#include "dialogs/Talon_CL.h"
#include "window/Divers_CL.h"
#include "window/Main_CL.h"
#include "window/SystemMenu.h"
#include "window/TableAnimator.h"

TSequencerView::TSequencerView(TForm_CL& window)
    : QObject(&window), window_(window), timerP_(new QTimer(this)) {
    timerP_->setObjectName(QStringLiteral("TimerP"));
    timerP_->setSingleShot(true);
    timerP_->setTimerType(Qt::PreciseTimer);
    connect(timerP_, &QTimer::timeout, this, [this] {
        if (sequencer_) sequencer_->PhaseTimerElapsed();
    });
}

void TSequencerView::CommandsChanged(const CommandStates& commands) {
    // Kept because the system menu may not be reachable yet: ApplySystemMenu reads this copy,
    // whenever it is called.
    commands_ = commands;
    // A stop ends every movement at once.
    if (!commands.StopPlay) window_.Animator().FinishAll();
    const TForm_CL::CommandActions actions = window_.Actions();
    actions.NewPlay->setEnabled(commands.NewPlay);
    actions.LoadPlay->setEnabled(commands.LoadPlay);
    actions.StopPlay->setEnabled(commands.StopPlay);
    actions.SavePlay->setEnabled(commands.SavePlay);
    actions.SaveAs->setEnabled(commands.SaveAs);
    actions.Quit->setEnabled(commands.Quit);
    actions.VisuTalon->setEnabled(commands.VisuTalon);
    actions.Hint->setEnabled(commands.Hint);
    // Before the first show there is no system menu to reach yet.
    if (window_.WasShown()) ApplySystemMenu();
}

void TSequencerView::ApplySystemMenu() {
    window_.SysMenu().SetItemEnabled(SystemMenu::kClose, commands_.SystemClose);
    window_.SysMenu().SetItemEnabled(SystemMenu::kSuspend, commands_.SystemSuspend);
}

void TSequencerView::StartPhaseTimer(std::chrono::milliseconds delay) {
    // Starting a running QTimer restarts it, so a new delay replaces a pending one and the
    // sequencer gets one tick, not two.
    timerP_->start(delay);
}

// The sequencer's method to call is a template argument, so the talon viewer and the scores share
// this code. The dialog must come from the heap, since it deletes itself on closing. QDialog emits
// finished for accept and reject alike, so the sequencer hears of either.
template <void (GameSequencer::*Closed)()>
void TSequencerView::OpenAnswering(QDialog* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With this view as the context, a dialog outliving the view answers no one.
    connect(dialog, &QDialog::finished, this, [this] {
        if (sequencer_) (sequencer_->*Closed)();
    });
    dialog->open();
}

void TSequencerView::ShowTalonViewer() {
    // A viewer the player opened gives way to the one of the deal.
    window_.CloseTalonViewer();
    OpenAnswering<&GameSequencer::TalonViewerClosed>(window_.CreateTalonViewer(true));
}

void TSequencerView::ShowScores() {
    OpenAnswering<&GameSequencer::ScoresClosed>(window_.CreateScoresDialog());
}

void TSequencerView::AskStopQuestion() {
    const StopAnswer answer = window_.AskSaveOnStop();
    // StopAnswered runs inside this request, so the sequencer is entered again before its own call
    // to AskStopQuestion has returned.
    if (sequencer_) sequencer_->StopAnswered(answer);
}

void TSequencerView::ChooseSaveFile() {
    const bool chosen = window_.ChooseGameFileName(false, window_.SettingsRecord().GameFileName);
    if (sequencer_) sequencer_->SaveFileChosen(chosen);
}

void TSequencerView::ShowGainsDialog(bool visible) { window_.GainsDialog().setVisible(visible); }

void TSequencerView::ShowPlayerLabel(PlayerLabelMode mode) { window_.Board().ShowPlayerLabel(mode); }

void TSequencerView::ApplySettings() { window_.ApplySettings(); }

void TSequencerView::PhaseChanged(GamePhase phase) {
    // The animator learns of the phase first, so an OnPhase observer finds it already told.
    window_.Animator().PhaseChanged(phase);
    if (OnPhase) OnPhase(phase);
}
