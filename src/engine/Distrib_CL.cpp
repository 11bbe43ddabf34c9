#include "engine/Distrib_CL.h"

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
    for (int pass = 0; pass < kShufflePasses; ++pass) {
        const std::uint32_t a = rng.Random(kCardCount);
        const std::uint32_t b = rng.Random(kCardCount);
        if (a != b) std::swap(deck[a], deck[b]);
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
