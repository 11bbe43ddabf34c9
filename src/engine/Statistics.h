#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Const_CL.h"

// ---- The statistics of one player -------------------------------------------------------
//
// What the counting decides, without any window or file: a game in progress keeps a tally
// (its identity, its rounds, what South won in them); when it is stopped or reaches its end
// the tally and the end state are added to the player's record.
//
// The identity of a game. A game must be counted once however many times it is continued
// from its saves, so its identity names the game's start, and every save carries it on:
// - a new game takes the key of its first deal (GameKey below) mixed with the moment it
//   started, so that two games dealt alike remain two games;
// - every save the program writes is remembered by the key of the state it wrote, beside
//   the tally of the game at that moment (RememberSave);
// - a loaded game whose state has a remembered key continues that game, identity and
//   tally; one whose key is unknown (a file from another account, or older than the
//   statistics) is a game of its own whose identity is that key, and is the same game
//   however often that file is loaded.
// The 120-byte file itself is never changed for this.

// Hashes what a saved game holds of the game (the hands, talon, points as their low
// 16 bits, compartments, marked cards, dealer, turn and flags): the key is equal for the
// state a save wrote and the state that loading that file gives back.
std::uint64_t GameKey(const TGameState& game);
// The identity of a new game: its first deal's key and the moment it started (any
// monotonic figure, e.g. milliseconds since the epoch).
std::uint64_t NewGameIdentity(const TGameState& dealt, std::int64_t startedAt);

// A game in progress.
struct GameTally {
    std::uint64_t Id = 0;
    int Rounds = 0;
    int RoundsWonBySouth = 0;
    int CompartmentsWonBySouth = 0;
    std::int64_t CompartmentPointsWonBySouth = 0;

    friend bool operator==(const GameTally&, const GameTally&) = default;
};

// One round's end: the round's winner and what South took from the compartments in it.
void CountRound(GameTally& tally, Seat roundWinner, int compartmentsWonBySouth,
                std::int64_t compartmentPointsWonBySouth);

// A finished game, as the last games list shows it.
struct FinishedGame {
    std::int64_t Date = 0;  // seconds since the epoch, UTC
    int Rounds = 0;
    std::array<std::int32_t, kSeatCount> Points{};
    Seat Winner = kWest;

    friend bool operator==(const FinishedGame&, const FinishedGame&) = default;
};

// The end of a game as the game announced it: the final points and the winner it named
// (the seat with the most points, the first in the order West, North, East, South on a tie).
struct GameEndState {
    std::array<std::int32_t, kSeatCount> Points{};
    Seat Winner = kWest;
    std::int64_t Date = 0;
};

// What has already been added for one identity: the tally as last counted, and whether its
// end has been counted.
struct CountedGame {
    std::uint64_t Id = 0;
    GameTally Counted;
    bool Finished = false;

    friend bool operator==(const CountedGame&, const CountedGame&) = default;
};

// A save written by the program: the key of the state it holds and the game's tally then.
struct SaveLink {
    std::uint64_t Key = 0;
    GameTally Tally;

    friend bool operator==(const SaveLink&, const SaveLink&) = default;
};

struct PlayerStatistics {
    static constexpr std::size_t kLastGames = 20;
    static constexpr std::size_t kCountedKept = 500;
    static constexpr std::size_t kSavesKept = 100;

    int GamesPlayed = 0;
    int GamesFinished = 0;
    int GamesWonBySouth = 0;
    int RoundsPlayed = 0;
    int RoundsWonBySouth = 0;
    int CompartmentsWonBySouth = 0;
    std::int64_t CompartmentPointsWonBySouth = 0;
    // South's final points over the finished games.
    std::optional<std::int32_t> BestPoints;
    std::optional<std::int32_t> WorstPoints;
    int LongestGameRounds = 0;
    // Finished games won by South in a row (a stopped game leaves the streak alone).
    int CurrentStreak = 0;
    int BestStreak = 0;
    std::vector<FinishedGame> LastGames;  // oldest first, at most kLastGames

    // The bookkeeping of the identities, oldest first.
    std::vector<CountedGame> Counted;
    std::vector<SaveLink> Saves;

    friend bool operator==(const PlayerStatistics&, const PlayerStatistics&) = default;
};

// A game stopped before its end: played (once per identity), not finished; the rounds it
// played beyond those already counted for that identity are added.
void CountStoppedGame(PlayerStatistics& stats, const GameTally& tally);
// A game that reached its end. An identity whose end was already counted adds nothing and
// answers false.
bool CountFinishedGame(PlayerStatistics& stats, const GameTally& tally, const GameEndState& end);

// The program wrote a save of the game whose state has `key`.
void RememberSave(PlayerStatistics& stats, std::uint64_t key, const GameTally& tally);
// The tally a game loaded from a file with `key` continues.
GameTally TallyForLoadedGame(const PlayerStatistics& stats, std::uint64_t key);
