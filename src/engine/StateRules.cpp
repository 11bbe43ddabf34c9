/*
 * Computes the bounds on a game's total points and the marked cards a hand holds.
 */
#include "engine/StateRules.h"

#include <numeric>

std::int64_t TotalOf(const TGameState& game) {
    std::int64_t total = std::accumulate(game.Pots.begin(), game.Pots.end(), std::int64_t{0});
    for (const auto& seat : game.Seats) total += seat.Points;
    return total;
}

std::int64_t MostCancelledCredit(int stakeMultiplier) {
    // With twelve slots and a multiplier of 2 this is 3 * 12 * 10 * 2 = 720; the leading 64-bit
    // factor keeps the whole product in 64 bits.
    return std::int64_t{3} * kHandSlots * 10 * stakeMultiplier;
}

bool TotalPossible(std::int64_t total, std::int64_t fourStarts, int stakeMultiplier) {
    return total >= fourStarts && total <= fourStarts + MostCancelledCredit(stakeMultiplier);
}

MarkedSet MarkedIn(const CardSet& hand) {
    const std::uint64_t mask = hand.Mask();
    static_assert(kPotCount == 5);
    constexpr auto at = [](std::size_t k) { return static_cast<unsigned>(kMarkedCardOfPot[k]); };
    // Holding the marked cards of compartments 0 and 3 gives 1 + 8 = 9.
    const auto set = (mask >> at(0) & 1) | (mask >> at(1) & 1) << 1 | (mask >> at(2) & 1) << 2 |
                     (mask >> at(3) & 1) << 3 | (mask >> at(4) & 1) << 4;
    return static_cast<MarkedSet>(set);
}
