/*
 * Converts card sets to and from their stored bytes and keeps the points side of the game state:
 * stakes, starting amounts, marked cards held and compartments won. Dealing fills the hands, then
 * RecomputeMarkedHeld derives each seat's MarkedHeld from them. During play PlayedMarked collects
 * bits, and SettlePlayedMarked turns them into points for CurrentSeat, so it must run before the
 * turn passes on.
 */
#include "engine/Const_CL.h"

#include <algorithm>
#include <bit>
#include <climits>

int CardSet::Count() const { return std::popcount(bits_); }

std::array<std::uint8_t, CardSet::kBytes> CardSet::Bytes() const {
    std::array<std::uint8_t, kBytes> bytes{};
    for (std::size_t i = 0; i < kBytes; ++i) bytes[i] = static_cast<std::uint8_t>(bits_ >> (8 * i));
    return bytes;
}

CardSet CardSet::FromBytes(const std::array<std::uint8_t, kBytes>& bytes) {
    std::uint64_t mask = 0;
    // Each byte is widened before the shift, since shifts reach 48 bits, beyond a 32-bit int.
    for (std::size_t i = 0; i < kBytes; ++i) mask |= std::uint64_t{bytes[i]} << (8 * i);
    return FromMask(mask);
}

int StakeOf(const TSettings& settings, PotIndex pot) {
    if (pot < 0 || pot >= kPotCount) return 0;
    return kBaseStakes[static_cast<std::size_t>(pot)] * settings.StakeMultiplier;
}


std::optional<PotIndex> MarkedIndex(int card) {
    for (int k = 0; k < kPotCount; ++k) {
        if (kMarkedCardOfPot[static_cast<std::size_t>(k)] == card) return k;
    }
    return std::nullopt;
}


int StartingAmount(const TSettings& settings) {
    const int choice = settings.StartPointsChoice;
    // A choice outside 0-3 falls back to the first amount, 1000.
    return kStartingAmounts[static_cast<std::size_t>(choice >= 0 && choice <= 3 ? choice : 0)];
}

std::int32_t AddClamped(std::int32_t value, std::int64_t change) {
    constexpr std::int64_t kLow = INT32_MIN, kHigh = INT32_MAX;
    // |change| is at most 2^33 here: the sum cannot overflow 64 bits.
    const std::int64_t sum = std::int64_t{value} + std::clamp(change, 2 * kLow, 2 * kHigh);
    // Saturates: 2147483000 + 1000 gives 2147483647.
    return static_cast<std::int32_t>(std::clamp(sum, kLow, kHigh));
}

void ResetSeatPoints(TGameState& game, const TSettings& settings) {
    for (auto& seat : game.Seats) seat.Points = StartingAmount(settings);
}

void ClearMarkedHeld(TGameState& game) {
    for (auto& seat : game.Seats) seat.MarkedHeld = 0;
}

void ClearPlayedMarked(TGameState& game) { game.PlayedMarked = 0; }

void ClearPots(TGameState& game) { game.Pots.fill(0); }

void RecomputeMarkedHeld(TGameState& game) {
    for (auto& seat : game.Seats) {
        // Starting from zero drops bits of cards that have left the hand; holding cards 10 and 51
        // gives bits 1 and 3, the value 10.
        seat.MarkedHeld = 0;
        for (int k = 0; k < kPotCount; ++k) {
            if (seat.Hand.Contains(kMarkedCardOfPot[static_cast<std::size_t>(k)])) {
                seat.MarkedHeld |= static_cast<MarkedSet>(1u << k);
            }
        }
    }
}

void SettlePlayedMarked(TGameState& game) {
    TSeatState& seat = game.Seats[game.CurrentSeat % kSeatCount];
    for (int k = 0; k < kPotCount; ++k) {
        const auto bit = static_cast<MarkedSet>(1u << k);
        if ((game.PlayedMarked & bit) == 0) continue;
        seat.Points = AddClamped(seat.Points, game.Pots[static_cast<std::size_t>(k)]);
        if (game.CurrentSeat % kSeatCount == kSouth) {
            ++game.SouthCompartmentsTaken;
            // Must read the compartment before it is emptied below.
            game.SouthCompartmentPointsTaken += game.Pots[static_cast<std::size_t>(k)];
        }
        // Round end charges South for bits still set here, so a claimed card must lose its bit.
        seat.MarkedHeld &= static_cast<MarkedSet>(~bit);
        game.Pots[static_cast<std::size_t>(k)] = 0;
        // With the bit gone, a second call pays nothing.
        game.PlayedMarked &= static_cast<MarkedSet>(~bit);
    }
}

std::string SeatName(const TSettings& settings, Seat seat) {
    switch (seat) {
        case kWest: return "Ouest";
        case kNorth: return "Nord";
        case kEast: return "Est";
        // South, and any value outside the other three seats, gets the player's name.
        default: return settings.PlayerName;
    }
}
