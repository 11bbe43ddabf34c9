/*
 * Wires a sequencer to a view, table and sound port that need no window, and drives it to
 * completion. The view answers dialogs by posting the reply to the main-thread queue and merely
 * notes that a phase timer is due. RunUntil and RunInline then serve that queue and fire the timer
 * themselves, so game time does not depend on real delays.
 */
#include "headless/HeadlessSession.h"

#include <random>
#include <thread>

// ---- HeadlessView -----------------------------------------------------------------------

void HeadlessView::StartPhaseTimer(std::chrono::milliseconds delay) {
    LastTimerDelay = delay;
    timerRunning_ = true;
}

bool HeadlessView::FirePhaseTimer() {
    if (!timerRunning_ || !sequencer_) return false;
    // Cleared before the call, so a timer started from within PhaseTimerElapsed stays pending.
    timerRunning_ = false;
    sequencer_->PhaseTimerElapsed();
    return true;
}

void HeadlessView::ShowTalonViewer() {
    ++TalonViewers;
    // Posted rather than called, so the sequencer gets the reply after its own call into the view
    // has returned.
    main_.Post([this] { sequencer_->TalonViewerClosed(); });
}

void HeadlessView::ShowScores() {
    ++ScoresShown;
    main_.Post([this] { sequencer_->ScoresClosed(); });
}

void HeadlessView::AskStopQuestion() {
    ++StopQuestions;
    // Copied now, so changing StopQuestionAnswer before the post is served does not alter this
    // reply.
    const StopAnswer answer = StopQuestionAnswer;
    main_.Post([this, answer] { sequencer_->StopAnswered(answer); });
}

void HeadlessView::ChooseSaveFile() {
    ++SaveDialogs;
    const bool chosen = SaveFileAnswer.has_value();
    if (chosen) settings_.GameFileName = *SaveFileAnswer;
    main_.Post([this, chosen] { sequencer_->SaveFileChosen(chosen); });
}

void HeadlessView::ShowGainsDialog(bool visible) {
    GainsVisible = visible;
    // As the window's panel does: a hidden panel ends its message unseen.
    if (!visible) table_.PendingChargeCleared = nullptr;
}

void HeadlessView::PhaseChanged(GamePhase phase) {
    // The list grows with the number of phases, so long runs can turn it off; the counts below are
    // kept either way.
    if (record_) Phases.push_back(phase);
    ++PhaseCounts[phase];
    if (OnPhase) OnPhase(phase);
}

// ---- HeadlessSession ----------------------------------------------------------------------

namespace {

SequencerParts PartsOf(TGameState& game, TSettings& settings, IMainThread& main,
                       HeadlessTable& table, ISoundPort& sound, ISequencerView& view,
                       HeadlessSession::Options& options, int& savesWritten) {
    GameFiles files = options.Files;
    // Without file functions from the options, a save is counted and reported as done, and a load
    // reports failure.
    if (!files.Save) {
        files.Save = [&savesWritten](const std::string&) {
            ++savesWritten;
            return true;
        };
    }
    if (!files.Load) files.Load = [](const std::string&) { return false; };
    SeedSource seed = options.DealSeed;
    if (!seed) {
        // Shared because std::function copies its target: copies of the seed source must advance
        // one generator, not repeat the same seeds.
        auto rng = std::make_shared<std::mt19937>(options.Seed);
        seed = [rng] { return static_cast<std::uint32_t>((*rng)()); };
    }
    return SequencerParts{game,         settings,     main,  table, sound, table.Panel(),
                          table.Seats(), view,        files, options.Pace, seed, options.Record};
}

}  // namespace

// The later initialisers read options_, since the parameter has been moved from. Inline selects
// Stepped, so worker calls run at once while posted ones wait for RunInline.
HeadlessSession::HeadlessSession(Options options)
    : options_(std::move(options)),
      main_(options_.Inline ? HeadlessMainThread::Mode::Stepped : HeadlessMainThread::Mode::Queued),
      view_(main_, settings_, table_, options_.KeepHistory),
      sequencer_(PartsOf(game_, settings_, main_, table_, sound_, view_, options_, SavesWritten),
                 WorkerMode{options_.Inline, options_.HumanTurn, options_.TurnObserver}) {
    view_.Attach(sequencer_);
    settings_.SoundOn = false;
    // As the window does when it is created.
    sequencer_.PrepareTable();
}

HeadlessSession::~HeadlessSession() {
    // A worker blocked in RunSync cannot end until its call is served, hence the queue is handed
    // over here.
    sequencer_.EndWorkersForExit([this] { main_.ProcessPending(); });
}

bool HeadlessSession::AtRest() const {
    return sequencer_.Phase() == GamePhase::Idle && !sequencer_.AnyWorker() &&
           !view_.PhaseTimerRunning();
}

bool HeadlessSession::RunUntil(const std::function<bool()>& pred,
                               std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        main_.ProcessPending();
        if (pred()) return true;
        // Fires at once whatever delay was asked for, but after the queue has been served and
        // pred() tested.
        if (view_.FirePhaseTimer()) continue;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // The workers run on their own threads: give them a moment, then serve
        // what they asked for.
        main_.ProcessUntil([] { return false; }, std::chrono::milliseconds(1));
    }
}

long HeadlessSession::RunInline(const std::function<bool()>& stop) {
    long steps = 0;
    for (;;) {
        if (stop && stop()) return steps;
        // One step is one posted call or, when the queue is empty, one timer; stop() is tested
        // between steps.
        if (main_.RunOne() || view_.FirePhaseTimer()) {
            ++steps;
            continue;
        }
        return steps;
    }
}
