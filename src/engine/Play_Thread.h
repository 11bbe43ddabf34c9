#pragma once

#include <functional>

#include "engine/CardPanel.h"
#include "engine/PhaseWorker.h"

// Status kinds of the play worker.
enum class PlayStatus { SeatName = 0, Turn = 1, WinsRound = 2, FreeSelection = 3, CannotPlay = 4 };
std::string PlayStatusText(PlayStatus kind, const std::string& seatName);

// The play worker: the seats put down their runs in turn until a hand is empty.
// Computer seats choose by fixed rules; at South's turn the worker shows the
// Valider button and suspends itself until the window calls ResumeHuman().
// Every panel operation and display hook runs through a synchronous call.
class TPlayThread final : public PhaseWorker {
public:
    TPlayThread(WorkerContext context, CardPanel& panel);
    ~TPlayThread() override { JoinWorkerThread(); }

    // Window thread: the human validated (Valider, Enter). Lowers WaitingForHuman
    // before waking the worker, so that the keys and the panel stop taking the
    // human's input as soon as the worker may run. Returns false, doing nothing,
    // when the worker is not waiting for the human.
    bool ResumeHuman();
    // Window thread: the routine the window keeps as its play-worker hook.
    void HideValidButton();

    // Runs on the worker's thread after every turn (self-play checks).
    void SetTurnObserver(std::function<void()> observer) { turnObserver_ = std::move(observer); }
    // Runs on the window thread each time South's turn starts waiting for the
    // human (Valider shown, the focus mark placed).
    void SetHumanTurnObserver(std::function<void()> observer) {
        humanTurnObserver_ = std::move(observer);
    }

    bool ButtonWanted() const { return buttonWanted_; }
    bool CanPlay() const { return canPlay_; }
    bool Passed() const { return passed_; }

protected:
    void Execute() override;

private:
    void PlayComputerTurn();
    void PlayHumanTurn();
    void WaitForValider();
    void ValidateHumanTurn();
    void ChooseOpening();
    void PlayRun();
    bool HasExpectedRank();
    bool HandEmpty();
    void FlashChangedPots();
    void PassAnnouncement();
    void CountPass(bool passed);
    void WinRound();
    void SetStatus(PlayStatus kind);
    // The form of the panel's operations for the whole of a computer's turn:
    // the setting may change meanwhile, and a run must take off exactly the
    // cards it put down.
    bool FaceUp() const { return faceUp_; }

    CardPanel& panel_;
    RelaxedAtomic<bool> buttonWanted_ = false;
    bool canPlay_ = false;
    bool passed_ = false;
    int putDown_ = 0;  // cards put down in the running turn, not yet taken off
    int passesInARow_ = 0;  // turns passed since a card was last put down
    bool faceUp_ = true;
    std::function<void()> turnObserver_;
    std::function<void()> humanTurnObserver_;
};
