#include "engine/HandList.h"

#include <bit>
#include <cstring>

namespace {

using Ranks = std::array<std::int16_t, kHandSlots>;

constexpr std::size_t At(int i) { return static_cast<std::size_t>(i); }

// The list built step by step: rank after rank, then each marked card moved behind the others
// of its rank. Used for a hand of more than twelve cards, where the cut after the twelfth card
// comes before the move.
HandList BuildLongHandList(const CardSet& hand) {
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

// The place of each card in the shown order: rank * 4 plus its place within the rank, the
// suits in order except that the rank's marked card (one at most per rank) comes last.
struct ShownOrder {
    std::array<std::uint8_t, kCardCount> KeyOfCard{};
    std::array<CardNo, 64> CardOfKey{};
};

constexpr ShownOrder MakeShownOrder() {
    ShownOrder order;
    for (auto& card : order.CardOfKey) card = kEmptySlot;
    for (int rank = 0; rank <= kKing; ++rank) {
        int marked = -1;
        for (int suit = 0; suit < 4; ++suit) {
            if (IsMarkedCard(MakeCard(suit, rank))) marked = suit;
        }
        int place = 0;
        for (int suit = 0; suit < 4; ++suit) {
            if (suit == marked) continue;
            order.KeyOfCard[At(MakeCard(suit, rank))] = static_cast<std::uint8_t>(rank * 4 + place);
            ++place;
        }
        if (marked >= 0)
            order.KeyOfCard[At(MakeCard(marked, rank))] = static_cast<std::uint8_t>(rank * 4 + 3);
    }
    for (int card = 0; card < kCardCount; ++card)
        order.CardOfKey[order.KeyOfCard[At(card)]] = static_cast<CardNo>(card);
    return order;
}

constexpr ShownOrder kShownOrder = MakeShownOrder();

}  // namespace

HandList BuildHandList(const CardSet& hand) {
    // The hand as a set of places in the shown order, then read back lowest place first.
    std::uint64_t keys = 0;
    int count = 0;
    for (std::uint64_t cards = hand.Mask(); cards != 0; cards &= cards - 1, ++count)
        keys |= std::uint64_t{1} << kShownOrder.KeyOfCard[At(std::countr_zero(cards))];
    if (count > kHandSlots) return BuildLongHandList(hand);
    HandList list;
    for (; keys != 0; keys &= keys - 1) {
        const int key = std::countr_zero(keys);
        list.Cards[At(list.Count)] = kShownOrder.CardOfKey[At(key)];
        list.Ranks[At(list.Count)] = static_cast<std::int16_t>(key >> 2);
        ++list.Count;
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

int FilledEntries(const Ranks& ranks) {
    // Four entries to a word: an entry is -1 when all its bits are set, so its complement is
    // zero. Adding 0x7FFF to the low fifteen bits of the complement carries into the top bit
    // exactly when they are not all zero; or-ing in the complement's own top bit then marks
    // every entry that is not -1. The marks are summed by one multiplication.
    static_assert(kHandSlots % 4 == 0);
    constexpr std::uint64_t kLow = 0x7FFF7FFF7FFF7FFFu, kOnes = 0x0001000100010001u;
    int count = 0;
    for (std::size_t word = 0; word < kHandSlots / 4; ++word) {
        std::uint64_t entries = 0;
        std::memcpy(&entries, ranks.data() + 4 * word, sizeof entries);
        const std::uint64_t complement = ~entries;
        const std::uint64_t marks = (((complement & kLow) + kLow) | complement) >> 15 & kOnes;
        count += static_cast<int>((marks * kOnes) >> 48);
    }
    return count;
}

int LastIndexOfRank(const Ranks& ranks, int first) {
    int last = first;
    for (int j = first; j < kHandSlots; ++j) {
        if (ranks[At(j)] == ranks[At(first)]) last = j;
    }
    return last;
}

namespace {

// What the computer rules need of a list in the shown order (ranks that never go down, the
// empty entries after the filled ones): the ranks held, as bits, and the last place of each.
// Built without branches on the ranks, which are as good as random to a predictor.
struct RankSummary {
    bool Shown = false;     // the list is in the shown order; otherwise the rest is meaningless
    std::uint32_t Held = 0;  // bit r: rank r is held
    std::array<std::int8_t, 16> Last{};  // the last place of each rank held (index 15: unused)
};

RankSummary Summarize(const Ranks& ranks) {
    RankSummary summary;
    // Each entry as a key that never goes down along a list in the shown order: rank r as
    // r + 1 (1-13), an empty entry as 14, after every rank; any other value is out of range.
    unsigned wrong = 0;
    unsigned before = 0;
    for (int i = 0; i < kHandSlots; ++i) {
        const auto lifted = static_cast<std::uint16_t>(ranks[At(i)] + 1);
        const unsigned key = lifted == 0 ? kKing + 2 : lifted;
        wrong |= static_cast<unsigned>(lifted > kKing + 1) | static_cast<unsigned>(key < before);
        before = key;
        // -1 lands in the unused entry 15.
        const auto at = (lifted - 1u) & 15u;
        summary.Last[at] = static_cast<std::int8_t>(i);
        summary.Held |= 1u << at;
    }
    summary.Held &= (1u << (kKing + 1)) - 1;
    summary.Shown = wrong == 0;
    return summary;
}

// The compartment of each card, kPotCount for the others and for anything that is no card.
constexpr std::array<std::uint8_t, kCardCount> kPotOfCard = [] {
    std::array<std::uint8_t, kCardCount> pots{};
    for (auto& pot : pots) pot = kPotCount;
    for (int k = 0; k < kPotCount; ++k) pots[At(kMarkedCardOfPot[At(k)])] = static_cast<std::uint8_t>(k);
    return pots;
}();

}  // namespace

bool HasRank(const Ranks& ranks, int rank) {
    // Every entry compared, with no early exit to mispredict.
    bool found = false;
    for (const std::int16_t r : ranks) found |= r == rank;
    return found;
}

int ChooseOpeningRank(const std::array<CardNo, kHandSlots>& cards, const Ranks& ranks,
                      const std::array<std::int32_t, kPotCount>& pots) {
    // The first place of each compartment's marked card in the list (entry kPotCount takes
    // every other card).
    std::array<int, kPotCount + 1> markedPlace{-1, -1, -1, -1, -1, -1};
    for (int i = kHandSlots - 1; i >= 0; --i) {
        const auto card = static_cast<unsigned>(cards[At(i)]);
        markedPlace[card < kCardCount ? kPotOfCard[card] : kPotCount] = i;
    }
    // The held marked card with the richest compartment.
    int markedAt = -1;
    std::int32_t richest = 0;
    for (int k = 0; k < kPotCount; ++k) {
        const int found = markedPlace[At(k)];
        if (found < 0) continue;
        if (markedAt < 0 || pots[At(k)] > richest) {
            markedAt = found;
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
    if (const RankSummary summary = Summarize(ranks); summary.Shown) {
        // A list in the shown order: the run from each rank held is the chain of consecutive
        // ranks held from it, one card per rank. Its score, worked out from the king down.
        const std::uint32_t held = summary.Held;
        if (held == 0) return -1;
        std::array<int, kKing + 2> score{};
        for (int rank = kKing; rank >= 0; --rank) {
            const int own = static_cast<int>(held >> rank & 1);
            score[At(rank)] = own * (score[At(rank + 1)] + CardPoints(rank));
        }
        int best = -1, bestScore = -1;
        for (std::uint32_t left = held; left != 0; left &= left - 1) {
            const int rank = std::countr_zero(left);
            const bool better = score[At(rank)] > bestScore;
            best = better ? rank : best;
            bestScore = better ? score[At(rank)] : bestScore;
        }
        return best;
    }
    // Any other list: the run worth the most points, from the first card of each rank.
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
    if (const RankSummary summary = Summarize(ranks); summary.Shown) {
        // A list in the shown order: the ranks held from expectedRank up, each once, up to the
        // first missing rank or the king (nothing lower comes after it in the list).
        if (expectedRank < 0 || expectedRank > kKing) return indices;
        for (int rank = expectedRank; rank <= kKing && (summary.Held >> rank & 1) != 0; ++rank)
            indices.Indices[At(indices.Count++)] = summary.Last[At(rank)];
        return indices;
    }
    int expected = expectedRank;
    for (int i = 0; i < kHandSlots; ++i) {
        const int rank = ranks[At(i)];
        if (rank == -1 || rank != expected) continue;
        indices.Indices[At(indices.Count++)] = LastIndexOfRank(ranks, i);
        expected = rank == kKing ? 0 : rank + 1;
    }
    return indices;
}
