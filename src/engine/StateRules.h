#pragma once

#include <cstdint>

#include "engine/Const_CL.h"

// What every state of a game keeps, whoever looks: the self-play checks hold every game to it
// after every turn, and the saved-game reader refuses a file that breaks it.

// Points only move between the seats and the compartments, so a game holds four starting
// amounts in all, with one exception: payments cancelled at a round end leave the round's
// winner credited with what the three others owed, and the game ends there.

// Points plus compartments.
std::int64_t TotalOf(const TGameState& game);

// The most a cancelled settlement credits: twelve cards of ten points from each of the three
// paying seats, times the stake multiplier.
std::int64_t MostCancelledCredit(int stakeMultiplier);

// Whether a game started with `fourStarts` points in all can hold `total`.
bool TotalPossible(std::int64_t total, std::int64_t fourStarts, int stakeMultiplier);

// Bit k set when the hand holds the marked card of compartment k. A computer seat claims each
// marked card as it puts it down, so it never has a marked card on record that it does not
// hold; South may put one down unclaimed and keep its bit until the count.
MarkedSet MarkedIn(const CardSet& hand);
