#include "engine/Distrib_CL.h"

#include <algorithm>
#include <ctime>
#include <utility>

void RandomGenerator::Seed(std::uint32_t value) {
    const std::uint32_t low = value * 22695477u + 1u;
    state_ = low;
}

std::uint32_t RandomGenerator::Draw() {
    state_ = state_ * kMultiplier + 1u;
    return static_cast<std::uint32_t>(state_ >> 32) & 0x7FFFFFFFu;
}

std::uint32_t RandomGenerator::Random(std::uint32_t n) { return n == 0 ? 0 : Draw() % n; }

std::uint32_t ClockSeed() { return static_cast<std::uint32_t>(std::time(nullptr)); }

void ShuffleDeck(std::array<CardNo, kCardCount>& deck, std::uint32_t seed) {
    for (int i = 0; i < kCardCount; ++i) deck[static_cast<std::size_t>(i)] = static_cast<CardNo>(i);
    RandomGenerator rng;
    rng.Seed(seed);
    // The draws of RandomGenerator, two by two: the first and the second of each pass come from
    // two interleaved generators that step twice at a time (s := s * A^2 + A + 1), so that
    // neither waits for the other's multiplication. A swap of a card with itself changes nothing.
    constexpr std::uint64_t kA = RandomGenerator::kMultiplier;
    constexpr std::uint64_t kA2 = kA * kA, kC2 = kA + 1;
    std::uint64_t first = rng.State() * kA + 1u;
    std::uint64_t second = first * kA + 1u;
    const auto card = [](std::uint64_t state) {
        return (static_cast<std::uint32_t>(state >> 32) & 0x7FFFFFFFu) % kCardCount;
    };
    for (int pass = 0; pass < kShufflePasses; ++pass) {
        const std::uint32_t a = card(first), b = card(second);
        first = first * kA2 + kC2;
        second = second * kA2 + kC2;
        std::swap(deck[a], deck[b]);
    }
}

void ShuffleAndDeal(TGameState& game, std::uint32_t seed) {
    ShuffleDeck(game.Deck, seed);
    int talon = 0;
    for (int i = 0; i < kCardCount; ++i) {
        const CardNo card = game.Deck[static_cast<std::size_t>(i)];
        if (talon < 4 && i == kTalonPositions[static_cast<std::size_t>(talon)]) {
            game.Talon[static_cast<std::size_t>(talon++)] = card;
            continue;
        }
        game.Seats[game.CurrentSeat].Hand.Add(card);
        game.CurrentSeat = NextSeat(game.CurrentSeat);
    }
    RecomputeMarkedHeld(game);
    ClearPlayedMarked(game);
    game.CurrentSeat = NextSeat(game.CurrentSeat);
}

bool TableCardIsTalons(const TGameState& game) {
    if (game.TableCard < 0 || game.TableCard >= kCardCount) return false;
    return std::find(game.Talon.begin(), game.Talon.end(), game.TableCard) != game.Talon.end();
}
