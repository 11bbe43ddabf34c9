#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Const_CL.h"

// The order in which a hand is shown and played: rising rank, within a rank the
// suits clubs, diamonds, spades, hearts, except that a marked card is moved to
// the last place of its rank. Empty entries (-1) follow the filled ones.
struct HandList {
    std::array<CardNo, kHandSlots> Cards{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<std::int16_t, kHandSlots> Ranks{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int Count = 0;
};

// Builds the list of a hand. A hand holds at most twelve cards; any beyond the
// twelfth (never dealt, only a damaged state could hold them) are left out.
HandList BuildHandList(const CardSet& hand);

// Where a face-up slot lies: one column per distinct rank in the hand, in order
// (columns 0-5 the top row, 6-11 the bottom row), and its depth in the column's
// stack. Only the last card of a column, on top of the others, can be clicked.
struct SlotPlace {
    int Column = 0;
    int Depth = 0;
    bool Selectable = true;
};
std::array<SlotPlace, kHandSlots> ArrangeColumns(const std::array<std::int16_t, kHandSlots>& ranks);

// ---- The fixed rules of the computer seats, over a shown list ---------------

// Whether the list holds a card of `rank`.
bool HasRank(const std::array<std::int16_t, kHandSlots>& ranks, int rank);
// The number of entries that hold a card (are not -1), wherever they are.
int FilledEntries(const std::array<std::int16_t, kHandSlots>& ranks);

// The last index holding the rank of entry `first` (a marked card sorts last,
// so it is the one put down for its rank).
int LastIndexOfRank(const std::array<std::int16_t, kHandSlots>& ranks, int first);

// The opening rank of a free start: the chain of consecutive ranks that ends at
// the held marked card whose compartment holds the most (the first in PotIndex
// order on equal amounts); without a marked card, the start of the run whose
// cards score the most points, the lower rank on equal scores.
// Returns -1 for an empty list.
int ChooseOpeningRank(const std::array<CardNo, kHandSlots>& cards,
                      const std::array<std::int16_t, kHandSlots>& ranks,
                      const std::array<std::int32_t, kPotCount>& pots);

// The indices of a run, in the order they are put down (at most one per slot).
struct RunList {
    std::array<int, kHandSlots> Indices{};
    int Count = 0;

    const int* begin() const { return Indices.data(); }
    const int* end() const { return Indices.data() + Count; }
    std::size_t size() const { return static_cast<std::size_t>(Count); }
    bool empty() const { return Count == 0; }
    int operator[](std::size_t i) const { return Indices[i]; }
};

// The indices a seat puts down from `expectedRank` upward: one card per
// consecutive rank, the last of each rank, up to the first missing rank or a king.
RunList RunIndices(const std::array<std::int16_t, kHandSlots>& ranks, int expectedRank);
