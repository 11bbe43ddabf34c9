/*
 * Plays whole games without windows and checks their totals, then tests the invariant checker and
 * the headless table on their own. Play() turns a seed into totals, which the tests compare within
 * one run, between runs and with fixed figures. The checker's test starts each case from one dealt
 * state, plays a legal turn, breaks the state and reads the first message reported. The table
 * tests call the table directly and read back what it recorded.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/Distrib_CL.h"
#include "headless/GameInvariants.h"
#include "headless/HeadlessGame.h"
#include "headless/HeadlessTable.h"

namespace {

// One run covers all the games, so its totals add up over them. A new run for each call lets two
// calls with the same seed be compared.
HeadlessGameTotals Play(int games, std::uint32_t seed, bool checks = true) {
    HeadlessGameOptions options;
    options.Games = games;
    options.Seed = seed;
    options.Checks = checks;
    HeadlessGame run(options);
    for (int g = 0; g < games; ++g) run.PlayGame();  // aborts on a broken invariant
    return run.Totals();
}

TEST(HeadlessGame, TwoHundredWholeGamesKeepEveryInvariant) {
    const HeadlessGameTotals t = Play(200, 7);
    EXPECT_EQ(t.Games, 200);
    EXPECT_EQ(std::accumulate(t.GameWins.begin(), t.GameWins.end(), 0), 200);
    // The 0L makes accumulate add up in long, the type of the counts; a plain 0 would add up in
    // int.
    EXPECT_EQ(std::accumulate(t.RoundWins.begin(), t.RoundWins.end(), 0L), t.Rounds);
    // RoundsPerGame maps a length in rounds to the number of games that lasted so long, so its
    // counts must add up to the games played.
    int games = 0;
    for (const auto& [rounds, count] : t.RoundsPerGame) {
        EXPECT_GE(rounds, 1);
        games += count;
    }
    EXPECT_EQ(games, 200);
    // Every seat wins rounds; a game lasts several rounds on average.
    for (long wins : t.RoundWins) EXPECT_GT(wins, 0);
    EXPECT_GT(t.Rounds, 2 * t.Games);
}

TEST(HeadlessGame, TheSeedMakesARunReproducible) {
    const HeadlessGameTotals a = Play(20, 99), b = Play(20, 99), c = Play(20, 100);
    EXPECT_EQ(a.RoundsPerGame, b.RoundsPerGame);
    EXPECT_EQ(a.Turns, b.Turns);
    EXPECT_EQ(a.GameWins, b.GameWins);
    // Without this line, a run that ignored its seed would pass the three comparisons above.
    EXPECT_NE(a.Turns, c.Turns);
}

TEST(HeadlessGame, TheChecksOnlyWatch) {
    // Without the invariant checks the same seed plays the very same games.
    const HeadlessGameTotals on = Play(30, 5, true), off = Play(30, 5, false);
    EXPECT_EQ(on.RoundsPerGame, off.RoundsPerGame);
    EXPECT_EQ(on.Turns, off.Turns);
    EXPECT_EQ(on.RoundWins, off.RoundWins);
    EXPECT_EQ(on.GameWins, off.GameWins);
    EXPECT_EQ(on.CancelledSettlements, off.CancelledSettlements);
}

TEST(HeadlessGame, AFixedSeedPlaysTheGamesItAlwaysPlayed) {
    // Seed 7 as the self-play tool has always played it (200 games): any change to the rules,
    // to the order of the panel's operations or to the deal shows here.
    const HeadlessGameTotals t = Play(200, 7);
    // The figures agree with one another: 67 + 66 + 46 + 21 = 200 games, and 756 + 846 + 836 + 764
    // = 3202 rounds. After an intended change of the rules they have to be taken again together,
    // from one run.
    EXPECT_EQ(t.Rounds, 3202);
    EXPECT_EQ(t.GameWins, (std::array<int, kSeatCount>{67, 66, 46, 21}));
    EXPECT_EQ(t.RoundWins, (std::array<long, kSeatCount>{756, 846, 836, 764}));
    EXPECT_EQ(t.CancelledSettlements, 31);
    // The map is ordered by length: the shortest games took 2 rounds, and there were 5 of them;
    // the longest took 49.
    EXPECT_EQ(t.RoundsPerGame.begin()->first, 2);
    EXPECT_EQ(t.RoundsPerGame.begin()->second, 5);
    EXPECT_EQ(t.RoundsPerGame.rbegin()->first, 49);
    EXPECT_EQ(t.RoundsPerGame.at(9), 16);
    // The tolerance is half of the last decimal; over 3202 rounds it lets the total of turns move
    // by about 16.
    EXPECT_NEAR(static_cast<double>(t.Turns) / static_cast<double>(t.Rounds), 37.36, 0.005);
}

// A dealt round followed by the invariants, with one legal turn played: each corruption of the
// state after it must be reported by the next AfterTurn.
TEST(GameInvariants, EachBrokenRuleIsReportedAfterTheTurn) {
    HeadlessSession session(HeadlessSession::Options{.Inline = true, .KeepHistory = false});
    const TGameState start = [] {
        // A deal where South holds a marked card and West holds a card that is not marked.
        for (std::uint32_t seed = 1;; ++seed) {
            // Each try starts from a fresh state, so a rejected deal leaves nothing behind. Seeds
            // are tried in order from 1, so every run settles on the same deal.
            TGameState game;
            game.CurrentSeat = kWest;
            ShuffleAndDeal(game, seed);
            // South needs a marked card, because the case that sets South's MarkedHeld to 0 would
            // otherwise change nothing.
            if (game.Seats[kSouth].MarkedHeld != 0) return game;
        }
    }();
    // Finds the lowest card in a seat's hand that is marked, or not marked, as asked. Answers
    // kEmptySlot when the hand has none.
    auto cardOf = [](const TGameState& game, Seat seat, bool marked) {
        for (CardNo c = 0; c < kCardCount; ++c) {
            if (game.Seats[seat].Hand.Contains(c) && IsMarkedCard(c) == marked) return c;
        }
        return kEmptySlot;
    };
    // An unmarked card claims no compartment and leaves West's MarkedHeld correct, so the turn
    // itself breaks no rule.
    const CardNo played = cardOf(start, kWest, false);
    ASSERT_NE(played, kEmptySlot);
    struct Case {
        const char* Broken;
        std::function<void(TGameState&)> Break;
    };
    // Each text is a part of the message expected, and the empty one stands for a state left
    // alone, which must report nothing. The changes take effect whatever the deal: ^= 1 flips a
    // bit whether it was set or not, and copying Talon[0] over Talon[1] always doubles a card.
    const std::vector<Case> cases = {
        {"", [](TGameState&) {}},
        {"a card came back into a hand", [&](TGameState& g) { g.Seats[kNorth].Hand.Add(played); }},
        {"the card on the table is still in a hand",
         [&](TGameState& g) { g.TableCard = cardOf(g, kEast, false); }},
        {"ExpectedRank out of 0-12", [](TGameState& g) { g.ExpectedRank = 13; }},
        {"a claimed compartment was left unpaid", [](TGameState& g) { g.PlayedMarked = 1; }},
        {"a computer seat's marked cards disagree",
         [](TGameState& g) { g.Seats[kEast].MarkedHeld ^= 1; }},
        {"South's marked cards disagree", [](TGameState& g) { g.Seats[kSouth].MarkedHeld = 0; }},
        {"points and compartments hold", [](TGameState& g) { g.Pots[2] += 1; }},
        {"a talon card out of range", [](TGameState& g) { g.Talon[1] = 60; }},
        {"found 2 times", [](TGameState& g) { g.Talon[1] = g.Talon[0]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Broken);
        TGameState& game = session.Game();
        // The session's state is shared by the cases, so it is overwritten whole and no corruption
        // carries over to the next one.
        game = start;
        game.Dealt = true;
        game.SetupPending = false;
        game.StopRequested = false;
        std::vector<std::string> failures;
        GameInvariants invariants(game, [&](const std::string& what) { failures.push_back(what); });
        // Called while the hands are still as dealt, before West's card moves.
        invariants.AtPhase(GamePhase::TalonShow, session.Sequencer());
        // West puts a card down.
        game.Seats[kWest].Hand.Remove(played);
        // The card must leave the hand as well as reach the table: a table card still held in a
        // hand is one of the faults reported.
        game.TableCard = played;
        invariants.AfterTurn();
        // The legal turn must report nothing, or a failure found later might not come from the
        // corruption. The message is built only when the assertion fails, so front() is not called
        // on an empty list.
        ASSERT_TRUE(failures.empty()) << failures.front();
        c.Break(game);
        invariants.AfterTurn();
        if (*c.Broken == '\0') {
            EXPECT_TRUE(failures.empty());
        } else {
            ASSERT_FALSE(failures.empty());
            // Only the first message is compared, since one change can break several rules: East's
            // card on the table also leaves the played card nowhere.
            EXPECT_NE(failures.front().find(c.Broken), std::string::npos) << failures.front();
        }
    }
}

TEST(HeadlessTable, WithoutHistoryOnlyTheCurrentStateIsKept) {
    TGameState game;
    TSettings settings;
    SilentSound sound;
    for (const bool keep : {true, false}) {
        HeadlessTable table(game, settings, sound, keep);
        EXPECT_EQ(table.ShowsTexts(), keep);
        EXPECT_EQ(table.ShowsAnnouncements(), keep);
        for (int i = 0; i < 3; ++i) {
            table.SetStatus("Le tour de Nord");
            table.Announce(" Dix prenant !", kAnnouncementColour);
            table.SetCounterLook(1, CounterLook::Highlight);
            // ShowCounter() has no arguments and takes the counter and its value from the game, so
            // both are set first. The last pass leaves 40 + 2 = 42.
            game.CounterIndex = 2;
            game.CounterValue = 40 + i;
            table.ShowCounter();
            table.SlotChanged(i);
        }
        // Three passes add three entries to each list, even though the look set is the same every
        // time.
        const std::size_t kept = keep ? 3u : 0u;
        EXPECT_EQ(table.Statuses.size(), kept);
        EXPECT_EQ(table.Announcements.size(), kept);
        EXPECT_EQ(table.LookChanges.size(), kept);
        EXPECT_EQ(table.GainUpdates.size(), kept);
        EXPECT_EQ(table.ChangedSlots.size(), kept);
        // The state itself is kept either way.
        EXPECT_EQ(table.Looks[1], CounterLook::Highlight);
        EXPECT_EQ(table.GainCounters[2], 42);
    }
}

TEST(HeadlessTable, CountersAnswerByNumberOrByText) {
    TGameState game;
    TSettings settings;
    SilentSound sound;
    HeadlessTable table(game, settings, sound, false);
    EXPECT_TRUE(table.CounterShows(0, 0));  // a fresh table shows zeros
    table.SetCounterValue(2, 150);
    EXPECT_EQ(table.CounterText(2), "150");
    EXPECT_TRUE(table.CounterShows(2, 150));
    // 15 is the beginning of "150", so a comparison by prefix would be caught here.
    EXPECT_FALSE(table.CounterShows(2, 15));
    table.SetCounterText(2, "70");
    // The text replaces the number given before: the counter now answers to 70 and no longer to
    // 150.
    EXPECT_TRUE(table.CounterShows(2, 70));
    EXPECT_FALSE(table.CounterShows(2, 150));
    // All five at once: by number or by text, as each was given.
    table.SetCounterValue(4, 9);
    EXPECT_TRUE(table.CountersShow({0, 0, 70, 0, 9}));
    EXPECT_FALSE(table.CountersShow({0, 0, 71, 0, 9}));
    EXPECT_FALSE(table.CountersShow({0, 0, 70, 0, 8}));
    EXPECT_FALSE(table.CountersShow({1, 0, 70, 0, 9}));
    table.SetCounterText(2, "");
    // An empty text does not count as zero, and a counter number past the five (0 to 4) matches
    // nothing, not even 0.
    EXPECT_FALSE(table.CounterShows(2, 0));
    EXPECT_FALSE(table.CounterShows(7, 0));
}

}  // namespace
