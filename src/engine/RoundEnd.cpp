/*
 * Makes the game-state changes that surround the setup, play and round-end phases, without any
 * display. BeginNewGame or BeginLoadedGame sets the flags a game starts from, and the Before and
 * After functions adjust them around each phase. AfterRoundEnd then chooses between stopping,
 * another round and the end of the game. StopRequested is shared by a user's stop and a failed
 * stake check, so the order of its tests matters.
 */
#include "engine/RoundEnd.h"

std::array<Seat, 3> PayingSeats(Seat winner) {
    std::array<Seat, 3> seats{};
    std::size_t n = 0;
    for (Seat seat = kWest; seat <= kSouth; ++seat) {
        // Winner North gives West, East, South. The bound on n matters when `winner` is none of
        // the four: the fourth seat is then dropped instead of written past the array.
        if (seat != winner && n < seats.size()) seats[n++] = seat;
    }
    return seats;
}

bool CanPayNextStakes(TGameState& game, const TSettings& settings) {
    for (Seat seat = kWest; seat <= kSouth; ++seat) {
        std::int32_t remaining = game.Seats[seat].Points;
        for (int k = 0; k < kPotCount; ++k) {
            // Works on a copy, so no points move. With 25 points and five stakes of 5 the fifth
            // leaves 0 and fails; 26 leaves 1 and passes.
            remaining -= StakeOf(settings, k);
            if (remaining <= 0) {
                game.GameOver = true;
                game.StopRequested = true;
                game.CurrentSeat = seat;
                return false;
            }
        }
    }
    return true;
}

void PickWinner(TGameState& game) {
    std::int32_t best = 0;
    for (Seat seat = kWest; seat <= kSouth; ++seat) {
        if (game.Seats[seat].Points > best) {
            best = game.Seats[seat].Points;
            game.CurrentSeat = seat;
        }
    }
}

void ClearTurnState(TGameState& game) {
    game.PlayedMarked = 0;
    game.HumanKingPlayed = false;
    game.FreeStartTaken = false;
    game.SequenceClosed = false;
}

void BeginNewGame(TGameState& game) {
    ClearTurnState(game);
    game.NewGame = true;
    game.GameOver = false;
    game.SetupPending = true;
    game.Dealt = false;
    game.StopRequested = false;
    game.FreeStart = true;
    game.GameOpen = true;
}

void BeginLoadedGame(TGameState& game) {
    // Must come first, since it raises the two flags lowered below.
    BeginNewGame(game);
    game.NewGame = false;
    game.SetupPending = false;
}

void AfterSetup(TGameState& game) {
    game.WaitingForHuman = false;
    game.PanelReady = false;
}

void BeforePlay(TGameState& game) { game.PanelReady = game.CurrentSeat == kSouth; }

void AfterPlay(TGameState& game) {
    game.PanelReady = false;
    game.LastPlayerKnown = false;
}

void BeforeRoundEnd(TGameState& game) { game.AnnouncementsOn = false; }

RoundEndOutcome AfterRoundEnd(TGameState& game, const TSettings& settings) {
    game.AnnouncementsOn = true;
    // Tested before CanPayNextStakes, which raises StopRequested itself; the other way round, a
    // game end would be reported as Stopped.
    if (game.StopRequested) return RoundEndOutcome::Stopped;
    if (CanPayNextStakes(game, settings)) {
        game.FreeStart = true;
        game.SetupPending = true;
        return RoundEndOutcome::NextRound;
    }
    // CurrentSeat still names the seat that could not pay; this replaces it with the winner.
    PickWinner(game);
    game.GameOpen = false;
    return RoundEndOutcome::GameEnd;
}

void ResetTableState(TGameState& game, const TSettings& settings) {
    for (auto& seat : game.Seats) seat.Hand.Clear();
    ClearTurnState(game);
    ResetSeatPoints(game, settings);
    ClearMarkedHeld(game);
    game.TableCard = kNoCard;
    game.PanelReady = false;
    game.Dealt = false;
    ClearPots(game);
    game.StopRequested = false;
}

void StopGameState(TGameState& game) {
    game.StopRequested = true;
    game.NewGame = true;
    game.GameOpen = false;
}
