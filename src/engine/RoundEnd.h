#pragma once

#include <array>

#include "engine/Const_CL.h"

// ---- After the round end -------------------------------------------------------

// Whether every seat (West, North, East, South) keeps at least 1 point after each
// of the next round's five stakes. On the first seat that fails: GameOver and
// StopRequested are raised, CurrentSeat := that seat, and the answer is false.
// The three seats that pay the round's winner, in counting order: West, North,
// East, South without the winner (LoserNumber 1, 2, 3).
std::array<Seat, 3> PayingSeats(Seat winner);

bool CanPayNextStakes(TGameState& game, const TSettings& settings);

// CurrentSeat := the seat with the most points, more than 0 and than every seat
// before it (West, North, East, South: the first wins a tie). When no seat has
// more than 0, CurrentSeat is left as it is.
void PickWinner(TGameState& game);

// ---- The state changes the window makes between the phases ----------------------
// The window adds its own displays (labels, dialogs, menus) around these.

// What a turn in progress leaves behind (claimed compartments, a king just put
// down, a free start taken, a closed run): none of it outlives a stop, a reset,
// a new or a loaded game.
void ClearTurnState(TGameState& game);

// New game (and the turn state cleared): NewGame, SetupPending, FreeStart and GameOpen raised; GameOver, Dealt
// and StopRequested cleared. The points are those of the last reset.
void BeginNewGame(TGameState& game);
// Loading a game, before the file's values replace the saved fields: the same
// flags, but no new dealer and no deal (a loaded round is already dealt).
void BeginLoadedGame(TGameState& game);

// The setup worker's end, before the talon viewer (or the reset after a stop).
void AfterSetup(TGameState& game);

// Just before the play worker starts: the panel is settled when South opens.
void BeforePlay(TGameState& game);

// The play worker's end without a stop: the compass goes neutral (the window
// also gives the seat labels the normal look, which lowers PanelReady).
void AfterPlay(TGameState& game);

// Just before the round-end worker starts: no announcements while it counts.
void BeforeRoundEnd(TGameState& game);

enum class RoundEndOutcome { Stopped, NextRound, GameEnd };
// The round-end worker's end: announcements back on; then, unless stopped, either
// the next round is prepared (FreeStart, SetupPending) or the game ends
// (CanPayNextStakes failed: PickWinner names the winner in CurrentSeat, GameOpen
// cleared). The window then shows the scores and starts the setup, or resets.
RoundEndOutcome AfterRoundEnd(TGameState& game, const TSettings& settings);

// The state part of the table reset after a stop or a game end: turn state cleared, hands emptied,
// points reset, marked cards and compartments cleared, no table card, Dealt and
// StopRequested cleared, PanelReady lowered.
void ResetTableState(TGameState& game, const TSettings& settings);

// What the stop command changes (without its question): StopRequested and
// NewGame raised, GameOpen cleared.
void StopGameState(TGameState& game);
