#pragma once

#include <QObject>
#include <functional>

#include "engine/GameSequencer.h"

class QDialog;
class QTimer;
class TForm_CL;

// The main window as the sequencer's view: the enabled state of the menus, the
// phase timer, the dialogs between the phases and the stop question. Every
// request returns at once; the answer comes back to the sequencer from the
// window's event loop (the timer's tick, a dialog's end).
class TSequencerView final : public QObject, public ISequencerView {
    Q_OBJECT

public:
    explicit TSequencerView(TForm_CL& window);
    void Attach(GameSequencer& sequencer) { sequencer_ = &sequencer; }

    void CommandsChanged(const CommandStates& commands) override;
    void StartPhaseTimer(std::chrono::milliseconds delay) override;
    void ShowTalonViewer() override;
    void ShowScores() override;
    void AskStopQuestion() override;
    void ChooseSaveFile() override;
    void ShowGainsDialog(bool visible) override;
    void ShowPlayerLabel(PlayerLabelMode mode) override;
    void ApplySettings() override;
    void PhaseChanged(GamePhase phase) override;

    // The system menu's items once it can be reached (the window's first show).
    void ApplySystemMenu();
    QTimer& PhaseTimer() { return *timerP_; }
    // Called at every change of phase (tests watch the flow with it).
    std::function<void(GamePhase)> OnPhase;

private:
    // Opens `dialog` window-modal, deleted when it closes, answering `Closed`.
    template <void (GameSequencer::*Closed)()>
    void OpenAnswering(QDialog* dialog);

    TForm_CL& window_;
    GameSequencer* sequencer_ = nullptr;
    QTimer* timerP_;  // the phase timer, single shot
    CommandStates commands_;
};
