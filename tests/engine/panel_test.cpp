/*
 * Exercises a card game's hand list, its card panel and the table display around it. The list
 * functions are compared with fixed hands and with slow, literal versions of the same rules on
 * random input. The panel tests build a table fixture, write the game state directly, show a hand,
 * then send clicks, key moves or computer put-downs and read the effects back from the game, the
 * panel slots, the table's records and the sound log. Game, panel and display share that state, so
 * a turn must be set up before the hand is shown, and cards must be selected before the selection
 * is played.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/TableFixture.h"

namespace {

// ---- Hand list and columns ------------------------------------------------------

TEST(HandList, MarkedSevenMovesLastInItsRank) {
    // The cards go in as clubs, diamonds, spades. The seven of diamonds is a marked card, so the
    // list moves it behind the seven of spades.
    CardSet hand;
    for (CardNo c : {Clubs(kSeven), Diamonds(kSeven), Spades(kSeven)}) hand.Add(c);
    const HandList list = BuildHandList(hand);
    ASSERT_EQ(list.Count, 3);
    EXPECT_EQ(list.Cards[0], Clubs(kSeven));
    EXPECT_EQ(list.Cards[1], Spades(kSeven));
    EXPECT_EQ(list.Cards[2], Diamonds(kSeven));
    // The entry just past Count must hold kEmptySlot, since readers scan the fixed array for
    // filled entries.
    EXPECT_EQ(list.Cards[3], kEmptySlot);

    // Equal ranks share one column. Depth counts from the bottom card, so the three sevens get
    // depths 0, 1 and 2, and the card at depth 2 covers the others.
    const auto places = ArrangeColumns(list.Ranks);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(places[static_cast<std::size_t>(i)].Column, 0);
        EXPECT_EQ(places[static_cast<std::size_t>(i)].Depth, i);
    }
    // Only the seven of diamonds, on top, can be clicked.
    EXPECT_FALSE(places[0].Selectable);
    EXPECT_FALSE(places[1].Selectable);
    EXPECT_TRUE(places[2].Selectable);
}

// Columns are numbered by the ranks present, not by rank value. Two aces, a three and a king fill
// columns 0, 1 and 2, although nine ranks are absent between the three and the king.
TEST(HandList, GapsInTheRanksLeaveNoEmptyColumn) {
    CardSet hand;
    for (CardNo c : {Hearts(kAce), Clubs(kAce), Spades(kThree), Diamonds(kKing)}) hand.Add(c);
    const HandList list = BuildHandList(hand);
    EXPECT_EQ(std::vector<CardNo>(list.Cards.begin(), list.Cards.begin() + 4),
              (std::vector<CardNo>{Clubs(kAce), Hearts(kAce), Spades(kThree), Diamonds(kKing)}));
    const auto places = ArrangeColumns(list.Ranks);
    // Index by index: ace of clubs at column 0 depth 0, ace of hearts above it at depth 1, then
    // the three and the king alone in columns 1 and 2.
    const int columns[] = {0, 0, 1, 2};
    const int depths[] = {0, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(places[static_cast<std::size_t>(i)].Column, columns[i]) << i;
        EXPECT_EQ(places[static_cast<std::size_t>(i)].Depth, depths[i]) << i;
    }
}

// Three ranks each hold one marked card, added at different points of the hand. In the result each
// marked card closes its own rank, and clubs still comes before hearts among the plain queens.
TEST(HandList, EveryMarkedCardSortsLastAndTheOthersKeepTheirOrder) {
    CardSet hand;
    // Queens of clubs, spades (marked) and hearts; jacks of clubs (marked) and
    // diamonds; king of hearts (marked) and king of clubs.
    for (CardNo c : {Clubs(kQueen), Spades(kQueen), Hearts(kQueen), Clubs(kJack), Diamonds(kJack),
                     Hearts(kKing), Clubs(kKing)}) {
        hand.Add(c);
    }
    const HandList list = BuildHandList(hand);
    EXPECT_EQ(std::vector<CardNo>(list.Cards.begin(), list.Cards.begin() + 7),
              (std::vector<CardNo>{Diamonds(kJack), Clubs(kJack), Clubs(kQueen), Hearts(kQueen),
                                   Spades(kQueen), Clubs(kKing), Hearts(kKing)}));
    // Ranks runs parallel to Cards: the entry at an index must be the rank of the card at the same
    // index, because the column and run functions are given the ranks alone.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(list.Ranks[static_cast<std::size_t>(i)],
                  RankOf(list.Cards[static_cast<std::size_t>(i)]));
    }
}

// ---- The list rules against their plain reading -------------------------------------

// The shown order read plainly: by rank, within a rank by suit, the marked card last. Past
// twelve cards, the cards after the twelfth by rank and suit are left out first.
HandList PlainHandList(const CardSet& hand) {
    // Collects the hand rank by rank and, within a rank, suit by suit. This is the order in which
    // cards past the twelfth are dropped, before the mark has any influence.
    std::vector<CardNo> cards;
    for (int rank = 0; rank <= kKing; ++rank) {
        for (int suit = 0; suit < 4; ++suit)
            if (hand.Contains(MakeCard(suit, rank))) cards.push_back(MakeCard(suit, rank));
    }
    // The cut must come before the sort. If marked cards moved first, a marked card in the rank at
    // the limit could slide past the twelfth place and be lost instead of a plain card of a later
    // suit.
    if (cards.size() > kHandSlots) cards.resize(kHandSlots);
    std::stable_sort(cards.begin(), cards.end(), [](CardNo a, CardNo b) {
        // Doubling the rank leaves room for the mark between two ranks: a plain seven (rank 6)
        // gets 12, the marked seven 13 and a plain eight 14. The stable sort keeps the suit order
        // between equal keys.
        const auto key = [](CardNo c) { return RankOf(c) * 2 + (IsMarkedCard(c) ? 1 : 0); };
        return key(a) < key(b);
    });
    // Entries past Count keep the defaults of HandList. The random test compares whole arrays, so
    // BuildHandList has to leave the same values there.
    HandList list;
    for (CardNo c : cards) {
        if (list.Count == kHandSlots) break;
        list.Cards[static_cast<std::size_t>(list.Count)] = c;
        list.Ranks[static_cast<std::size_t>(list.Count++)] = static_cast<std::int16_t>(RankOf(c));
    }
    return list;
}

using Ranks = std::array<std::int16_t, kHandSlots>;
using Cards = std::array<CardNo, kHandSlots>;

// The opening and the run, as the rules state them, on any list.
int PlainOpening(const Cards& cards, const Ranks& ranks, const std::array<std::int32_t, 5>& pots) {
    // A marked card in the list decides the opening before any score is looked at. With several,
    // the one whose pot is richest wins.
    int markedAt = -1;
    std::int32_t richest = 0;
    for (int k = 0; k < kPotCount; ++k) {
        const auto found = std::find(cards.begin(), cards.end(), kMarkedCardOfPot[std::size_t(k)]);
        if (found == cards.end()) continue;
        // The first marked card found is taken even if its pot is 0. After that the comparison is
        // strict, so with equal pots the lower pot index keeps its place.
        if (markedAt < 0 || pots[std::size_t(k)] > richest) {
            markedAt = int(found - cards.begin());
            richest = pots[std::size_t(k)];
        }
    }
    if (markedAt >= 0) {
        // Walks left from the marked card to find how far below it a run can start. With ranks 7,
        // 8, 8, 9 and the marked card at the 9, the chain takes one 8, passes over the other,
        // takes the 7, and the opening is 7.
        const int m = ranks[std::size_t(markedAt)];
        int opening = m, chain = 1;
        for (int j = markedAt - 1; j >= 0; --j) {
            // The test against -1 matters when the chain reaches the ace: for m = 0 the next
            // wanted rank is 0 - 1 = -1, which an empty entry would otherwise match.
            if (ranks[std::size_t(j)] != -1 && ranks[std::size_t(j)] == m - chain) {
                opening = ranks[std::size_t(j)];
                ++chain;
            }
        }
        return opening;
    }
    // Without a marked card, each starting rank is scored by the points of the run that begins
    // there. An empty list never enters the scoring and returns -1. bestScore starts at -1 so that
    // a run worth 0 points can still be chosen.
    int best = -1, bestScore = -1, previous = -2;
    for (int i = 0; i < kHandSlots; ++i) {
        const int start = ranks[std::size_t(i)];
        // Skips empty entries and a repeat of the start just handled: in 2, 2, 3, 5 the second 2
        // is passed over. The initial -2 is no real rank, though the random lists do contain it,
        // and there a leading -2 is skipped as well.
        if (start == -1 || start == previous) continue;
        previous = start;
        int score = 0, added = 0;
        for (int j = i; j < kHandSlots; ++j) {
            // Counts one card per rank. From start 2 in 2, 2, 3, 5 the first 2 matches, the second
            // does not because 3 is now wanted, then the 3 matches and the 5 does not, so the
            // score covers a 2 and a 3.
            if (ranks[std::size_t(j)] == start + added) {
                score += CardPoints(ranks[std::size_t(j)]);
                ++added;
            }
        }
        // Strictly greater, so of two starts with equal points the one met first in the list
        // stays.
        if (score > bestScore) {
            bestScore = score;
            best = start;
        }
    }
    return best;
}

// Gives the list indices of the cards a run would put down, starting at the expected rank. For
// ranks 4, 5, 5, 6 and expected 5 the result is 2, 3: the upper 5, then the 6. An expected rank
// that is absent, or -1, gives an empty run.
std::vector<int> PlainRun(const Ranks& ranks, int expected) {
    std::vector<int> run;
    for (int i = 0; i < kHandSlots; ++i) {
        const int rank = ranks[std::size_t(i)];
        if (rank == -1 || rank != expected) continue;
        // Takes the last entry of the rank, which in a sorted hand is the top card of its column
        // and the marked one if the rank has it.
        int last = i;
        for (int j = i; j < kHandSlots; ++j)
            if (ranks[std::size_t(j)] == rank) last = j;
        run.push_back(last);
        // After a king the next wanted rank is the ace, 0. In a sorted hand the aces lie before
        // the king, so the scan ends there; in an unordered list an ace further on does continue
        // the run.
        expected = rank == kKing ? 0 : rank + 1;
    }
    return run;
}

// Runs the real functions and the plain ones on the same input, first on hands built from a card
// set, then on arrays that no hand could produce. The fixed seed gives the same sequence on each
// run, so a failure can be repeated.
TEST(HandList, TheListAndTheComputerRulesAgreeWithTheirPlainReading) {
    std::mt19937 rng(2026);
    // A failed ASSERT inside the lambda returns from the lambda alone; the loops around it go on
    // with the next list.
    auto check = [](const Cards& cards, const Ranks& ranks, const std::array<std::int32_t, 5>& pots,
                    int expected) {
        ASSERT_EQ(ChooseOpeningRank(cards, ranks, pots), PlainOpening(cards, ranks, pots));
        const RunList run = RunIndices(ranks, expected);
        ASSERT_EQ(std::vector<int>(run.begin(), run.end()), PlainRun(ranks, expected));
        ASSERT_EQ(FilledEntries(ranks), std::count_if(ranks.begin(), ranks.end(),
                                                      [](std::int16_t r) { return r != -1; }));
    };
    for (int n = 0; n < 20000; ++n) {
        // A hand of 0 to 14 cards (more than twelve: only a damaged state holds them).
        CardSet hand;
        const int size = static_cast<int>(rng() % 15);
        while (hand.Count() < size) hand.Add(static_cast<int>(rng() % kCardCount));
        const HandList list = BuildHandList(hand), plain = PlainHandList(hand);
        ASSERT_EQ(list.Count, plain.Count);
        ASSERT_EQ(list.Cards, plain.Cards);
        ASSERT_EQ(list.Ranks, plain.Ranks);
        std::array<std::int32_t, 5> pots{};
        // Only the values 0, 10, 20 and 30 occur, so ties between pots and empty pots turn up
        // often and the tie rule is exercised.
        for (auto& pot : pots) pot = static_cast<std::int32_t>(rng() % 4) * 10;
        // The expected rank runs from -1 to 12, that is no rank at all, then ace to king.
        check(list.Cards, list.Ranks, pots, static_cast<int>(rng() % 14) - 1);
    }
    for (int n = 0; n < 20000; ++n) {
        // Lists in no order at all, with values out of range.
        Cards cards{};
        Ranks ranks{};
        for (std::size_t i = 0; i < kHandSlots; ++i) {
            // Cards run from -1 to 52 and ranks from -2 to 13, drawn separately, so a rank need
            // not belong to the card beside it. The functions must agree on the arrays as given,
            // without deriving one from the other.
            cards[i] = static_cast<CardNo>(static_cast<int>(rng() % 54) - 1);
            ranks[i] = static_cast<std::int16_t>(static_cast<int>(rng() % 16) - 2);
        }
        // Now and then an entry far out of range, of either sign.
        if (n % 7 == 0) ranks[rng() % kHandSlots] = static_cast<std::int16_t>(rng());
        std::array<std::int32_t, 5> pots{};
        for (auto& pot : pots) pot = static_cast<std::int32_t>(rng() % 3);
        // The expected rank covers the same -2 to 13 as the ranks, so a run can also be asked for
        // at a value that is no rank.
        check(cards, ranks, pots, static_cast<int>(rng() % 16) - 2);
    }
}

// Face down, each card gets a column of its own in slot order instead of being stacked by rank,
// and the picture is kNoCard, so the panel gives away neither ranks nor pairs. Showing the hand
// costs one rebuild and raises PanelReady.
TEST(CardPanel, FaceDownShowsBacksInSlotOrderAndIgnoresClicks) {
    TableFixture f;
    f.Give(kWest, {Clubs(kAce), Clubs(kAce + 1), Hearts(kKing)});
    f.game.CurrentSeat = kWest;
    f.Panel().ShowHandFaceDown();
    EXPECT_EQ(f.Panel().Face(), PanelFace::FaceDown);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.Panel().Slot(i).Picture, kNoCard);
        EXPECT_EQ(f.Panel().Slot(i).Column, i);
        EXPECT_FALSE(f.Panel().Slot(i).Clickable);
    }
    EXPECT_FALSE(f.Panel().Slot(3).Filled());
    EXPECT_TRUE(f.game.PanelReady);
    EXPECT_EQ(f.table.Rebuilds, 1);
}

// ---- The human's selection ---------------------------------------------------------

struct Click {
    CardNo card;
    bool right = false;
};

// One row of the selection table: the hand and turn state to start from, the clicks in order, and
// the state wanted after the last click. The two defaulted fields describe a row in which nothing
// was announced and no sound was played.
struct SelectionCase {
    const char* name;
    std::vector<CardNo> hand;
    int expected;
    bool freeStart;
    std::vector<Click> clicks;
    int wantExpected;
    bool wantFree;
    // A bit per claimed card. In the tests here the ten of diamonds is 1, the jack of clubs 2, the
    // queen of spades 4 and the seven of diamonds 16.
    MarkedSet wantMarked;
    std::vector<CardNo> wantSelected;
    std::string wantLabel = " ";
    std::vector<std::int16_t> wantSounds = {};
};

class Selection : public ::testing::TestWithParam<SelectionCase> {};

// Replays the clicks of a row and compares the final state only, so a row that cares about an
// intermediate state needs a shorter sibling, as the rows for taking back a free nine and then
// opening with a three do.
TEST_P(Selection, ClicksFollowTheRulesOfARun) {
    const SelectionCase& c = GetParam();
    TableFixture f;
    f.SouthTurn(c.hand, c.expected, c.freeStart);
    for (const Click& click : c.clicks) {
        if (click.right) {
            f.Right(click.card);
        } else {
            f.Left(click.card);
        }
    }
    EXPECT_EQ(f.game.ExpectedRank, c.wantExpected);
    EXPECT_EQ(f.game.FreeStart, c.wantFree);
    EXPECT_EQ(f.game.PlayedMarked, c.wantMarked);
    EXPECT_EQ(f.Selected(), c.wantSelected);
    EXPECT_EQ(f.table.Label, c.wantLabel);
    std::vector<std::int16_t> sounds;
    // Sounds caused by the human's clicks must not block, hence PlayAsync. A computer put-down
    // waits for its sound instead, as a later test checks.
    for (const auto& [number, mode] : f.sound.Played()) {
        EXPECT_EQ(mode, PlayMode::PlayAsync);
        sounds.push_back(number);
    }
    EXPECT_EQ(sounds, c.wantSounds);
    // A selection is highlighted exactly where it is selected.
    for (const PanelSlot& s : f.Panel().Slots()) EXPECT_EQ(s.Highlighted, s.Selected);
}

// Named because they are marked cards that many rows and later tests use: a right click claims the
// compartment, a left click puts the card down without it.
const CardNo kTenOfDiamonds = Diamonds(kTen), kSevenOfDiamonds = Diamonds(kSeven),
             kQueenOfSpades = Spades(kQueen);

// Taking a card back sets the expected rank to that card's own rank. After a free nine is taken
// back the expected rank is therefore nine, not the six from the start, but the free start is
// restored and the three can open, leaving four expected. A king sets the expected rank to 0, yet
// the ace is still refused until the selection is played. Only the last selected card can be taken
// back, and taking back a claimed card clears its bit and the label without a second sound.
INSTANTIATE_TEST_SUITE_P(
    Cases, Selection,
    ::testing::Values(
        SelectionCase{"WrongRankDoesNothing",
                      {Clubs(kSix), Clubs(kSeven), Hearts(kSix)},
                      kSix,
                      false,
                      {{Clubs(kSeven)}},
                      kSix,
                      false,
                      0,
                      {}},
        SelectionCase{"TopSixIsSelected",
                      {Clubs(kSix), Clubs(kSeven), Hearts(kSix)},
                      kSix,
                      false,
                      {{Hearts(kSix)}},
                      kSeven,
                      false,
                      0,
                      {Hearts(kSix)}},
        SelectionCase{"CoveredSixDoesNothing",
                      {Clubs(kSix), Hearts(kSix)},
                      kSix,
                      false,
                      {{Clubs(kSix)}},
                      kSix,
                      false,
                      0,
                      {}},
        SelectionCase{"FreeNineTakenBackGivesTheFreeStartBack",
                      {Clubs(kNine), Diamonds(kThree)},
                      kSix,
                      true,
                      {{Clubs(kNine)}, {Clubs(kNine)}},
                      kNine,
                      true,
                      0,
                      {}},
        SelectionCase{"ThenAnyRankOpens",
                      {Clubs(kNine), Diamonds(kThree)},
                      kSix,
                      true,
                      {{Clubs(kNine)}, {Clubs(kNine)}, {Diamonds(kThree)}},
                      kFour,
                      false,
                      0,
                      {Diamonds(kThree)}},
        SelectionCase{"KingClosesTheSelection",
                      {Hearts(kQueen), Clubs(kKing), Clubs(kAce)},
                      kQueen,
                      false,
                      {{Hearts(kQueen)}, {Clubs(kKing)}, {Clubs(kAce)}},
                      0,
                      false,
                      0,
                      {Hearts(kQueen), Clubs(kKing)}},
        SelectionCase{"KingTakenBack",
                      {Hearts(kQueen), Clubs(kKing)},
                      kQueen,
                      false,
                      {{Hearts(kQueen)}, {Clubs(kKing)}, {Clubs(kKing)}},
                      kKing,
                      false,
                      0,
                      {Hearts(kQueen)}},
        SelectionCase{"OnlyTheLastCardComesBack",
                      {Clubs(kSix), Clubs(kSeven), Clubs(kEight)},
                      kSix,
                      false,
                      {{Clubs(kSix)}, {Clubs(kSeven)}, {Clubs(kEight)}, {Clubs(kSeven)}},
                      kNine,
                      false,
                      0,
                      {Clubs(kSix), Clubs(kSeven), Clubs(kEight)}},
        SelectionCase{"LastCardRemoved",
                      {Clubs(kSix), Clubs(kSeven), Clubs(kEight)},
                      kSix,
                      false,
                      {{Clubs(kSix)}, {Clubs(kSeven)}, {Clubs(kEight)}, {Clubs(kEight)}},
                      kEight,
                      false,
                      0,
                      {Clubs(kSix), Clubs(kSeven)}},
        SelectionCase{"RightClickClaimsTheTenOfDiamonds",
                      {Clubs(kNine), kTenOfDiamonds},
                      kTen,
                      false,
                      {{kTenOfDiamonds, true}},
                      kJack,
                      false,
                      1,
                      {kTenOfDiamonds},
                      " Dix prenant !",
                      {9}},
        SelectionCase{"LeftClickPutsItDownUnclaimed",
                      {Clubs(kNine), kTenOfDiamonds},
                      kTen,
                      false,
                      {{kTenOfDiamonds}},
                      kJack,
                      false,
                      0,
                      {kTenOfDiamonds},
                      "Le dix de carreau est posé sans prendre la case : clic droit pour la prendre"},
        SelectionCase{"ClaimTakenBackBlanksTheLabel",
                      {kSevenOfDiamonds},
                      kSeven,
                      false,
                      {{kSevenOfDiamonds, true}, {kSevenOfDiamonds}},
                      kSeven,
                      false,
                      0,
                      {},
                      " ",
                      {3}},
        SelectionCase{"RightClickOnAPlainCardDoesNothing",
                      {Clubs(kNine)},
                      kNine,
                      false,
                      {{Clubs(kNine), true}},
                      kNine,
                      false,
                      0,
                      {}},
        SelectionCase{"RightClickOnASelectedCardDoesNothing",
                      {kTenOfDiamonds},
                      kTen,
                      false,
                      {{kTenOfDiamonds}, {kTenOfDiamonds, true}},
                      kJack,
                      false,
                      0,
                      {kTenOfDiamonds},
                      "Le dix de carreau est posé sans prendre la case : clic droit pour la prendre"},
        SelectionCase{"QueenOfSpadesClaimedUnderAFreeStart",
                      {Clubs(kTwo), kQueenOfSpades},
                      kTwo,
                      true,
                      {{kQueenOfSpades, true}},
                      kKing,
                      false,
                      4,
                      {kQueenOfSpades},
                      " Dame prenant !",
                      {6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardPanel, ClicksCountOnlyDuringTheHumansOwnTurn) {
    TableFixture f;
    f.settings.ShowOpponentCards = true;
    f.SouthTurn({Clubs(kSix)}, kSix, false);
    // The six is the expected rank and lies on top, so the cleared WaitingForHuman is what turns
    // the click away.
    f.game.WaitingForHuman = false;  // the worker runs: the panel must not move
    f.Left(Clubs(kSix));
    EXPECT_TRUE(f.Selected().empty());

    f.Give(kWest, {Clubs(kSeven)});
    f.game.CurrentSeat = kWest;
    f.game.WaitingForHuman = true;
    f.Panel().ShowHandFaceUp();
    f.Left(Clubs(kSeven));
    EXPECT_TRUE(f.Selected().empty());
    f.Panel().CardMouseDown(-1, true, false);  // the background
    EXPECT_EQ(f.game.ExpectedRank, kSix);
}

// PanelReady is what a seat switch looks at. Selecting a card lowers it; taking one back raises it
// again even though the five is still selected.
TEST(CardPanel, PanelReadyFallsWhileSelectingAndRisesOnTakingBack) {
    TableFixture f;
    f.SouthTurn({Clubs(kFive), Clubs(kSix)}, kFive, false);
    EXPECT_TRUE(f.game.PanelReady);
    f.Left(Clubs(kFive));
    EXPECT_FALSE(f.game.PanelReady);
    f.Left(Clubs(kSix));
    f.Left(Clubs(kSix));
    EXPECT_TRUE(f.game.PanelReady);
    // Only the clicked slot repaints: one change per click that did something.
    EXPECT_EQ(f.table.ChangedSlots, (std::vector<int>{0, 1, 1}));
}

// Selects three cards, one of them claimed, and leaves the eight alone. Cancelling returns the
// expected rank from eight to five, the rank of the first card selected, and withdraws the claim.
TEST(CardPanel, EscapeUndoesTheWholeSelection) {
    TableFixture f;
    f.SouthTurn({Clubs(kFive), Clubs(kSix), kSevenOfDiamonds, Clubs(kEight)}, kFive, false);
    f.Left(Clubs(kFive));
    f.Left(Clubs(kSix));
    f.Right(kSevenOfDiamonds);
    EXPECT_EQ(f.game.ExpectedRank, kEight);
    // Emptied here so that the list compared below holds the repaints of the cancel alone. Slot 3,
    // the unselected eight, must not be among them.
    f.table.ChangedSlots.clear();
    f.Panel().CancelSelection();
    EXPECT_EQ(f.game.ExpectedRank, kFive);
    EXPECT_EQ(f.game.PlayedMarked, 0);
    EXPECT_TRUE(f.Selected().empty());
    EXPECT_FALSE(f.game.FreeStart);
    EXPECT_EQ(f.table.Label, " ");
    EXPECT_EQ(f.table.ChangedSlots, (std::vector<int>{0, 1, 2}));  // redrawn in the normal style
    EXPECT_TRUE(f.game.PanelReady);
}

// The free start is used up by the first selected card, so cancelling has to restore it. With
// nothing selected there is nothing to restore, and the cancel must not clear a free start that is
// still unused.
TEST(CardPanel, EscapeGivesBackAFreeStartAndKeepsOneNotYetUsed) {
    TableFixture f;
    f.SouthTurn({Clubs(kNine), Clubs(kTen), Clubs(kTwo)}, kKing, true);
    f.Left(Clubs(kNine));
    f.Left(Clubs(kTen));
    f.Panel().CancelSelection();
    EXPECT_TRUE(f.game.FreeStart);
    // Escape before any click of a new free turn keeps the free start too, so any
    // card still opens.
    f.SouthTurn({Clubs(kNine), Clubs(kTen), Clubs(kTwo)}, kKing, true);
    f.Panel().CancelSelection();
    EXPECT_TRUE(f.game.FreeStart);
    f.Left(Clubs(kTwo));
    EXPECT_EQ(f.Selected(), std::vector<CardNo>{Clubs(kTwo)});
}

// Taking the six back must also move LastSelectedCard back to the five, because that card goes on
// the table and decides the announcement. PlaySelection returns false when it took cards off and
// true when nothing was selected.
TEST(CardPanel, ValidatingAfterTakingBackPutsTheRemainingLastCardOnTheTable) {
    TableFixture f;
    f.SouthTurn({Clubs(kFive), Clubs(kSix), Clubs(kKing)}, kFive, false);
    f.game.Pots = {10, 20, 30, 40, 50};
    f.Left(Clubs(kFive));
    f.Left(Clubs(kSix));
    f.Left(Clubs(kSix));
    EXPECT_EQ(f.game.LastSelectedCard, Clubs(kFive));
    EXPECT_FALSE(f.Panel().PlaySelection());
    EXPECT_EQ(f.game.TableCard, Clubs(kFive));
    EXPECT_FALSE(f.game.Seats[kSouth].Hand.Contains(Clubs(kFive)));
    EXPECT_TRUE(f.game.Seats[kSouth].Hand.Contains(Clubs(kSix)));
    EXPECT_EQ(f.game.ShownCards[0], Clubs(kSix));  // shown again without the five
    EXPECT_EQ(f.table.Label, " sans Six");         // the short form: nothing chained yet
    EXPECT_TRUE(f.Panel().PlaySelection());        // nothing selected any more
}

TEST(CardPanel, TakingOffAClaimedCardPaysItsCompartment) {
    TableFixture f;
    f.SouthTurn({Clubs(kNine), kTenOfDiamonds, Clubs(kTwo)}, kNine, false);
    // Each compartment holds a different sum, so paying the wrong one shows: the ten's pays 850 +
    // 40 = 890, the next one would give 930.
    f.game.Pots = {40, 80, 120, 160, 200};
    f.game.Seats[kSouth].Points = 850;
    f.Left(Clubs(kNine));
    f.Right(kTenOfDiamonds);
    f.Panel().PlaySelection();
    EXPECT_EQ(f.game.Seats[kSouth].Points, 890);
    EXPECT_EQ(f.game.Pots[0], 0);
    // Both records must be cleared: the card has left the hand, and a claim still standing would
    // be paid again at the next take-off.
    EXPECT_EQ(f.game.Seats[kSouth].MarkedHeld, 0);
    EXPECT_EQ(f.game.PlayedMarked, 0);
    EXPECT_EQ(f.game.TableCard, kTenOfDiamonds);
    EXPECT_EQ(f.table.SeatPointsShown, 1);
    const auto played = f.sound.Played();
    ASSERT_EQ(played.size(), 3u);  // the claim, the take-off, the compartment
    EXPECT_EQ(played[1].first, 0);
    EXPECT_EQ(played[2].first, 5);
}

// A left click on the ten leaves its compartment untouched, and playing the selection shows no new
// points. The card's bit stays in MarkedHeld although the card has left the hand.
TEST(CardPanel, AMarkedCardLeftUnclaimedStaysOnRecord) {
    TableFixture f;
    f.SouthTurn({kTenOfDiamonds, Clubs(kTwo)}, kTen, false);
    f.game.Pots[0] = 40;
    f.Left(kTenOfDiamonds);
    f.Panel().PlaySelection();
    EXPECT_EQ(f.game.Pots[0], 40);
    EXPECT_EQ(f.game.Seats[kSouth].MarkedHeld, 1);  // charged at the round end
    EXPECT_EQ(f.table.SeatPointsShown, 0);
}

// The sound setting silences the claim, the take-off and the payment, but the 40 points must still
// be paid.
TEST(CardPanel, NoSoundWithSoundOff) {
    TableFixture f;
    f.settings.SoundOn = false;
    f.SouthTurn({kTenOfDiamonds}, kTen, false);
    f.game.Pots[0] = 40;
    f.Right(kTenOfDiamonds);
    f.Panel().PlaySelection();
    EXPECT_TRUE(f.sound.Played().empty());
    EXPECT_EQ(f.game.Seats[kSouth].Points, 40);
}

// ---- Computer seats' cards -----------------------------------------------------------

TEST(CardPanel, FaceDownPutDownTurnsTheCardsUpFromSlotZero) {
    // A computer seat plays from a hidden hand: each card put down is turned up in the next slot
    // from 0, and the cards leave the hand only at the take-off.
    TableFixture f;
    f.Give(kEast, {Clubs(kTwo), Hearts(kFour), Spades(kThree), Clubs(kKing), kSevenOfDiamonds});
    f.game.CurrentSeat = kEast;
    f.game.ExpectedRank = kTwo;
    f.game.Pots[4] = 50;
    f.Panel().ShowHandFaceDown();
    for (CardNo card : {Clubs(kTwo), Spades(kThree), Hearts(kFour)}) {
        // PlayIndex names a place in the shown list, not a card, so it has to be set again before
        // each put-down.
        f.game.PlayIndex = static_cast<std::int16_t>(f.SlotOf(card));
        f.Panel().PutDownCardFaceDown();
    }
    EXPECT_EQ(f.Panel().TurnedCards()[0], Clubs(kTwo));
    EXPECT_EQ(f.Panel().TurnedCards()[1], Spades(kThree));
    EXPECT_EQ(f.Panel().TurnedCards()[2], Hearts(kFour));
    EXPECT_EQ(f.Panel().TurnedCards()[3], kEmptySlot);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(f.Panel().Slot(t).Picture, f.Panel().TurnedCards()[static_cast<std::size_t>(t)]);
    EXPECT_EQ(f.Panel().Slot(3).Picture, kNoCard);
    // The run went two, three, four, so five is wanted next; that is why the king tried below is
    // refused.
    EXPECT_EQ(f.game.ExpectedRank, kFive);
    EXPECT_EQ(f.game.TableCard, Hearts(kFour));
    EXPECT_EQ(f.game.LastPlayer, kEast);
    EXPECT_EQ(f.table.Compass, kEast);
    // A card of another rank is refused.
    f.game.PlayIndex = static_cast<std::int16_t>(f.SlotOf(Clubs(kKing)));
    // A refused card must leave no trace among the turned cards, or the take-off would remove it
    // from the hand as well.
    f.Panel().PutDownCardFaceDown();
    EXPECT_EQ(f.Panel().TurnedCards()[3], kEmptySlot);

    f.Panel().TakeOffPlayedFaceDown();
    // Five cards were dealt and three put down. The take-off also clears the turned cards, so the
    // next run begins at slot 0 again.
    EXPECT_EQ(f.game.Seats[kEast].Hand.Count(), 2);
    EXPECT_EQ(f.Panel().Face(), PanelFace::FaceDown);
    EXPECT_EQ(f.Panel().TurnedCards()[0], kEmptySlot);
}

TEST(CardPanel, FaceUpPutDownOfAMarkedCardWaitsForItsSoundAndAnnouncesIt) {
    // Here the card is highlighted in its own slot rather than turned up from slot 0, since the
    // hand is already visible.
    TableFixture f;
    f.Give(kNorth, {Clubs(kNine), Clubs(kJack), Hearts(kKing)});
    f.game.CurrentSeat = kNorth;
    f.game.ExpectedRank = kJack;
    // With North already recorded as the last player shown, the put-down sees no change and leaves
    // the compass alone.
    f.game.LastPlayerShown = kNorth;
    f.Panel().ShowHandFaceUp();
    // The sorted hand is nine, jack, king, so index 1 is the jack of clubs, whose bit in
    // PlayedMarked is 2.
    f.game.PlayIndex = 1;
    f.Panel().PutDownCardFaceUp();
    EXPECT_TRUE(f.Panel().Slot(1).Highlighted);
    EXPECT_EQ(f.game.PlayedMarked, 2);
    EXPECT_EQ(f.table.Label, " Valet prenant !");
    EXPECT_EQ(f.sound.Played().at(0), std::make_pair(std::int16_t{8}, PlayMode::PlayWait));
    // The compass is told only when the last player changes.
    EXPECT_EQ(f.table.Compass, 4);
    EXPECT_FALSE(f.game.LastPlayerKnown);
}

// ---- Announcements -------------------------------------------------------------------

TEST(Announcements, RunEndFormsAndTheChainedFlag) {
    // The number is the rank of the last card played, and the announcement names the rank after it
    // as missing: 5 is the six, so the seven is lacking. The chained form also names the card
    // itself. A rank of -1 gives the blank.
    EXPECT_EQ(RunEndAnnouncement(5, false), " sans Sept");
    EXPECT_EQ(RunEndAnnouncement(5, true), " Six sans Sept");
    EXPECT_EQ(RunEndAnnouncement(-1, true), " ");
    EXPECT_EQ(RunEndAnnouncement(11, true), " Dame sans Roi");

    TableFixture f;
    // The first announcement comes out in the short form and raises the flag, so the same call
    // repeated gives the long form.
    f.game.AnnouncementChained = false;
    f.Panel().AnnounceRunEnd(5);
    f.Panel().AnnounceRunEnd(5);
    EXPECT_EQ(f.table.Announcements, (std::vector<std::string>{" sans Sept", " Six sans Sept"}));
    EXPECT_EQ(f.table.LabelColour, kAnnouncementColour);
}

// With announcements off, neither the run end, the claim nor the end of the turn may touch the
// label: the status text and its yellow colour set beforehand have to survive all three.
TEST(Announcements, NothingAtAllWhileAnnouncementsAreOff) {
    TableFixture f;
    f.game.AnnouncementsOn = false;
    f.table.SetStatus("Décompte des points pour Nord");
    f.Panel().AnnounceRunEnd(5);
    f.SouthTurn({kTenOfDiamonds, Clubs(kTwo)}, kTen, false);
    f.Right(kTenOfDiamonds);
    f.Panel().PlaySelection();
    EXPECT_TRUE(f.table.Announcements.empty());
    EXPECT_EQ(f.table.Label, "Décompte des points pour Nord");
    EXPECT_EQ(f.table.LabelColour, (Rgb{255, 255, 0}));
}

// Two endings that name no missing card. After a king there is no next rank, so the label is
// blanked; when the last card leaves the hand, no announcement is made at all.
TEST(Announcements, TurnEndsWithoutAStopWhenTheHandEmptiesAndWithABlankAfterAKing) {
    TableFixture f;
    f.SouthTurn({Clubs(kQueen), Clubs(kKing), Clubs(kTwo)}, kQueen, false);
    f.Left(Clubs(kQueen));
    f.Left(Clubs(kKing));
    f.Panel().PlaySelection();
    EXPECT_EQ(f.table.Label, " ");
    // Clicks count only while the human is awaited, so the flag is set again for the second turn.
    // The free start lets the two open whatever rank is expected after the king.
    f.game.WaitingForHuman = true;
    f.game.FreeStart = true;
    f.Left(Clubs(kTwo));
    // Taken after the click, so the comparison covers only what playing the last card announces.
    const auto before = f.table.Announcements.size();
    f.Panel().PlaySelection();
    EXPECT_EQ(f.table.Announcements.size(), before);
    EXPECT_TRUE(f.game.Seats[kSouth].Hand.Empty());
}

// ---- Switching the shown seat during the human's turn -------------------------------------

struct SeatFixture : TableFixture {
    int labelWrites = 0;
    bool Switch(Seat seat) {
        return table.Seats().ShowOtherSeat(seat, [this] { ++labelWrites; });
    }
};

// A selection belongs to the hand on display. If it outlived the switch, its expected rank and its
// claim would act on the next seat's cards, so the switch has to cancel it first.
TEST(SeatSwitch, TheSelectionIsCancelledBeforeAnotherSeatIsShown) {
    SeatFixture f;
    f.settings.ShowOpponentCards = false;
    f.Give(kWest, {Hearts(kEight), Hearts(kNine)});
    f.SouthTurn({Clubs(kFive), Clubs(kSix), kSevenOfDiamonds, Clubs(kEight)}, kFive, false);
    f.table.ShowCurrentSeat();  // as the play worker does when the turn reaches South
    // A large sum in the seven of diamonds' compartment makes a payment to the wrong seat visible
    // further down.
    f.game.Pots[4] = 200;
    f.Left(Clubs(kFive));
    f.Left(Clubs(kSix));
    f.Right(kSevenOfDiamonds);
    f.Left(Clubs(kEight));
    // At this point the panel is ready for a switch while five, six and the claimed seven are
    // still selected, which is the state the cancel has to handle.
    f.Left(Clubs(kEight));  // taking a card back settles the panel: the keys work again
    ASSERT_TRUE(f.game.PanelReady);
    ASSERT_EQ(f.game.PlayedMarked, 16);

    ASSERT_TRUE(f.Switch(kWest));
    EXPECT_EQ(f.game.CurrentSeat, kWest);
    EXPECT_EQ(f.Panel().Face(), PanelFace::FaceDown);
    EXPECT_EQ(f.labelWrites, 1);
    // Nothing of the vanished selection survives.
    EXPECT_EQ(f.game.ExpectedRank, kFive);
    EXPECT_EQ(f.game.PlayedMarked, 0);
    EXPECT_FALSE(f.game.FreeStart);
    EXPECT_TRUE(f.game.PanelReady);

    // West putting down its eight would otherwise have been paid the compartment.
    f.game.ExpectedRank = kEight;
    // Index 0 is West's eight of hearts, an ordinary card, so its take-off must leave the 200 in
    // the compartment and West at 0 points.
    f.game.PlayIndex = 0;
    f.Panel().PutDownCardFaceDown();
    f.Panel().TakeOffPlayedFaceDown();
    EXPECT_EQ(f.game.Pots[4], 200);
    EXPECT_EQ(f.game.Seats[kWest].Points, 0);

    // Back to South: the hand is shown whole, nothing selected.
    ASSERT_TRUE(f.Switch(kSouth));
    EXPECT_EQ(f.Panel().Face(), PanelFace::FaceUp);
    EXPECT_TRUE(f.Panel().NoCardSelected());
    EXPECT_EQ(f.table.HighlightedSeat, kSouth);
}

// Tests the two conditions one at a time. The first refusal comes from PanelReady being low after
// a selection, and the selection must survive it.
TEST(SeatSwitch, RefusedOutsideTheHumansTurnOrWhileThePanelIsBusy) {
    SeatFixture f;
    f.SouthTurn({Clubs(kFive), Clubs(kSix)}, kFive, false);
    f.Left(Clubs(kFive));  // selecting lowers PanelReady
    EXPECT_FALSE(f.Switch(kNorth));
    EXPECT_EQ(f.game.CurrentSeat, kSouth);
    EXPECT_EQ(f.Selected(), std::vector<CardNo>{Clubs(kFive)});
    // Cancelling raises PanelReady again, so the second refusal can only be due to
    // WaitingForHuman.
    f.Panel().CancelSelection();
    f.game.WaitingForHuman = false;
    EXPECT_FALSE(f.Switch(kNorth));
    EXPECT_EQ(f.labelWrites, 0);
}

// ShowCurrentSeat compares the seat with the one last shown and rebuilds the panel only on a
// difference. Updating the labels lowers PanelReady, and a rebuild or a waiting human raises it
// afterwards.
TEST(SeatDisplay, RebuildsOnlyWhenTheSeatChangesAndRaisesPanelReadyForTheHuman) {
    TableFixture f;
    f.settings.ShowOpponentCards = false;
    f.Give(kNorth, {Clubs(kTwo)});
    f.Give(kSouth, {Clubs(kThree)});
    f.game.CurrentSeat = kNorth;
    f.table.ShowCurrentSeat();
    EXPECT_EQ(f.table.Rebuilds, 1);
    EXPECT_EQ(f.Panel().Face(), PanelFace::FaceDown);
    EXPECT_EQ(f.table.HighlightedSeat, kNorth);
    EXPECT_EQ(f.table.Seats().LastShownSeat(), kNorth);
    EXPECT_TRUE(f.game.PanelReady);  // the rebuild raised it after the labels lowered it

    f.table.ShowCurrentSeat();  // same seat: labels only
    EXPECT_EQ(f.table.Rebuilds, 1);
    // No rebuild took place and no human is awaited, so nothing raises the flag again.
    EXPECT_FALSE(f.game.PanelReady);
    f.game.WaitingForHuman = true;
    f.table.ShowCurrentSeat();
    EXPECT_TRUE(f.game.PanelReady);

    // South's hand is face up although opponents' cards are hidden.
    f.game.CurrentSeat = kSouth;
    f.table.ShowCurrentSeat();
    EXPECT_EQ(f.Panel().Face(), PanelFace::FaceUp);
    // The setting takes effect through the rebuild, so the seat is changed along with it; with the
    // same seat only the labels would be refreshed.
    f.settings.ShowOpponentCards = true;
    f.game.CurrentSeat = kNorth;
    f.table.ShowCurrentSeat();
    EXPECT_EQ(f.Panel().Face(), PanelFace::FaceUp);
}

// ---- The keyboard ----------------------------------------------------------------------

TEST(Keyboard, TheMarkStartsOnThePlayableCardMovesInDisplayOrderAndWraps) {
    // Keyboard moves visit the top card of each column in display order, wrapping at both ends.
    TableFixture f;
    // Slots: two of clubs, five of clubs (covered), five of hearts, nine of spades.
    f.SouthTurn({Clubs(kTwo), Clubs(kFive), Hearts(kFive), Spades(kNine)}, kFive, false);
    CardPanel& panel = f.Panel();
    EXPECT_EQ(panel.FocusedSlot(), f.SlotOf(Hearts(kFive)));  // the covered five cannot go down
    // Starting from the five of hearts: Next reaches the nine, then wraps to the two; Previous
    // wraps back to the nine. From the two, Next goes straight to the five of hearts, passing over
    // the covered five of clubs.
    const std::vector<std::pair<FocusMove, CardNo>> moves = {
        {FocusMove::Next, Spades(kNine)},     {FocusMove::Next, Clubs(kTwo)},
        {FocusMove::Previous, Spades(kNine)}, {FocusMove::First, Clubs(kTwo)},
        {FocusMove::Next, Hearts(kFive)},     {FocusMove::Previous, Clubs(kTwo)},
        {FocusMove::Last, Spades(kNine)},
    };
    // Each move starts from where the one before left the mark, so the order of the list matters.
    for (const auto& [move, card] : moves) {
        panel.MoveFocus(move);
        EXPECT_EQ(panel.FocusedSlot(), f.SlotOf(card));
    }
    // Nothing playable: the mark goes to the first card; a free start takes any top card.
    f.SouthTurn({Clubs(kTwo), Spades(kNine)}, kKing, false);
    // No king is in the hand, so no card can be played, and the two of clubs in slot 0 is
    // uncovered and takes the mark.
    EXPECT_EQ(panel.FocusedSlot(), 0);
    f.SouthTurn({Clubs(kTwo), Hearts(kTwo), Spades(kNine)}, kKing, true);
    // The free start overrides the expected king, so the first top card is playable. Slot 0 is
    // covered this time, and the mark goes to the two of hearts.
    EXPECT_EQ(panel.FocusedSlot(), f.SlotOf(Hearts(kTwo)));
}

// The mark only ever rests on a card that a click can choose: never on a card that another
// of its rank covers, however it gets there.
TEST(Keyboard, TheMarkNeverRestsOnACoveredCard) {
    // Visits must have one entry for each of Moves, since both are read with the same index.
    struct Case {
        const char* Name;
        std::vector<CardNo> Hand;
        int Expected;  // the rank to play; nothing playable when no card has it
        std::vector<FocusMove> Moves;
        CardNo Start;  // where the turn puts the mark
        std::vector<CardNo> Visits;  // where each move puts it
    };
    // Three twos in one column: clubs and spades lie under the two of hearts.
    const std::vector<CardNo> twos = {Clubs(kTwo), Spades(kTwo), Hearts(kTwo), Clubs(kSix)};
    // In the hand of twos, slots 0 and 1 are covered, so Home has to end on the two of hearts in
    // slot 2 and Tab from the six wraps there too. A hand of one column has a single stop, so each
    // of the four moves leaves the mark on the four of spades.
    const std::vector<Case> cases = {
        {"first card covered, nothing playable", twos, kNine, {}, Hearts(kTwo), {}},
        {"Home onto a covered first card", twos, kSix, {FocusMove::First}, Clubs(kSix),
         {Hearts(kTwo)}},
        {"Tab and Shift+Tab over the stack", twos, kSix,
         {FocusMove::Next, FocusMove::Next, FocusMove::Previous, FocusMove::Previous},
         Clubs(kSix), {Hearts(kTwo), Clubs(kSix), Hearts(kTwo), Clubs(kSix)}},
        {"a hand of one column", {Clubs(kFour), Spades(kFour)}, kFour,
         {FocusMove::Next, FocusMove::Previous, FocusMove::First, FocusMove::Last},
         Spades(kFour), {Spades(kFour), Spades(kFour), Spades(kFour), Spades(kFour)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TableFixture f;
        f.SouthTurn(c.Hand, c.Expected, false);
        CardPanel& panel = f.Panel();
        // ASSERT because FocusedSlot is -1 when there is no mark, and the following line uses the
        // value as an index.
        ASSERT_GE(panel.FocusedSlot(), 0);
        EXPECT_EQ(panel.Slot(panel.FocusedSlot()).Card, c.Start);
        for (std::size_t m = 0; m < c.Moves.size(); ++m) {
            panel.MoveFocus(c.Moves[m]);
            ASSERT_GE(panel.FocusedSlot(), 0);
            EXPECT_EQ(panel.Slot(panel.FocusedSlot()).Card, c.Visits[m]) << "move " << m;
        }
        // The model says which slots may take the mark: exactly the cards on top.
        for (const PanelSlot& slot : panel.Slots()) {
            // Empty slots are left out, as they hold no card to compare or to name in the failure
            // message.
            if (slot.Filled()) {
                EXPECT_EQ(slot.Focusable, slot.Selectable) << CardName(slot.Card);
            }
        }
    }
}

// Plays the same three cards on two separate tables, once with the mouse and once with the keys,
// and expects the same outcome. ActivateFocused(false) stands for the left button and
// ActivateFocused(true) for the right.
TEST(Keyboard, SpaceAndShiftSpaceActAsTheTwoButtons) {
    const std::vector<CardNo> hand = {Clubs(kNine), kTenOfDiamonds, Clubs(kJack), Hearts(kTwo)};
    TableFixture clicks;
    clicks.SouthTurn(hand, kNine, false);
    clicks.Left(Clubs(kNine));
    clicks.Right(kTenOfDiamonds);
    clicks.Left(Clubs(kJack));  // a marked card put down unclaimed

    TableFixture keys;
    keys.SouthTurn(hand, kNine, false);
    // The mark starts on the nine, the playable card. Activating a card does not move the mark, so
    // Next is needed before the ten and again before the jack.
    CardPanel& panel = keys.Panel();
    panel.ActivateFocused(false);
    panel.MoveFocus(FocusMove::Next);
    panel.ActivateFocused(true);
    panel.MoveFocus(FocusMove::Next);
    panel.ActivateFocused(false);

    EXPECT_EQ(keys.Selected(), clicks.Selected());
    EXPECT_EQ(keys.Selected(), (std::vector<CardNo>{Clubs(kNine), kTenOfDiamonds, Clubs(kJack)}));
    EXPECT_EQ(keys.game.ExpectedRank, clicks.game.ExpectedRank);
    EXPECT_EQ(keys.game.PlayedMarked, clicks.game.PlayedMarked);
    // The jack of clubs is marked as well, but it went down with the plain key. Claiming it too
    // would add its bit 2 and give 3.
    EXPECT_EQ(keys.game.PlayedMarked, 1);  // the ten's compartment only
    EXPECT_EQ(keys.table.Announcements, clicks.table.Announcements);
    EXPECT_EQ(keys.table.Label,
              "Le valet de trèfle est posé sans prendre la case : clic droit pour la prendre");
    EXPECT_EQ(panel.NextPlayText(), "À jouer : Dame");
}

// The mark and the keys depend on whose hand is shown and on whether the human is awaited. Each
// condition is removed in turn while the other state stays usable.
TEST(Keyboard, NothingMovesOrActsOutsideTheHumansTurnOrOnAnotherHand) {
    TableFixture f;
    f.settings.ShowOpponentCards = true;
    f.Give(kWest, {Clubs(kFive), Clubs(kSix)});
    f.SouthTurn({Clubs(kNine), Hearts(kTen)}, kNine, false);
    CardPanel& panel = f.Panel();
    ASSERT_EQ(panel.FocusedSlot(), 0);
    // Another seat's hand, shown face up: no mark, no key acts.
    f.game.CurrentSeat = kWest;
    panel.ShowHandFaceUp();
    // West's cards are visible, but they are not the human's to play: there is no mark, and
    // MoveFocus must not create one.
    EXPECT_EQ(panel.FocusedSlot(), -1);
    panel.MoveFocus(FocusMove::Next);
    panel.ActivateFocused(false);
    EXPECT_EQ(panel.FocusedSlot(), -1);
    EXPECT_TRUE(f.Selected().empty());
    // Back to South: the mark comes back; once the turn is over the keys do nothing.
    f.game.CurrentSeat = kSouth;
    panel.ShowHandFaceUp();
    EXPECT_EQ(panel.FocusedSlot(), 0);
    f.game.WaitingForHuman = false;
    // The mark was back on the nine, a card that could be played, so the ended turn is what stops
    // the key.
    panel.ActivateFocused(false);
    panel.MoveFocus(FocusMove::Next);
    EXPECT_TRUE(f.Selected().empty());
    EXPECT_EQ(f.game.ExpectedRank, kNine);
    EXPECT_EQ(panel.NextPlayText(), "");
}

// The hint reads the state after each selection. A free start takes precedence over the expected
// queen, and after a king it asks for validation instead of naming the ace, because the king
// closes the selection. Cancelling brings the free start and its text back.
TEST(Keyboard, TheRankToPlayFollowsTheSelection) {
    TableFixture f;
    f.SouthTurn({Clubs(kQueen), Clubs(kKing), Hearts(kTwo)}, kQueen, true);
    EXPECT_EQ(f.Panel().NextPlayText(), "Sélection libre");
    f.Left(Clubs(kQueen));
    EXPECT_EQ(f.Panel().NextPlayText(), "À jouer : Roi");
    f.Left(Clubs(kKing));
    EXPECT_EQ(f.Panel().NextPlayText(), "Roi posé : Valider");
    f.Panel().CancelSelection();
    EXPECT_EQ(f.Panel().NextPlayText(), "Sélection libre");
}

// Names are lower case because they are placed inside sentences, such as the message about an
// unclaimed jack. kNoCard gives an empty name.
TEST(CardNames, AsTheGameSaysThem) {
    EXPECT_EQ(CardName(kTenOfDiamonds), "dix de carreau");
    EXPECT_EQ(CardName(Clubs(kAce)), "as de trèfle");
    EXPECT_EQ(CardName(Hearts(kKing)), "roi de coeur");
    EXPECT_EQ(CardName(kQueenOfSpades), "dame de pique");
    EXPECT_EQ(CardName(kNoCard), "");
}

}  // namespace
