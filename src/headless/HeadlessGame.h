#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "headless/GameInvariants.h"
#include "headless/HeadlessSession.h"

// Options of a run of headless games.
struct HeadlessGameOptions {
    int Games = 100;
    std::uint32_t Seed = 1;
    int StakeMultiplier = 1;
    int StartPointsChoice = 0;
    double UnclaimedChance = 0.1;  // South puts a marked card down with a left click
    double LookChance = 0.1;       // South looks at another seat's hand first
    bool Checks = true;            // GameInvariants after every turn and round
};

struct HeadlessGameTotals {
    int Games = 0;
    long Rounds = 0;
    long Turns = 0;
    long CancelledSettlements = 0;
    std::map<int, int> RoundsPerGame;  // rounds -> games
    std::array<int, kSeatCount> GameWins{};
    std::array<long, kSeatCount> RoundWins{};
};

// Plays whole games through the game's own sequencer, with its real workers
// run inline on this thread at zero pacing, South played through the card
// panel's own selection operations. Every turn and every settlement is checked
// (GameInvariants, unless Checks is off); a broken invariant is reported on
// stderr and ends the program.
class HeadlessGame {
public:
    explicit HeadlessGame(const HeadlessGameOptions& options);

    void PlayGame();
    const HeadlessGameTotals& Totals() const { return totals_; }
    // Turns played so far, for a watchdog on another thread.
    long Progress() const { return progress_.load(std::memory_order_relaxed); }

private:
    void OnPhase(GamePhase phase);
    void AfterTurn();
    void PlaySouth();
    [[noreturn]] void Fail(const std::string& what);

    HeadlessGameOptions options_;
    std::mt19937 rng_;
    HeadlessSession session_;
    TGameState& game_;
    TSettings& settings_;
    HeadlessTable& table_;

    GameInvariants invariants_{game_, [this](const std::string& what) { Fail(what); }};
    HeadlessGameTotals totals_;
    std::atomic<long> progress_{0};
    int roundsThisGame_ = 0;
    bool gameOver_ = false;
};
