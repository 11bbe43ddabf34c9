#include "engine/GameSequencer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <thread>

#include "engine/BeginPlay_Thread_CL.h"
#include "engine/EndThread.h"
#include "engine/Play_Thread.h"
#include "engine/RoundEnd.h"

namespace {
constexpr std::int16_t kGameEndSound = 1;

// A loaded state the setup worker can play from: cards in some hand, or a deal to come.
bool HoldsARound(const TGameState& game) {
    return game.SetupPending ||
           std::any_of(game.Seats.begin(), game.Seats.end(),
                       [](const TSeatState& seat) { return !seat.Hand.Empty(); });
}
}  // namespace

const char* PhaseName(GamePhase phase) {
    switch (phase) {
        case GamePhase::Idle: return "Idle";
        case GamePhase::Setup: return "Setup";
        case GamePhase::TalonShow: return "TalonShow";
        case GamePhase::PlayDelay: return "PlayDelay";
        case GamePhase::Play: return "Play";
        case GamePhase::RoundEndDelay: return "RoundEndDelay";
        case GamePhase::RoundEnd: return "RoundEnd";
        case GamePhase::BetweenRounds: return "BetweenRounds";
        case GamePhase::GameEnd: return "GameEnd";
    }
    return "?";
}

bool HasDefaultFileName(const std::string& gameFileName) {
    const std::string file = std::filesystem::path(gameFileName).filename().string();
    const std::string wanted = kDefaultGameFileName;
    return std::equal(file.begin(), file.end(), wanted.begin(), wanted.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

GameSequencer::GameSequencer(SequencerParts parts, WorkerMode mode)
    : parts_(std::move(parts)),
      game_(parts_.Game),
      settings_(parts_.Settings),
      view_(parts_.View),
      mode_(std::move(mode)) {
    SetMenus(false);
}

GameSequencer::~GameSequencer() {
    *alive_ = false;
    // Normally EndWorkersForExit has run; a worker left here is told to end
    // and joined by its own destructor.
    game_.StopRequested = true;
    for (PhaseWorker* worker : {setupWorker_.get(), playWorker_.get(), roundEndWorker_.get()})
        if (worker) worker->Terminate();
}

WorkerContext GameSequencer::Context() {
    return WorkerContext{game_, settings_, parts_.Main, parts_.Table, parts_.Sound, parts_.Pace};
}

void GameSequencer::Launch(PhaseWorker& worker, void (GameSequencer::*onEnd)()) {
    // The end notification always comes through the main thread's queue, so
    // that it never runs inside the command that started the worker.
    auto notify = [this, onEnd, alive = std::weak_ptr<bool>(alive_)] {
        if (auto living = alive.lock(); living && *living) (this->*onEnd)();
    };
    if (mode_.Inline) {
        worker.RunHere();
        parts_.Main.Post(notify);
    } else {
        worker.Start(notify);
    }
}

void GameSequencer::EnterPhase(GamePhase phase) {
    phase_ = phase;
    view_.PhaseChanged(phase);
}

void GameSequencer::Publish() { view_.CommandsChanged(commands_); }

bool GameSequencer::AnyWorker() const { return setupWorker_ || playWorker_ || roundEndWorker_; }

bool GameSequencer::CloseAllowed() const {
    // A running worker uses the window's objects even before the first deal
    // (Dealt is still clear during the first round setup).
    return !game_.Dealt && !AnyWorker();
}

PhaseWorker* GameSequencer::RunningWorker() const {
    if (setupWorker_) return setupWorker_.get();
    if (playWorker_) return playWorker_.get();
    return roundEndWorker_.get();
}

TPlayThread* GameSequencer::PlayThread() const {
    return static_cast<TPlayThread*>(playWorker_.get());
}

// ---- Menus ----------------------------------------------------------------------------

// A game running enables the stop and the saves; a table at rest, a new or loaded
// game and the close. Quit and the talon viewer follow their own steps.
void GameSequencer::SetMenus(bool running) {
    commands_.StopPlay = running;
    commands_.SavePlay = running;
    commands_.SaveAs = running;
    commands_.SystemSuspend = running;
    commands_.NewPlay = !running;
    commands_.LoadPlay = !running;
    commands_.SystemClose = !running;
    if (!running) commands_.Hint = false;
    Publish();
}

void GameSequencer::PrepareTable() {
    game_.FreeStart = true;
    ResetSeatPoints(game_, settings_);
    ClearMarkedHeld(game_);
    game_.TableCard = kNoCard;
    ApplyTextureColor(settings_);
    parts_.Table.ShowTableCard();
    game_.LastPlayerKnown = false;
    parts_.Table.ShowLastPlayer();
}

// ---- New and loaded games ---------------------------------------------------------------

void GameSequencer::NewGame() {
    if (!commands_.NewPlay || AnyWorker()) return;
    BeginNewGame(game_);
    settings_.GameFileName = kDefaultGameFileName;
    firstDealPending_ = true;
    SetMenus(true);
    StartSetup();
}

bool GameSequencer::CanLoadGame() const { return commands_.LoadPlay && !AnyWorker(); }

void GameSequencer::LoadGame(const std::string& fileName) {
    if (!CanLoadGame()) return;
    // The flags a refused file must leave as they were.
    const TGameState before = game_;
    BeginLoadedGame(game_);
    // A refused file starts nothing; nor does a load that brought no card to play (the
    // game at rest written under a missing name): it would start a round without cards.
    if (!parts_.Files.Load || !parts_.Files.Load(fileName) || !HoldsARound(game_)) {
        game_.NewGame = before.NewGame.Load();
        game_.GameOver = before.GameOver.Load();
        game_.SetupPending = before.SetupPending.Load();
        game_.Dealt = before.Dealt.Load();
        game_.FreeStart = before.FreeStart;
        game_.StopRequested = before.StopRequested.Load();
        game_.GameOpen = before.GameOpen.Load();
        return;
    }
    firstDealPending_ = false;
    if (parts_.Record) parts_.Record->GameLoaded(game_);
    ApplyTextureColor(settings_);
    parts_.Table.ShowTableCard();
    parts_.Panel.ShowHandFaceUp();
    parts_.Table.ShowCurrentSeat();
    SetMenus(true);
    parts_.Table.ShowPots();
    parts_.Table.ShowSeatPoints();
    view_.ApplySettings();
    // With SetupPending clear the setup worker deals nothing: play resumes
    // from the loaded hands.
    StartSetup();
}

// ---- The workers of a round -----------------------------------------------------------

void GameSequencer::StartSetup() {
    commands_.SavePlay = false;
    commands_.SaveAs = false;
    commands_.Quit = false;
    Publish();
    game_.PanelReady = false;
    setupWorker_ = std::make_unique<TBeginThread>(Context(), parts_.DealSeed);
    EnterPhase(GamePhase::Setup);
    Launch(*setupWorker_, &GameSequencer::OnSetupEnded);
}

void GameSequencer::OnSetupEnded() {
    AfterSetup(game_);
    setupWorker_.reset();
    if (game_.StopRequested) {
        ResetTable();
        parts_.Panel.ShowHandFaceUp();
        commands_.VisuTalon = false;
        // A stop before the setup's end: the table is at rest, its menus too.
        SetMenus(false);
        EnterPhase(GamePhase::Idle);
        return;
    }
    if (firstDealPending_) {
        firstDealPending_ = false;
        if (parts_.Record) parts_.Record->GameStarted(game_);
    }
    RebuildPanelIfPending();
    commands_.VisuTalon = true;
    Publish();
    EnterPhase(GamePhase::TalonShow);
    view_.ShowTalonViewer();
}

void GameSequencer::TalonViewerClosed() {
    if (phase_ != GamePhase::TalonShow) return;
    EnterPhase(GamePhase::PlayDelay);
    view_.StartPhaseTimer(parts_.Pace.Scaled(kPhaseDelayMs));
}

void GameSequencer::PhaseTimerElapsed() {
    // A stop made while the timer runs still starts the next worker, which
    // ends at once; its end notification resets the table.
    if (phase_ == GamePhase::PlayDelay) {
        parts_.Seats.ShowCardPanel();
        parts_.Table.ShowCurrentSeat();
        StartPlay();
    } else if (phase_ == GamePhase::RoundEndDelay) {
        StartRoundEnd();
    }
}

void GameSequencer::StartPlay() {
    commands_.SavePlay = true;
    commands_.SaveAs = true;
    BeforePlay(game_);
    auto worker = std::make_unique<TPlayThread>(Context(), parts_.Panel);
    if (mode_.TurnObserver) worker->SetTurnObserver(mode_.TurnObserver);
    if (mode_.Inline && mode_.HumanTurn) worker->SetInlineSuspension(mode_.HumanTurn);
    worker->SetHumanTurnObserver([this] {
        commands_.Hint = true;
        Publish();
    });
    playWorker_ = std::move(worker);
    commands_.VisuTalon = game_.Dealt;
    Publish();
    EnterPhase(GamePhase::Play);
    Launch(*playWorker_, &GameSequencer::OnPlayEnded);
}

void GameSequencer::OnPlayEnded() {
    game_.PanelReady = false;
    playWorker_.reset();
    if (game_.StopRequested) {
        ResetTable();
        parts_.Panel.ShowHandFaceUp();
        game_.WaitingForHuman = false;
        game_.Dealt = false;
        commands_.Quit = true;
        // The play started after the stop has enabled the saves again.
        SetMenus(false);
        EnterPhase(GamePhase::Idle);
        return;
    }
    parts_.Seats.SetLabelsNormal();
    AfterPlay(game_);
    parts_.Table.ShowLastPlayer();
    RebuildPanelIfPending();
    commands_.VisuTalon = !game_.Dealt;
    Publish();
    EnterPhase(GamePhase::RoundEndDelay);
    view_.StartPhaseTimer(parts_.Pace.Scaled(kPhaseDelayMs));
}

void GameSequencer::StartRoundEnd() {
    commands_.SavePlay = false;
    commands_.SaveAs = false;
    Publish();
    BeforeRoundEnd(game_);
    view_.ShowGainsDialog(true);
    roundEndWorker_ = std::make_unique<TEndThread>(Context(), parts_.Panel);
    EnterPhase(GamePhase::RoundEnd);
    Launch(*roundEndWorker_, &GameSequencer::OnRoundEndEnded);
}

void GameSequencer::OnRoundEndEnded() {
    // Hiding the dialog first ends a doubling message still on screen, so
    // nothing calls back into the worker once it is gone.
    view_.ShowGainsDialog(false);
    const auto& end = static_cast<const TEndThread&>(*roundEndWorker_);
    lastOwed_ = end.Owed();
    lastCancelled_ = end.PaymentsCancelled();
    lastSettled_ = end.Done();
    roundEndWorker_.reset();
    const RoundEndOutcome outcome = AfterRoundEnd(game_, settings_);
    if (outcome == RoundEndOutcome::Stopped) {
        ResetTable();
        SetMenus(false);
        EnterPhase(GamePhase::Idle);
        return;
    }
    if (parts_.Record) {
        parts_.Record->RoundEnded(game_);
        if (outcome == RoundEndOutcome::GameEnd) parts_.Record->GameEnded(game_);
    }
    RebuildPanelIfPending();
    SetMenus(true);
    if (outcome == RoundEndOutcome::NextRound) {
        view_.ShowPlayerLabel(PlayerLabelMode::Blank);
        EnterPhase(GamePhase::BetweenRounds);
        view_.ShowScores();
        return;
    }
    view_.ShowPlayerLabel(PlayerLabelMode::Winner);
    commands_.VisuTalon = game_.Dealt;
    Publish();
    // Cancelled payments still credited the winner: the status bar must say
    // what the scores say.
    parts_.Table.ShowSeatPoints();
    if (settings_.SoundOn) parts_.Sound.Play(kGameEndSound, PlayMode::PlayIfIdle);
    EnterPhase(GamePhase::GameEnd);
    view_.ShowScores();
}

void GameSequencer::ScoresClosed() {
    if (phase_ == GamePhase::BetweenRounds) {
        StartSetup();
    } else if (phase_ == GamePhase::GameEnd) {
        FinishGameEnd();
    }
}

void GameSequencer::FinishGameEnd() {
    view_.ShowPlayerLabel(PlayerLabelMode::Blank);
    ResetTable();
    // Dealt is clear after the reset, so no question is asked; the table stays
    // idle with StopRequested raised until a new or loaded game clears it.
    FinishStop(true);
    EnterPhase(GamePhase::Idle);
}

// ---- Stop and reset --------------------------------------------------------------------

void GameSequencer::Stop() {
    if (!commands_.StopPlay) return;
    StopGame();
}

void GameSequencer::SystemSuspend() {
    if (!commands_.SystemSuspend) return;
    // The human's turn goes on with its selection, as after Valider, whatever
    // the answer to the question.
    ResumeHumanTurn();
    StopGame();
}

void GameSequencer::StopGame() {
    if (awaitingStopAnswer_) return;
    if (settings_.ConfirmSaveOnStop && game_.Dealt) {
        awaitingStopAnswer_ = true;
        view_.AskStopQuestion();
        return;
    }
    FinishStop(true);
}

void GameSequencer::StopAnswered(StopAnswer answer) {
    if (!awaitingStopAnswer_) return;
    awaitingStopAnswer_ = false;
    switch (answer) {
        case StopAnswer::Yes:
            SetMenus(false);
            // The stop is raised once the file is written: raised first, the
            // worker would end and the reset empty the table before the save.
            SaveThen([this] { FinishStop(true); });
            break;
        case StopAnswer::No:
            // The compass and the talon viewer's command are left as they are.
            FinishStop(false);
            break;
        case StopAnswer::Cancel:
            commands_.Quit = true;
            Publish();
            break;
    }
}

void GameSequencer::FinishStop(bool clearCompass) {
    // A game at its end has already cleared GameOpen: only a game cut short is told.
    if (game_.GameOpen && parts_.Record) parts_.Record->GameStopped(game_);
    SetMenus(false);
    RaiseStop();
    if (clearCompass) {
        game_.LastPlayerKnown = false;
        parts_.Table.ShowLastPlayer();
        commands_.VisuTalon = false;
    }
    game_.NewGame = true;
    game_.GameOpen = false;
    commands_.Quit = true;
    Publish();
}

void GameSequencer::RaiseStop() {
    game_.StopRequested = true;
    // Every wait and suspension ends at once; the worker returns at its next test.
    for (PhaseWorker* worker : {setupWorker_.get(), playWorker_.get(), roundEndWorker_.get()})
        if (worker) worker->NotifyStop();
}

void GameSequencer::ResetTable() {
    ResetTableState(game_, settings_);
    parts_.Table.ShowTableCard();
    parts_.Seats.SetLabelsNormal();
    view_.ShowPlayerLabel(PlayerLabelMode::Blank);
    parts_.Table.ShowSeatPoints();
    parts_.Table.ShowPots();
    parts_.Seats.ShowCardPanel();
    panelRebuildPending_ = false;
}

// ---- The human's turn ------------------------------------------------------------------

void GameSequencer::ResumeHumanTurn() {
    if (playWorker_ && PlayThread()->ResumeHuman()) {
        parts_.Table.SetValidVisible(false);
        parts_.Panel.ClearFocus();
        commands_.Hint = false;
        Publish();
    }
}

void GameSequencer::Validate() { ResumeHumanTurn(); }

void GameSequencer::CancelSelection() {
    if (game_.WaitingForHuman) parts_.Panel.CancelSelection();
}

void GameSequencer::ShowOtherSeat(Seat seat) {
    if (seat >= kSeatCount) return;
    parts_.Seats.ShowOtherSeat(seat, [this] { view_.ShowPlayerLabel(PlayerLabelMode::SeatName); });
}

void GameSequencer::Hint() {
    if (!commands_.Hint || !game_.WaitingForHuman) return;
    if (game_.CurrentSeat != kSouth) ShowOtherSeat(kSouth);
    parts_.Panel.SelectAsComputer(true);
}

void GameSequencer::MoveFocus(FocusMove move) {
    // The panel itself checks the turn and the shown hand.
    if (game_.WaitingForHuman) parts_.Panel.MoveFocus(move);
}

void GameSequencer::ActivateFocus(bool rightClick) {
    if (game_.WaitingForHuman) parts_.Panel.ActivateFocused(rightClick);
}

// ---- Saves -------------------------------------------------------------------------------

void GameSequencer::Save() {
    if (!commands_.SavePlay) return;
    SaveThen({});
}

void GameSequencer::SaveAs() {
    if (!commands_.SaveAs || !game_.Dealt) return;
    AskFileNameThen({});
}

void GameSequencer::SaveThen(std::function<void()> then) {
    if (!game_.Dealt) {
        if (then) then();
        return;
    }
    if (HasDefaultFileName(settings_.GameFileName)) {
        AskFileNameThen(std::move(then));
        return;
    }
    WriteThen(std::move(then));
}

void GameSequencer::AskFileNameThen(std::function<void()> then) {
    if (awaitingFileName_) return;
    awaitingFileName_ = true;
    afterFileName_ = std::move(then);
    view_.ChooseSaveFile();
}

void GameSequencer::SaveFileChosen(bool chosen) {
    if (!awaitingFileName_) return;
    awaitingFileName_ = false;
    std::function<void()> then = std::move(afterFileName_);
    afterFileName_ = nullptr;
    if (chosen) {
        WriteThen(std::move(then));
    } else if (then) {
        // A cancelled name saves nothing; a stop goes on.
        then();
    }
}

void GameSequencer::WriteThen(std::function<void()> then) {
    const bool dealt = game_.Dealt;
    AtStepBoundary(
        [this, dealt] {
            lastSaveWritten_ = false;
            // A selection in progress has moved ExpectedRank on while its cards are
            // still in the hand, and what it claimed is not in the file: give it
            // up, so the file holds the turn as it began.
            if (game_.WaitingForHuman) parts_.Panel.CancelSelection();
            // A stop served meanwhile may have reset the table: no round is left to save.
            if (dealt && !game_.Dealt) return;
            if (parts_.Files.Save) lastSaveWritten_ = parts_.Files.Save(settings_.GameFileName);
            if (lastSaveWritten_ && parts_.Record) parts_.Record->GameSaved(game_);
        },
        std::move(then));
}

void GameSequencer::AtStepBoundary(std::function<void()> action, std::function<void()> then) {
    boundaryQueue_.push_back({std::move(action), std::move(then)});
    ServeBoundaryQueue();
}

void GameSequencer::ServeBoundaryQueue() {
    // A continuation may itself ask for boundary work: it joins the queue.
    if (servingBoundary_) return;
    servingBoundary_ = true;
    while (!boundaryQueue_.empty()) {
        PhaseWorker* worker = RunningWorker();
        if (worker) {
            auto comeBack = [this, alive = std::weak_ptr<bool>(alive_)] {
                // On the worker's thread, at its next boundary: try again from
                // the window thread's queue.
                parts_.Main.Post([this, alive] {
                    if (auto living = alive.lock(); living && *living) ServeBoundaryQueue();
                });
            };
            if (!worker->TryHoldAtStep(comeBack)) break;
        }
        BoundaryWork work = std::move(boundaryQueue_.front());
        boundaryQueue_.pop_front();
        work.Action();
        if (worker) worker->ReleaseStep();
        if (work.Then) work.Then();
    }
    servingBoundary_ = false;
}

// ---- Screen and settings -------------------------------------------------------------

void GameSequencer::RebuildPanelWhenFree() {
    panelRebuildPending_ = true;
    if (!AnyWorker()) RebuildPanelIfPending();
}

void GameSequencer::RebuildPanelIfPending() {
    if (!panelRebuildPending_) return;
    panelRebuildPending_ = false;
    // Whatever CurrentSeat is, the panel is redrawn face up at the new size.
    parts_.Panel.ShowHandFaceUp();
    parts_.Table.ShowTableCard();
}

void GameSequencer::SettingsClosed(bool ok) {
    // Between two games every seat starts again from the starting amount chosen.
    if (ok && game_.NewGame && !game_.GameOpen) ResetSeatPoints(game_, settings_);
    if (ok) view_.ApplySettings();
    // The dialog may have given every seat a new starting amount.
    if (game_.NewGame) parts_.Table.ShowSeatPoints();
}

void GameSequencer::EndWorkersForExit(const std::function<void()>& serve) {
    std::array<PhaseWorker*, 3> workers{setupWorker_.get(), playWorker_.get(),
                                        roundEndWorker_.get()};
    if (!AnyWorker()) return;
    // A worker may be blocked in a synchronous call into this thread: keep
    // serving those calls until every worker has left its main function.
    game_.StopRequested = true;
    for (PhaseWorker* worker : workers)
        if (worker) worker->Terminate();
    for (PhaseWorker* worker : workers) {
        while (worker && !worker->Finished()) {
            if (serve) serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    view_.ShowGainsDialog(false);
    setupWorker_.reset();
    playWorker_.reset();
    roundEndWorker_.reset();
}
