/*
 * Checks that a card set is the same as bytes and as a mask, and that the small rules give the
 * expected points, stakes and payments.
 */
#include <gtest/gtest.h>

#include "engine/Const_CL.h"

namespace {

TEST(CardSet, FullPackBytes) {
    CardSet set;
    for (int c = 0; c < 52; ++c) set.Add(c);
    const auto& b = set.Bytes();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b[static_cast<std::size_t>(i)], 0xFF);
    // 52 cards fill six bytes and four bits of the seventh, so its upper four bits must stay
    // clear.
    EXPECT_EQ(b[6], 0x0F);
    EXPECT_EQ(set.Count(), 52);
}

TEST(CardSet, MaskAndBytesAreTheSameSet) {
    CardSet set;
    for (int c : {0, 7, 8, 22, 51}) set.Add(c);
    EXPECT_EQ(set.Mask(), (1ull << 0) | (1ull << 7) | (1ull << 8) | (1ull << 22) | (1ull << 51));
    EXPECT_EQ(CardSet::FromBytes(set.Bytes()), set);
    EXPECT_EQ(CardSet::FromMask(set.Mask()), set);
    EXPECT_EQ(set.Count(), 5);
    // Bits past the pack are not cards.
    const CardSet all = CardSet::FromMask(~0ull);
    EXPECT_EQ(all.Count(), 52);
    EXPECT_EQ(all.Mask(), CardSet::kAll);
    EXPECT_FALSE(all.Contains(52));
}

TEST(CardSet, OutOfRangeIsIgnored) {
    CardSet set;
    set.Add(52);
    set.Add(-1);
    EXPECT_TRUE(set.Empty());
    EXPECT_FALSE(set.Contains(52));
    set.Add(51);
    set.Remove(60);
    EXPECT_TRUE(set.Contains(51));
}

TEST(Rules, SmallTables) {
    EXPECT_EQ(CardPoints(0), 1);
    EXPECT_EQ(CardPoints(8), 9);
    for (int r = 9; r <= 12; ++r) EXPECT_EQ(CardPoints(r), 10);
    EXPECT_EQ(NextSeat(3), 0);
    // The place in this list is the index to expect: 22 gives 0 and 19 gives 4.
    const int marked[] = {22, 10, 37, 51, 19};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(MarkedIndex(marked[k]), k);
    EXPECT_FALSE(MarkedIndex(0).has_value());
    EXPECT_FALSE(MarkedIndex(52).has_value());
}

TEST(Rules, StakesAndStartingPoints) {
    TSettings s;
    s.StakeMultiplier = 4;
    // At multiplier 4, index k gives 40 x (k + 1), so index 2 gives 120.
    const int expected[] = {40, 80, 120, 160, 200};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(StakeOf(s, k), expected[k]);
    TGameState g;
    s.StartPointsChoice = 3;
    ResetSeatPoints(g, s);
    for (const auto& seat : g.Seats) EXPECT_EQ(seat.Points, 8000);
}

TEST(Rules, SettlePlayedMarkedPaysCurrentSeat) {
    TGameState g;
    g.CurrentSeat = kNorth;
    g.Pots = {10, 20, 30, 40, 50};
    g.Seats[kNorth].Hand.Add(22);
    g.Seats[kNorth].Hand.Add(19);
    RecomputeMarkedHeld(g);
    // Card 22 has index 0 and card 19 index 4, so bits 0 and 4 are set. Their compartments pay 10
    // + 50 = 60.
    EXPECT_EQ(g.Seats[kNorth].MarkedHeld, 0b10001);
    g.PlayedMarked = 0b10001;
    SettlePlayedMarked(g);
    EXPECT_EQ(g.Seats[kNorth].Points, 60);
    // Settling also clears the held bits and the claim, and empties the paid compartments; the
    // other three keep 20, 30 and 40.
    EXPECT_EQ(g.Seats[kNorth].MarkedHeld, 0);
    EXPECT_EQ(g.Pots, (std::array<std::int32_t, 5>{0, 20, 30, 40, 0}));
    EXPECT_EQ(g.PlayedMarked, 0);
}

}  // namespace
