/*
 * Checks how a finished round is settled and what follows it: the count of the losers' cards, the
 * charge for marked cards, the test for the next stakes and the choice of the winner. EndFixture
 * starts every seat at 850 points, and Count names the winner, prepares the state, runs the worker
 * inline and returns what the three losers owe. Total adds pots and seats, so that a test can show
 * that points only change hands. The tests between rounds need no worker and call the functions on
 * a bare TGameState.
 */
#include "engine/RoundEnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <numeric>

#include "engine/EndThread.h"
#include "support/TableFixture.h"

namespace {

struct EndFixture : TableFixture {
    EndFixture() {
        for (auto& seat : game.Seats) seat.Points = 850;
    }
    // Runs the round-end worker inline, as the window starts it.
    std::array<std::int32_t, 3> Count(Seat winner) {
        // The result is indexed by loser, not by seat: West, North, East, South with the winner
        // left out. Index 1 is East when West wins, but North when South wins.
        game.RoundWinner = winner;
        BeforeRoundEnd(game);
        TEndThread worker(Context(), Panel());
        worker.RunHere();
        cancelled = worker.PaymentsCancelled();
        done = worker.Done();
        return worker.Owed();
    }
    std::int64_t Total() const {
        // The 64-bit start value sets the type of the whole sum; with pots and points near the
        // 32-bit limits an int would overflow.
        std::int64_t total = std::accumulate(game.Pots.begin(), game.Pots.end(), std::int64_t{0});
        for (const auto& seat : game.Seats) total += seat.Points;
        return total;
    }
    bool cancelled = false;
    bool done = false;
};

// An ace counts 1, a ten and a jack 10 each: 1 + 1 + 10 + 10 = 22, taken from West and given to
// South.
TEST(RoundEnd, TwoAcesATenAndAJackOweTwentyTwo) {
    EndFixture f;
    f.Give(kWest, {Clubs(kTen), Hearts(kJack), Clubs(kAce), Diamonds(kAce)});
    const auto total = f.Total();
    const auto owed = f.Count(kSouth);
    EXPECT_EQ(owed, (std::array<std::int32_t, 3>{22, 0, 0}));
    // Counter 1 takes the value of the card just counted and counter 4 the running total, which
    // climbs 1, 2, 12, 22.
    EXPECT_EQ(f.table.GainUpdates,
              (std::vector<std::pair<int, std::int32_t>>{
                  {1, 1}, {4, 1}, {1, 1}, {4, 2}, {1, 10}, {4, 12}, {1, 10}, {4, 22}}));
    // Rising ranks, and within the aces from the end of the list: the ace of
    // diamonds (slot 1) first. Each card is marked, then hidden.
    EXPECT_EQ(f.table.ChangedSlots, (std::vector<int>{1, 1, 0, 0, 2, 2, 3, 3}));
    EXPECT_EQ(f.game.TableCard, Hearts(kJack));
    EXPECT_EQ(f.game.Seats[kWest].Points, 828);
    EXPECT_EQ(f.game.Seats[kSouth].Points, 872);
    EXPECT_TRUE(f.game.Seats[kWest].Hand.Empty());
    EXPECT_EQ(f.Total(), total);
    EXPECT_TRUE(f.done);
    EXPECT_EQ(f.table.Statuses, (std::vector<std::string>{"Décompte des points pour Ouest",
                                                          "Décompte des points pour Nord",
                                                          "Décompte des points pour Est"}));
    EXPECT_TRUE(f.table.Announcements.empty());  // announcements are off during the count
    EXPECT_EQ(f.sound.Played().front(), std::make_pair(std::int16_t{10}, PlayMode::PlayWait));
}

// Charge and count are separate. The charge puts the pot's own amount into it again, 30 to 60, and
// the queen also costs 10 as a card, paid to the winner. Clearing MarkedHeld keeps the same card
// from being charged again after the count.
TEST(RoundEnd, AHeldQueenOfSpadesDoublesItsCompartmentAtTheHoldersExpense) {
    EndFixture f;
    f.Give(kEast, {Spades(kQueen)});
    f.game.Pots[2] = 30;
    const auto total = f.Total();
    const auto owed = f.Count(kWest);
    EXPECT_EQ(owed[1], 10);  // North, East, South: East is second
    EXPECT_EQ(f.game.Pots[2], 60);
    EXPECT_EQ(f.game.Seats[kEast].Points, 850 - 30 - 10);
    EXPECT_EQ(f.game.Seats[kWest].Points, 860);
    EXPECT_EQ(f.game.Seats[kEast].MarkedHeld, 0);
    EXPECT_EQ(f.table.Charges, (std::vector<std::pair<Seat, CardNo>>{{kEast, Spades(kQueen)}}));
    EXPECT_EQ(f.table.Counters[2], "60");
    const auto sounds = f.sound.Played();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(),
                        std::make_pair(std::int16_t{2}, PlayMode::PlayWait)),
              sounds.end());
    EXPECT_EQ(f.Total(), total);
}

// Ace and queen make 11, doubled to 22. The charge is simply the 60 already in the pot, without
// the factor, so North ends at 768.
TEST(RoundEnd, TheMultiplierDoublesTheCardsButNotTheCharge) {
    EndFixture f;
    f.settings.StakeMultiplier = 2;
    f.Give(kNorth, {Clubs(kAce), Spades(kQueen)});
    f.game.Pots[2] = 60;
    const auto owed = f.Count(kSouth);
    EXPECT_EQ(owed[1], 2 + 20);
    EXPECT_EQ(f.game.Pots[2], 120);
    EXPECT_EQ(f.game.Seats[kNorth].Points, 850 - 60 - 22);
}

// Compartments and points far beyond a real game's (a crafted file): the doubling and the
// charge stop at the ends of the 32-bit range instead of wrapping round.
struct LimitCase {
    const char* name;
    std::int32_t pot, points;
    std::int32_t wantPot, wantPoints;
    bool wantCancelled;
};

class ChargeAtTheLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ChargeAtTheLimit, NeitherWrapsRound) {
    const LimitCase& c = GetParam();
    EndFixture f;
    f.Give(kEast, {Spades(kQueen)});
    f.game.Pots[2] = c.pot;
    f.game.Seats[kEast].Points = c.points;
    f.Count(kWest);
    EXPECT_EQ(f.game.Pots[2], c.wantPot);
    EXPECT_EQ(f.game.Seats[kEast].Points, c.wantPoints);
    // East owes 10 for the queen: paid, or the payments cancelled and credited anyway.
    EXPECT_EQ(f.cancelled, c.wantCancelled);
    EXPECT_EQ(f.game.Seats[kWest].Points, 860);
}

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

// First case: only 15 still fit in the pot, so East pays 15 and then 10 for the queen. Second:
// twice 2^30 is one above the maximum, so 2^30 - 1 is added, East falls far below 0 and the
// payments are cancelled. Third: the pot doubles to 200, but East is 5 above the minimum and stops
// there, so the pot gains more than East loses.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChargeAtTheLimit,
    ::testing::Values(LimitCase{"JustUnderTheTop", kMax32 - 15, 850, kMax32, 850 - 15 - 10, false},
                      LimitCase{"HalfTheRange", 1 << 30, 850, kMax32, 850 - ((1 << 30) - 1), true},
                      LimitCase{"PointsAtTheBottom", 100, kMin32 + 5, 200, kMin32, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct OrderCase {
    Seat winner;
    std::vector<std::string> counted;
};

class PayingSeats : public ::testing::TestWithParam<OrderCase> {};

// All four seats get a card first, and the winner's is then replaced by an empty hand, whichever
// seat that is. One card per loser gives one card update and one total each.
TEST_P(PayingSeats, AreCountedWestNorthEastSouthWithoutTheWinner) {
    EndFixture f;
    const Seat winner = GetParam().winner;
    f.Give(kWest, {Clubs(kTwo)});
    f.Give(kNorth, {Clubs(kThree)});
    f.Give(kEast, {Clubs(kFour)});
    f.Give(kSouth, {Clubs(kFive)});
    f.Give(winner, {});
    f.Count(winner);
    std::vector<std::string> counted;
    // Both size and substr count bytes, so the accented letter in the prefix does not shift the
    // cut.
    for (const auto& s : f.table.Statuses)
        counted.push_back(s.substr(std::string("Décompte des points pour ").size()));
    EXPECT_EQ(counted, GetParam().counted);
    // Counters 1-3 take the card of loser 1-3, counters 4-6 their totals.
    std::vector<int> indices;
    for (const auto& [index, value] : f.table.GainUpdates) indices.push_back(index);
    EXPECT_EQ(indices, (std::vector<int>{1, 4, 2, 5, 3, 6}));
}

INSTANTIATE_TEST_SUITE_P(Winners, PayingSeats,
                         ::testing::Values(OrderCase{kSouth, {"Ouest", "Nord", "Est"}},
                                           OrderCase{kNorth, {"Ouest", "Est", "Sud "}}));

// West owes 20 and has 15. The losers keep their points, yet the winner is still credited, so
// Total grows by owed[0] = 20 instead of staying level.
TEST(RoundEnd, NoOneIsDebitedWhenAPayingSeatWouldFallToNothing) {
    EndFixture f;
    f.Give(kWest, {Clubs(kTen), Hearts(kJack)});
    f.game.Seats[kWest].Points = 15;
    const auto total = f.Total();
    const auto owed = f.Count(kSouth);
    EXPECT_TRUE(f.cancelled);
    EXPECT_TRUE(f.game.GameOver);
    EXPECT_EQ(f.game.Seats[kWest].Points, 15);
    EXPECT_EQ(f.game.Seats[kSouth].Points, 870);  // the winner keeps the credit
    EXPECT_EQ(f.Total(), total + owed[0]);
    EXPECT_FALSE(CanPayNextStakes(f.game, f.settings));
}

// South's hand is empty, so it is the bit in MarkedHeld that brings the charge, and even the
// winner pays it: 850 - 40 = 810.
TEST(RoundEnd, AMarkedCardSouthPutDownUnclaimedIsChargedAfterTheCount) {
    EndFixture f;
    f.Give(kSouth, {});
    f.game.Seats[kSouth].MarkedHeld = 1;  // the ten of diamonds, put down with a left click
    f.game.Pots[0] = 40;
    f.Count(kSouth);
    EXPECT_EQ(f.game.Pots[0], 80);
    EXPECT_EQ(f.game.Seats[kSouth].Points, 810);
    EXPECT_EQ(f.game.Seats[kSouth].MarkedHeld, 0);
    EXPECT_EQ(f.table.Charges, (std::vector<std::pair<Seat, CardNo>>{{kSouth, Diamonds(kTen)}}));
}

// The ten is there to expose a count that ran in spite of the stop: West would fall to 840.
TEST(RoundEnd, AStopBeforeTheStartChangesNothing) {
    EndFixture f;
    f.Give(kWest, {Clubs(kTen)});
    f.game.StopRequested = true;
    f.Count(kSouth);
    EXPECT_FALSE(f.done);
    EXPECT_EQ(f.game.Seats[kWest].Points, 850);
    EXPECT_TRUE(f.table.GainUpdates.empty());
}

// ---- Between rounds -----------------------------------------------------------------

struct PayCase {
    int multiplier;
    std::array<std::int32_t, 4> points;
    bool canPay;
    Seat failing;
};

class NextStakes : public ::testing::TestWithParam<PayCase> {};

// A seat needs more than 150 times the multiplier: 151 passes and 150 fails at 1, 601 passes and
// 600 fails at 4. With 300 for North and 0 for East at multiplier 2 both fall short, and the first
// in seat order, North, is named.
TEST_P(NextStakes, EverySeatMustKeepAPoint) {
    const PayCase& c = GetParam();
    TGameState game;
    TSettings settings;
    settings.StakeMultiplier = static_cast<std::int16_t>(c.multiplier);
    for (int s = 0; s < 4; ++s)
        game.Seats[static_cast<std::size_t>(s)].Points = c.points[static_cast<std::size_t>(s)];
    // South is the starting value, so kSouth means an untouched field in the passing cases and the
    // failing seat in the last one; the flags tell them apart.
    game.CurrentSeat = kSouth;
    EXPECT_EQ(CanPayNextStakes(game, settings), c.canPay);
    EXPECT_EQ(game.GameOver.Load(), !c.canPay);
    EXPECT_EQ(game.StopRequested.Load(), !c.canPay);
    EXPECT_EQ(game.CurrentSeat, c.failing);
}

INSTANTIATE_TEST_SUITE_P(Cases, NextStakes,
                         ::testing::Values(PayCase{1, {151, 151, 151, 151}, true, kSouth},
                                           PayCase{1, {151, 151, 150, 151}, false, kEast},
                                           PayCase{2, {301, 300, 0, 301}, false, kNorth},
                                           PayCase{4, {601, 601, 601, 601}, true, kSouth},
                                           PayCase{4, {601, 601, 601, 600}, false, kSouth}));

// An equal score does not displace an earlier seat: North and East both have 1700, and North
// stays.
TEST(GameEnd, TheFirstOfTwoEqualSeatsWins) {
    TGameState game;
    game.Seats[kWest].Points = 500;
    game.Seats[kNorth].Points = 1700;
    game.Seats[kEast].Points = 1700;
    game.Seats[kSouth].Points = 100;
    PickWinner(game);
    EXPECT_EQ(game.CurrentSeat, kNorth);

    // Nobody above 0: the seat that could not pay stays named.
    for (auto& seat : game.Seats) seat.Points = -5;
    game.CurrentSeat = kEast;
    PickWinner(game);
    EXPECT_EQ(game.CurrentSeat, kEast);
}

// The three calls build on one another. With 1000 points each, a new round is prepared. Then
// East's 100 cannot cover the stakes and the game ends, with CurrentSeat on South, the richest,
// not on East, which failed. The third call finds the stop flag still up and returns Stopped.
TEST(GameEnd, AfterRoundEndEitherPreparesTheNextRoundOrEndsTheGame) {
    TGameState game;
    TSettings settings;
    for (auto& seat : game.Seats) seat.Points = 1000;
    // The count leaves announcements off, so the next round has to switch them on again.
    game.AnnouncementsOn = false;
    EXPECT_EQ(AfterRoundEnd(game, settings), RoundEndOutcome::NextRound);
    EXPECT_TRUE(game.AnnouncementsOn);
    EXPECT_TRUE(game.SetupPending);
    EXPECT_TRUE(game.FreeStart);

    game.Seats[kEast].Points = 100;
    game.Seats[kSouth].Points = 2000;
    EXPECT_EQ(AfterRoundEnd(game, settings), RoundEndOutcome::GameEnd);
    EXPECT_EQ(game.CurrentSeat, kSouth);
    EXPECT_FALSE(game.GameOpen);
    EXPECT_TRUE(game.StopRequested);
    EXPECT_EQ(AfterRoundEnd(game, settings), RoundEndOutcome::Stopped);

    // The reset must lower the stop flag, or the next AfterRoundEnd would answer Stopped again.
    // The points return to the default of 1000.
    ResetTableState(game, settings);
    EXPECT_FALSE(game.StopRequested);
    for (const auto& seat : game.Seats) EXPECT_EQ(seat.Points, 1000);
}

// What a turn in progress left behind outlives neither a new game, a loaded
// game nor a reset: a claimed compartment would be paid to the next seat that
// ends a turn, a king would block the run, a free start would come back.
TEST(GameEnd, TurnStateIsClearedByANewGameALoadAndAReset) {
    // The lambdas give the three functions one signature, as only ResetTableState takes the
    // settings.
    const std::vector<std::pair<const char*, std::function<void(TGameState&, TSettings&)>>> steps = {
        {"new game", [](TGameState& g, TSettings&) { BeginNewGame(g); }},
        {"loaded game", [](TGameState& g, TSettings&) { BeginLoadedGame(g); }},
        {"reset", [](TGameState& g, TSettings& s) { ResetTableState(g, s); }},
    };
    for (const auto& [name, step] : steps) {
        // Each step gets a fresh game with all four leftovers set, so that one step's clearing
        // cannot hide what another leaves standing.
        TGameState game;
        TSettings settings;
        game.PlayedMarked = 0b01000;
        game.HumanKingPlayed = true;
        game.FreeStartTaken = true;
        game.SequenceClosed = true;
        step(game, settings);
        EXPECT_EQ(game.PlayedMarked, 0) << name;
        EXPECT_FALSE(game.HumanKingPlayed) << name;
        EXPECT_FALSE(game.FreeStartTaken) << name;
        EXPECT_FALSE(game.SequenceClosed) << name;
    }
}

}  // namespace
