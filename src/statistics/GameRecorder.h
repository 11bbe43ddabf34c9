#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/GameSequencer.h"
#include "statistics/StatisticsFile.h"

// Keeps the statistics of the players as the game's flow tells its events: the tally of the
// game in progress, the counting at its stop or end, the saves it wrote, and the file
// rewritten after each change. A game counts for the player name it started (or was
// loaded) with.
class GameRecorder : public IGameRecord {
public:
    struct Options {
        std::string Path = DefaultStatisticsPath();
        // A message for the player (a bad file set aside, a write that failed).
        std::function<void(const std::string& utf8Text)> OnMessage;
        // Milliseconds since the epoch (tests give their own clock).
        std::function<std::int64_t()> Now;
    };

    GameRecorder(const TSettings& settings, Options options);

    // Reads the file (a bad one is set aside, with its message).
    void Open();

    // The statistics of the player named in the settings now.
    PlayerStatistics Current() const;
    // The rounds of the game in progress, or of the one just ended; 0 when there is none.
    int CurrentRounds() const { return tally_ ? tally_->Rounds : 0; }
    // A game has started or been loaded and has not yet been stopped or ended.
    bool GameInProgress() const { return open_; }
    // Erases the figures of the player named in the settings (the links of its saves
    // stay, so that a saved game still continues its own tally) and writes the file.
    void ResetCurrent();
    const StatisticsBook& Book() const { return book_; }
    // The file it reads and writes (empty when the system names no data folder).
    const std::string& Path() const { return options_.Path; }

    void GameStarted(const TGameState& game) override;
    void GameLoaded(const TGameState& game) override;
    void GameSaved(const TGameState& game) override;
    void RoundEnded(const TGameState& game) override;
    void GameEnded(const TGameState& game) override;
    void GameStopped(const TGameState& game) override;

private:
    void Begin(const TGameState& game, GameTally tally);
    void Write();
    void Tell(const std::string& text) const;
    std::int64_t NowMs() const;

    const TSettings& settings_;
    Options options_;
    StatisticsBook book_;
    bool writable_ = true;
    bool writeErrorShown_ = false;
    // The game in progress: its tally, its player, and South's compartment takings at
    // the last round end.
    std::optional<GameTally> tally_;
    bool open_ = false;
    std::string player_;
    std::int32_t takenCount_ = 0;
    std::int64_t takenPoints_ = 0;
};
