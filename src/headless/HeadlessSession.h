#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameSequencer.h"
#include "headless/HeadlessMainThread.h"
#include "headless/HeadlessTable.h"

// The sequencer's view without a window. Dialogs close by themselves (their
// answers are posted, as a window's dialogs answer from its event loop), the
// phase timer waits until the driver fires it, and every request is recorded.
class HeadlessView final : public ISequencerView {
public:
    // record: keep every phase and player-label mode in order (tests); the
    // counts are kept either way.
    HeadlessView(IMainThread& main, TSettings& settings, HeadlessTable& table, bool record = true)
        : main_(main), settings_(settings), table_(table), record_(record) {}
    void Attach(GameSequencer& sequencer) { sequencer_ = &sequencer; }

    void CommandsChanged(const CommandStates& commands) override { Commands = commands; }
    void StartPhaseTimer(std::chrono::milliseconds delay) override;
    void ShowTalonViewer() override;
    void ShowScores() override;
    void AskStopQuestion() override;
    void ChooseSaveFile() override;
    void ShowGainsDialog(bool visible) override;
    void ShowPlayerLabel(PlayerLabelMode mode) override {
        if (record_) LabelModes.push_back(mode);
    }
    void ApplySettings() override { ++SettingsApplied; }
    void PhaseChanged(GamePhase phase) override;

    // Fires the phase timer if it runs; false when it does not.
    bool FirePhaseTimer();
    bool PhaseTimerRunning() const { return timerRunning_; }

    // What the dialogs answer.
    StopAnswer StopQuestionAnswer = StopAnswer::No;
    std::optional<std::string> SaveFileAnswer;  // none: the save dialog is cancelled
    // Called at every change of phase, before the sequencer goes on.
    std::function<void(GamePhase)> OnPhase;

    CommandStates Commands;
    bool GainsVisible = false;
    std::vector<PlayerLabelMode> LabelModes;
    std::vector<GamePhase> Phases;
    std::map<GamePhase, int> PhaseCounts;
    int StopQuestions = 0, SaveDialogs = 0, TalonViewers = 0, ScoresShown = 0;
    int SettingsApplied = 0;
    std::chrono::milliseconds LastTimerDelay{0};

private:
    IMainThread& main_;
    TSettings& settings_;
    HeadlessTable& table_;
    GameSequencer* sequencer_ = nullptr;
    bool record_;
    bool timerRunning_ = false;
};

// A whole game without a window: the real sequencer with its real workers,
// a table that records what a window would show, a silent sound player and
// a main thread served by the driver (the test or the self-play tool).
//
// Threaded: every worker on its own thread, the main thread's calls served by
// RunUntil, as a window's loop would. Inline: every worker runs on the
// driver's thread, and South's turn is played by a callback.
class HeadlessSession {
public:
    struct Options {
        bool Inline = false;
        Pacing Pace{0.0};
        SeedSource DealSeed{};  // default: a fixed sequence from Seed
        std::uint32_t Seed = 1;
        // Inline: South's turn (it ends with Sequencer().Validate()).
        std::function<void()> HumanTurn{};
        std::function<void()> TurnObserver{};
        // The saved-game file; default: written saves are counted, loads refused.
        GameFiles Files{};
        // Keep every text and change the table and the view were given, in
        // order, for a test to read; off, only the current state (long runs).
        bool KeepHistory = true;
        // Told every game's events (the statistics); none by default.
        IGameRecord* Record = nullptr;
    };

    explicit HeadlessSession(Options options);
    ~HeadlessSession();

    TGameState& Game() { return game_; }
    TSettings& Settings() { return settings_; }
    HeadlessTable& Table() { return table_; }
    HeadlessView& View() { return view_; }
    HeadlessMainThread& Main() { return main_; }
    GameSequencer& Sequencer() { return sequencer_; }

    // Serves the main thread, firing the phase timer whenever nothing else is
    // queued, until pred() holds; false when the timeout passes first (a
    // watchdog against hangs, never a time limit of the game itself).
    bool RunUntil(const std::function<bool()>& pred,
                  std::chrono::milliseconds timeout = std::chrono::minutes(2));
    // Inline: runs queued calls and timers until nothing is left; returns the
    // number of steps run.
    long RunInline(const std::function<bool()>& stop = {});

    // The table at rest: no worker, no timer, nothing queued for it.
    bool AtRest() const;

    int SavesWritten = 0;

private:
    Options options_;
    TGameState game_;
    TSettings settings_;
    HeadlessMainThread main_;
    SilentSound sound_;
    HeadlessTable table_{game_, settings_, sound_, options_.KeepHistory};
    HeadlessView view_;
    GameSequencer sequencer_;
};
