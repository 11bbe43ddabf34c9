#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/CardPanel.h"
#include "engine/Distrib_CL.h"
#include "engine/PhaseWorker.h"
#include "engine/SeatDisplay.h"

class TPlayThread;

// Where a game stands between its commands and its workers.
enum class GamePhase : std::uint8_t {
    Idle,           // no worker, no timer: only a new or loaded game leaves it
    Setup,          // the round-setup worker runs (stakes, deal)
    TalonShow,      // the talon viewer is shown after the deal, closing by itself
    PlayDelay,      // the phase timer runs before the play
    Play,           // the play worker runs (or waits for the human)
    RoundEndDelay,  // the phase timer runs before the round end
    RoundEnd,       // the round-end worker counts, the gains dialog is shown
    BetweenRounds,  // the scores dialog, then the next round's setup
    GameEnd,        // the winner named, the scores dialog, then the reset
};
const char* PhaseName(GamePhase phase);

// Which commands are enabled: the menu items and the two system-menu items.
struct CommandStates {
    bool NewPlay = true;
    bool LoadPlay = true;
    bool StopPlay = false;
    bool SavePlay = false;
    bool SaveAs = false;
    bool Quit = true;
    bool VisuTalon = false;
    bool SystemClose = true;
    bool SystemSuspend = false;
    // "Conseil": only while South's turn waits for the human.
    bool Hint = false;

    friend bool operator==(const CommandStates&, const CommandStates&) = default;
};

enum class StopAnswer { Yes, No, Cancel };

// What the player label shows when the sequencer writes it itself.
enum class PlayerLabelMode : std::uint8_t { Winner = 0, SeatName = 1, Blank = 2 };

// What the sequencer asks of whoever shows the game (the main window, or a
// headless double). Every call is made on the window thread and must return
// without waiting for a worker; the requests that end in an answer (a dialog
// closed, a timer elapsed) are answered by calling the sequencer back, later
// or before returning.
class ISequencerView {
public:
    virtual ~ISequencerView() = default;

    virtual void CommandsChanged(const CommandStates& commands) = 0;
    // Call PhaseTimerElapsed once, `delay` from now.
    virtual void StartPhaseTimer(std::chrono::milliseconds delay) = 0;
    // The talon viewer after a deal, closing by itself: TalonViewerClosed.
    virtual void ShowTalonViewer() = 0;
    // The scores of the game: ScoresClosed.
    virtual void ShowScores() = 0;
    // "Sauvegarder la partie en cours ?": StopAnswered.
    virtual void AskStopQuestion() = 0;
    // The save dialog; on confirmation the chosen name is already in
    // GameFileName: SaveFileChosen.
    virtual void ChooseSaveFile() = 0;
    virtual void ShowGainsDialog(bool visible) = 0;
    virtual void ShowPlayerLabel(PlayerLabelMode mode) = 0;
    // What the settings dialog's Ok applies (also after a loaded game brought
    // its own settings).
    virtual void ApplySettings() = 0;
    // Every change of phase, once the phase's state is in place.
    virtual void PhaseChanged(GamePhase) {}
};

// The saved-game file, as the sequencer uses it. Both report their own errors.
struct GameFiles {
    // Writes the game to the file; false when nothing was written.
    std::function<bool(const std::string& fileName)> Save;
    // Reads the file into the game and the settings; false when it was refused
    // (nothing changed).
    std::function<bool(const std::string& fileName)> Load;
};

// What the flow tells whoever keeps a record of the games played (the statistics).
// Every call is made on the window thread, with the game state as it stands then.
class IGameRecord {
public:
    virtual ~IGameRecord() = default;
    // A new game has been dealt its first round.
    virtual void GameStarted(const TGameState& game) = 0;
    // A saved game has been read into the state.
    virtual void GameLoaded(const TGameState& game) = 0;
    // The state has just been written to a saved game.
    virtual void GameSaved(const TGameState& game) = 0;
    // A round has been counted and settled (RoundWinner won it).
    virtual void RoundEnded(const TGameState& game) = 0;
    // The game reached its end: final points, the winner in CurrentSeat.
    virtual void GameEnded(const TGameState& game) = 0;
    // The game was stopped before its end.
    virtual void GameStopped(const TGameState& game) = 0;
};

// Everything the sequencer works with. The references outlive it.
struct SequencerParts {
    TGameState& Game;
    TSettings& Settings;
    IMainThread& Main;
    ITable& Table;
    ISoundPort& Sound;
    CardPanel& Panel;
    SeatDisplay& Seats;
    ISequencerView& View;
    GameFiles Files;
    Pacing Pace;
    SeedSource DealSeed = ClockSeed;
    IGameRecord* Record = nullptr;  // none: nothing is recorded
};

// How the workers run.
struct WorkerMode {
    // false: each worker on a thread of its own (the game); true: on the
    // calling thread, to its end, before the command returns (the self-play
    // tool). End notifications are posted through the main thread either way.
    bool Inline = false;
    // Inline only: plays South's turn in place of the suspension (it must end
    // with Validate, or with a stop).
    std::function<void()> HumanTurn;
    // After every turn of the play worker, on its thread.
    std::function<void()> TurnObserver;
};

// The flow of a game, phase after phase: it owns the three phase workers,
// starts each one, reacts to its end, spaces the phases with the phase timer,
// decides between the next round and the game end, stops and resets, and
// keeps the enabled state of the commands. It never blocks the window thread:
// everything it needs from the screen is a request to its view, and a save
// while a worker runs is carried out at the worker's next step boundary.
// Every method runs on the window thread.
class GameSequencer {
public:
    static constexpr int kPhaseDelayMs = 300;

    explicit GameSequencer(SequencerParts parts, WorkerMode mode = {});
    ~GameSequencer();
    GameSequencer(const GameSequencer&) = delete;
    GameSequencer& operator=(const GameSequencer&) = delete;

    // The table before the first game, once the settings are read: starting
    // points, no marked card, no table card, the neutral compass.
    void PrepareTable();

    // ---- Commands ----------------------------------------------------------------
    // "Nouvelle partie" (enabled only at rest).
    void NewGame();
    // "Charger une partie" with the file the player chose (enabled only at rest).
    // A file the reader refuses leaves everything as it was.
    void LoadGame(const std::string& fileName);
    // Only a table at rest loads a game: the command is enabled and no worker runs.
    bool CanLoadGame() const;
    // "Suspendre la partie" from the menu.
    void Stop();
    // The system menu's "Suspendre la partie": the human's turn is validated
    // first, as with Valider.
    void SystemSuspend();
    // "Sauvegarder la partie" (F3) and "Sauvegarder la partie sous...".
    void Save();
    void SaveAs();

    // ---- The human's turn ----------------------------------------------------------
    // Valider or Enter: resumes the play worker waiting for the human.
    void Validate();
    // Escape while the human's turn waits.
    void CancelSelection();
    // The arrow keys and the seat labels while the human's turn waits.
    void ShowOtherSeat(Seat seat);
    // "Conseil" (H): South's hand shown, the selection replaced by what a
    // computer seat would put down there.
    void Hint();
    // Tab, Shift+Tab, Home, End and Space, Shift+Space while the human's turn
    // waits with South's own hand shown; otherwise nothing.
    void MoveFocus(FocusMove move);
    void ActivateFocus(bool rightClick);

    // ---- Answers to the view's requests ------------------------------------------
    void PhaseTimerElapsed();
    void TalonViewerClosed();
    void ScoresClosed();
    void StopAnswered(StopAnswer answer);
    void SaveFileChosen(bool chosen);
    // The settings dialog closed (ok: with Ok).
    void SettingsClosed(bool ok);
    // The screen changed size: the card panel is rebuilt face up at the new
    // size once no worker is using it.
    void RebuildPanelWhenFree();

    // ---- What the view reads ---------------------------------------------------------
    GamePhase Phase() const { return phase_; }
    const CommandStates& Commands() const { return commands_; }
    bool AnyWorker() const;
    // The play worker exists (the Enter key validates only then).
    bool PlayWorkerExists() const { return playWorker_ != nullptr; }
    // Closing is refused while a round is dealt or any worker exists.
    bool CloseAllowed() const;
    // The result of the last save written (for the view's tests and messages).
    bool LastSaveWritten() const { return lastSaveWritten_; }
    // A save or a panel rebuild waits for the worker's next step boundary.
    bool BoundaryWorkPending() const { return !boundaryQueue_.empty(); }
    // What the last round end owed (West, North, East, South without the
    // winner) and whether the payments were cancelled.
    const std::array<std::int32_t, 3>& LastOwed() const { return lastOwed_; }
    bool LastPaymentsCancelled() const { return lastCancelled_; }
    bool LastRoundEndSettled() const { return lastSettled_; }

    // Ends every worker at once (the window goes away): a stop is raised, and
    // the synchronous calls still asked for are served through `serve` until
    // every worker has left.
    void EndWorkersForExit(const std::function<void()>& serve);

private:
    WorkerContext Context();
    void Launch(PhaseWorker& worker, void (GameSequencer::*onEnd)());
    void EnterPhase(GamePhase phase);
    void Publish();
    void SetMenus(bool running);

    void StartSetup();
    void StartPlay();
    void StartRoundEnd();
    void OnSetupEnded();
    void OnPlayEnded();
    void OnRoundEndEnded();
    void FinishGameEnd();
    void StopGame();
    // The stop itself once the question, if any, has been answered.
    void FinishStop(bool clearCompass);
    void RaiseStop();
    void ResumeHumanTurn();
    void ResetTable();
    TPlayThread* PlayThread() const;
    PhaseWorker* RunningWorker() const;

    // Saves: the name first when the game has none, then the write at the
    // worker's next step boundary; `then` runs after it (or at once when
    // nothing is written).
    void SaveThen(std::function<void()> then);
    void AskFileNameThen(std::function<void()> then);
    void WriteThen(std::function<void()> then);
    // Runs `action` on this thread while the running worker is held between
    // two of its steps (at once when no worker runs or it is held at once),
    // then `then` once the worker is released.
    void AtStepBoundary(std::function<void()> action, std::function<void()> then = {});
    void ServeBoundaryQueue();
    void RebuildPanelIfPending();

    SequencerParts parts_;
    TGameState& game_;
    TSettings& settings_;
    ISequencerView& view_;
    WorkerMode mode_;

    std::unique_ptr<PhaseWorker> setupWorker_;
    std::unique_ptr<PhaseWorker> playWorker_;
    std::unique_ptr<PhaseWorker> roundEndWorker_;
    GamePhase phase_ = GamePhase::Idle;
    CommandStates commands_;

    bool awaitingStopAnswer_ = false;
    bool awaitingFileName_ = false;
    std::function<void()> afterFileName_;
    struct BoundaryWork {
        std::function<void()> Action;
        std::function<void()> Then;
    };
    std::deque<BoundaryWork> boundaryQueue_;
    bool servingBoundary_ = false;
    bool panelRebuildPending_ = false;
    bool lastSaveWritten_ = false;
    std::array<std::int32_t, 3> lastOwed_{};
    bool lastCancelled_ = false;
    bool lastSettled_ = false;
    // A new game whose first deal is still to be told to the record.
    bool firstDealPending_ = false;
    // Set while the sequencer exists: posted calls check it before touching it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Whether the game still has the name of a game without a file: only the file
// part of the path counts, in any letter case.
bool HasDefaultFileName(const std::string& gameFileName);
