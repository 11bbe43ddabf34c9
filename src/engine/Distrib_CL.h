#pragma once

#include <cstdint>
#include <functional>

#include "engine/Const_CL.h"

// The pack's random generator: a 64-bit linear congruential generator
// s := s * 1486058704437 + 1 (mod 2^64); a draw is the high 32 bits of the new
// state with the top bit cleared.
class RandomGenerator {
public:
    static constexpr std::uint64_t kMultiplier = (std::uint64_t{346} << 32) | 20021u;

    // The low half takes the seed, the high half 0, then the low half alone is
    // stepped once as a 32-bit value.
    void Seed(std::uint32_t value);
    std::uint32_t Draw();
    // Draw() mod n, 0 when n is 0.
    std::uint32_t Random(std::uint32_t n);
    std::uint64_t State() const { return state_; }

private:
    std::uint64_t state_ = 0;
};

// The calendar time in whole seconds: the seed of every shuffle and of the first
// dealer. Tests and the self-play tool give their own.
using SeedSource = std::function<std::uint32_t()>;
std::uint32_t ClockSeed();

inline constexpr int kShufflePasses = 622;
inline constexpr std::array<int, 4> kTalonPositions = {4, 9, 14, 19};

// Deck := 0..51, then 622 passes of two draws, swapping when they differ.
void ShuffleDeck(std::array<CardNo, kCardCount>& deck, std::uint32_t seed);

// Shuffles with the given seed and deals: talon from positions 4, 9, 14, 19, every
// other card to CurrentSeat then the next seat, starting with the dealer (the
// CurrentSeat on entry). Ends with CurrentSeat = the seat after the dealer.
void ShuffleAndDeal(TGameState& game, std::uint32_t seed);

// Whether the talon picture shows the talon's own card, turned up by the deal: no card has
// been put down in this round yet (talon cards never leave the talon).
bool TableCardIsTalons(const TGameState& game);
