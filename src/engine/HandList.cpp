#include "engine/HandList.h"

#include <algorithm>
#include <bit>

namespace {

using Ranks = std::array<std::int16_t, kHandSlots>;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

}  // namespace

HandList BuildHandList(const CardSet& hand) {
    HandList list;
    // One 13-bit row of ranks per suit; the ranks held in any suit, lowest first.
    const std::uint64_t mask = hand.Mask();
    constexpr std::uint64_t kRow = (1u << 13) - 1;
    const std::array<std::uint32_t, 4> suits{
        static_cast<std::uint32_t>(mask & kRow), static_cast<std::uint32_t>(mask >> 13 & kRow),
        static_cast<std::uint32_t>(mask >> 26 & kRow), static_cast<std::uint32_t>(mask >> 39 & kRow)};
    for (std::uint32_t ranks = suits[0] | suits[1] | suits[2] | suits[3];
         ranks != 0 && list.Count < kHandSlots; ranks &= ranks - 1) {
        const int rank = std::countr_zero(ranks);
        for (int suit = 0; suit < 4 && list.Count < kHandSlots; ++suit) {
            if ((suits[At(suit)] >> rank & 1) == 0) continue;
            list.Cards[At(list.Count)] = MakeCard(suit, rank);
            list.Ranks[At(list.Count)] = static_cast<std::int16_t>(rank);
            ++list.Count;
        }
    }
    // Each marked card goes to the last slot of its rank; the others of that
    // rank move up one slot and keep their order.
    for (CardNo marked : kMarkedCardList) {
        if (!hand.Contains(marked)) continue;
        const int rank = RankOf(marked);
        int first = -1, last = -1, at = -1;
        for (int i = 0; i < list.Count; ++i) {
            if (list.Ranks[At(i)] != rank) continue;
            if (first < 0) first = i;
            last = i;
            if (list.Cards[At(i)] == marked) at = i;
        }
        if (at < 0) continue;
        std::rotate(list.Cards.begin() + at, list.Cards.begin() + at + 1,
                    list.Cards.begin() + last + 1);
    }
    return list;
}

std::array<SlotPlace, kHandSlots> ArrangeColumns(const Ranks& ranks) {
    std::array<SlotPlace, kHandSlots> places{};
    int column = -1, depth = 0;
    for (int i = 0; i < kHandSlots && ranks[At(i)] != -1; ++i) {
        if (i == 0 || ranks[At(i)] != ranks[At(i - 1)]) {
            ++column;
            depth = 0;
        } else {
            ++depth;
            places[At(i - 1)].Selectable = false;  // this card now covers it
        }
        places[At(i)].Column = column;
        places[At(i)].Depth = depth;
    }
    return places;
}

bool HasRank(const Ranks& ranks, int rank) {
    return std::find(ranks.begin(), ranks.end(), rank) != ranks.end();
}

bool ListEmpty(const Ranks& ranks) {
    return std::all_of(ranks.begin(), ranks.end(), [](std::int16_t r) { return r == -1; });
}

int LastIndexOfRank(const Ranks& ranks, int first) {
    int last = first;
    for (int j = first; j < kHandSlots; ++j) {
        if (ranks[At(j)] == ranks[At(first)]) last = j;
    }
    return last;
}

int ChooseOpeningRank(const std::array<CardNo, kHandSlots>& cards, const Ranks& ranks,
                      const std::array<std::int32_t, kPotCount>& pots) {
    // The held marked card with the richest compartment.
    int markedAt = -1;
    std::int32_t richest = 0;
    for (int k = 0; k < kPotCount; ++k) {
        const auto found = std::find(cards.begin(), cards.end(), kMarkedCardOfPot[At(k)]);
        if (found == cards.end()) continue;
        if (markedAt < 0 || pots[At(k)] > richest) {
            markedAt = static_cast<int>(found - cards.begin());
            richest = pots[At(k)];
        }
    }
    if (markedAt >= 0) {
        // Walk down from the marked card along the unbroken chain of lower ranks.
        const int m = ranks[At(markedAt)];
        int opening = m, chain = 1;
        for (int j = markedAt - 1; j >= 0; --j) {
            if (ranks[At(j)] != -1 && ranks[At(j)] == m - chain) {
                opening = ranks[At(j)];
                ++chain;
            }
        }
        return opening;
    }
    // The run worth the most points, from the first card of each rank.
    int best = -1, bestScore = -1, previous = -2;
    for (int i = 0; i < kHandSlots; ++i) {
        const int start = ranks[At(i)];
        if (start == -1 || start == previous) continue;
        previous = start;
        int score = 0, added = 0;
        for (int j = i; j < kHandSlots; ++j) {
            if (ranks[At(j)] == start + added) {
                score += CardPoints(ranks[At(j)]);
                ++added;
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = start;
        }
    }
    return best;
}

RunList RunIndices(const Ranks& ranks, int expectedRank) {
    RunList indices;
    int expected = expectedRank;
    for (int i = 0; i < kHandSlots; ++i) {
        if (ranks[At(i)] == -1 || ranks[At(i)] != expected) continue;
        indices.Indices[At(indices.Count++)] = LastIndexOfRank(ranks, i);
        expected = ranks[At(i)] == kKing ? 0 : ranks[At(i)] + 1;
    }
    return indices;
}
