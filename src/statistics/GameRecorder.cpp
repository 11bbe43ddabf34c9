/*
 * Follows one game at a time and carries its events into the statistics book. A start or a load
 * goes through Begin, which sets the tally, the player and the baselines; a round end changes the
 * tally alone, and a save, a stop or an end brings it into the book and writes the file. Saves,
 * round ends, stops and ends are ignored while no game is open, so a stop after an end counts
 * nothing.
 */
#include "statistics/GameRecorder.h"

#include <chrono>

GameRecorder::GameRecorder(const TSettings& settings, Options options)
    : settings_(settings), options_(std::move(options)) {}

void GameRecorder::Open() {
    // Without a data folder the statistics live for this run only.
    if (options_.Path.empty()) {
        writable_ = false;
        return;
    }
    StatisticsRead read = ReadStatistics(options_.Path);
    book_ = std::move(read.Book);
    writable_ = read.Writable;
    if (!read.Message.empty()) Tell(read.Message);
}

PlayerStatistics GameRecorder::Current() const {
    const auto it = book_.find(settings_.PlayerName);
    return it == book_.end() ? PlayerStatistics{} : it->second;
}

void GameRecorder::ResetCurrent() {
    PlayerStatistics& stats = book_[settings_.PlayerName];
    PlayerStatistics fresh;
    // The saves are moved out before the entry is overwritten, which would drop them.
    fresh.Saves = std::move(stats.Saves);
    stats = std::move(fresh);
    Write();
}

void GameRecorder::Begin(const TGameState& game, GameTally tally) {
    tally_ = tally;
    open_ = true;
    // Copied, so that a name changed in the settings during the game doesn't move its results to
    // another player.
    player_ = settings_.PlayerName;
    // Takings made before this point are a baseline: a game loaded with 3 compartments that ends
    // its round with 5 counts 2.
    takenCount_ = game.SouthCompartmentsTaken;
    takenPoints_ = game.SouthCompartmentPointsTaken;
}

void GameRecorder::GameStarted(const TGameState& game) {
    Begin(game, GameTally{NewGameIdentity(game, NowMs())});
}

void GameRecorder::GameLoaded(const TGameState& game) {
    // The saved game brought its player name into the settings.
    const auto it = book_.find(settings_.PlayerName);
    const std::uint64_t key = GameKey(game);
    Begin(game, it == book_.end() ? GameTally{key} : TallyForLoadedGame(it->second, key));
}

void GameRecorder::GameSaved(const TGameState& game) {
    if (!tally_ || !open_) return;
    RememberSave(book_[player_], GameKey(game), *tally_);
    Write();
}

void GameRecorder::RoundEnded(const TGameState& game) {
    if (!tally_ || !open_) return;
    CountRound(*tally_, game.RoundWinner, game.SouthCompartmentsTaken - takenCount_,
               game.SouthCompartmentPointsTaken - takenPoints_);
    takenCount_ = game.SouthCompartmentsTaken;
    takenPoints_ = game.SouthCompartmentPointsTaken;
}

void GameRecorder::GameEnded(const TGameState& game) {
    if (!tally_ || !open_) return;
    // Closes the game but keeps the tally, from which CurrentRounds still answers afterwards.
    open_ = false;
    GameEndState end;
    for (std::size_t s = 0; s < kSeatCount; ++s) end.Points[s] = game.Seats[s].Points;
    // The seat that is current when the game ends is recorded as the winner.
    end.Winner = game.CurrentSeat;
    end.Date = NowMs() / 1000;
    CountFinishedGame(book_[player_], *tally_, end);
    Write();
}

void GameRecorder::GameStopped(const TGameState&) {
    if (!tally_ || !open_) return;
    open_ = false;
    CountStoppedGame(book_[player_], *tally_);
    Write();
}

void GameRecorder::Write() {
    // Without a path, or with a damaged file that couldn't be moved away, the book changes in
    // memory only.
    if (!writable_) return;
    if (WriteStatistics(options_.Path, book_)) return;
    // Said once: the next change tries again, quietly.
    if (!writeErrorShown_) Tell(StatisticsWriteError(options_.Path));
    writeErrorShown_ = true;
}

void GameRecorder::Tell(const std::string& text) const {
    if (options_.OnMessage) options_.OnMessage(text);
}

std::int64_t GameRecorder::NowMs() const {
    if (options_.Now) return options_.Now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
