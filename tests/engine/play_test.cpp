/*
 * Checks single turns and short runs of turns of a card game by driving the play worker on the
 * test's own thread, then comparing hands, pots, points, texts and counter looks with worked
 * positions. PlayFixture gives each seat a harmless hand, a test replaces the hands it cares
 * about, and Play runs the worker up to a turn limit or the end of the round. Changes to the game
 * or the settings must therefore come before Play. The last group checks South's hint against what
 * the worker puts down for West from the same position.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Play_Thread.h"
#include "engine/RoundEnd.h"
#include "support/TableFixture.h"

namespace {

// North is the last player and there is no free start, so a seat without the expected rank passes
// unless a test changes this. Give replaces the whole hand: the exact Holds checks would fail if
// these starting cards were still there.
struct PlayFixture : TableFixture {
    PlayFixture() {
        // Cards nobody plays in these turns, so that no seat empties by accident.
        Give(kWest, {Hearts(kKing - 1)});
        Give(kNorth, {Hearts(kTwo)});
        Give(kEast, {Hearts(kThree)});
        Give(kSouth, {Spades(kTwo)});
        game.LastPlayer = kNorth;
        game.FreeStart = false;
    }

    // Runs the play worker inline, as the window would start it, until `turns`
    // turns are over or the round ends. South plays by the computer's rules
    // unless `human` says otherwise.
    void Play(Seat first, int turns, const std::function<void()>& human = {}) {
        game.CurrentSeat = first;
        table.ShowPots();
        table.Seats().ShowCardPanel();
        table.ShowCurrentSeat();
        BeforePlay(game);
        TPlayThread worker(Context(), Panel());
        int done = 0;
        // The observer counts finished turns and raises the stop flag at the limit. A round that
        // ends sooner leaves the flag down, which lets a test tell the two endings apart. With a
        // limit of 1 the next seat is already named when the worker stops.
        worker.SetTurnObserver([&] {
            if (++done == turns) game.StopRequested = true;
        });
        // Inline there is no second thread to press the button, so this callback takes South's
        // turn and then wakes the worker itself. ResumeHuman comes last because it validates
        // whatever is selected at that moment; a `human` that selects nothing therefore validates
        // an empty selection.
        worker.SetInlineSuspension([&] {
            if (human) {
                human();
            } else {
                PlaySouthByRules(game, Panel());
            }
            worker.ResumeHuman();
        });
        worker.RunHere();
        // The counter and the worker are local to Play, so what the tests read afterwards is kept
        // in the fixture.
        turnsPlayed = done;
        validShown = table.ValidShown;
        passed = worker.Passed();
    }

    // Compares the complete hand, so a card too many fails just as a missing one does.
    bool Holds(Seat seat, std::vector<CardNo> cards) {
        CardSet set;
        for (CardNo c : cards) set.Add(c);
        return game.Seats[seat].Hand == set;
    }
    // Searches the whole history, for texts that a later turn has already replaced.
    bool SaidStatus(const std::string& text) {
        return std::find(table.Statuses.begin(), table.Statuses.end(), text) !=
               table.Statuses.end();
    }

    int turnsPlayed = 0;
    int validShown = 0;
    bool passed = false;
};

// South's name carries a trailing blank, which is why its sentences expect two spaces after Sud.
TEST(PlayStatus, Texts) {
    EXPECT_EQ(PlayStatusText(PlayStatus::SeatName, "Nord"), "Nord");
    EXPECT_EQ(PlayStatusText(PlayStatus::Turn, "Est"), "Le tour de Est");
    EXPECT_EQ(PlayStatusText(PlayStatus::WinsRound, "Sud "), "Sud  remporte la manche!");
    EXPECT_EQ(PlayStatusText(PlayStatus::FreeSelection, "Ouest"), "Selection libre pour Ouest");
    EXPECT_EQ(PlayStatusText(PlayStatus::CannotPlay, "Sud "), "Sud  ne peut pas jouer");
}

// `pots` holds the five compartments by index. An empty list leaves all five at 0, so only the
// runs in the hand can decide.
struct OpeningCase {
    const char* name;
    std::vector<CardNo> hand;
    std::array<std::int32_t, 5> pots;
    int want;
};

class Opening : public ::testing::TestWithParam<OpeningCase> {};

// The hand goes through BuildHandList first because ChooseOpeningRank reads that list's cards and
// ranks, not a CardSet.
TEST_P(Opening, ChoosesTheRank) {
    const OpeningCase& c = GetParam();
    CardSet hand;
    for (CardNo card : c.hand) hand.Add(card);
    const HandList list = BuildHandList(hand);
    EXPECT_EQ(ChooseOpeningRank(list.Cards, list.Ranks, c.pots), c.want);
}

// With filled pots, a run leading to a marked card comes first, even against a longer one: 5-6-7
// of diamonds beats 9-10-J-Q. The chain goes back through adjacent ranks only, so five and seven
// without a six open at the seven. Between two marked cards the fuller pot decides, 120 for the
// queen of spades against 40 for the ten of diamonds. At 50 each the lower pot index wins, and the
// opening is the nine that leads to the ten.
INSTANTIATE_TEST_SUITE_P(
    Cases, Opening,
    ::testing::Values(
        OpeningCase{"BestScoringRun", {Clubs(kTwo), Hearts(kThree), Spades(kEight)}, {}, kEight},
        OpeningCase{"TieGoesToTheLowerRank", {Clubs(kAce), Hearts(kTwo), Spades(kThree)}, {}, kAce},
        OpeningCase{"RunCountsOneCardPerRank",
                    {Clubs(kFour), Hearts(kFour), Spades(kFive), Clubs(kNine)},
                    {},
                    kFour},
        OpeningCase{"MarkedChainBeatsABetterRun",
                    {Clubs(kFive), Spades(kSix), Diamonds(kSeven), Clubs(kNine), Hearts(kTen),
                     Hearts(kJack), Hearts(kQueen)},
                    {10, 20, 30, 40, 50},
                    kFive},
        OpeningCase{
            "ChainStopsAtAGap", {Clubs(kFive), Diamonds(kSeven)}, {10, 20, 30, 40, 50}, kSeven},
        OpeningCase{"RicherCompartmentWins",
                    {Clubs(kNine), Diamonds(kTen), Spades(kQueen)},
                    {40, 0, 120, 0, 0},
                    kQueen},
        OpeningCase{"EqualCompartmentsGoToTheFirstPot",
                    {Clubs(kNine), Diamonds(kTen), Spades(kQueen)},
                    {50, 0, 50, 0, 0},
                    kNine}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is ShowOpponentCards: every turn here must come out the same with the computer's
// cards face up and face down.
class ComputerTurn : public ::testing::TestWithParam<bool> {};

// West puts down 4, 5 and 6 and has no seven, so ExpectedRank stays at seven for North. Of the two
// fives the hearts one goes, being later in the hand, and the five of clubs is kept.
TEST_P(ComputerTurn, PutsDownTheLaterFiveAndStopsAtTheGap) {
    PlayFixture f;
    f.settings.ShowOpponentCards = GetParam();
    f.Give(kWest, {Clubs(kFour), Clubs(kFive), Hearts(kFive), Spades(kSix), Clubs(kTen)});
    f.game.ExpectedRank = kFour;
    f.Play(kWest, 1);
    EXPECT_TRUE(f.Holds(kWest, {Clubs(kFive), Clubs(kTen)}));
    EXPECT_EQ(f.game.ExpectedRank, kSeven);
    EXPECT_EQ(f.game.CurrentSeat, kNorth);
    EXPECT_EQ(f.game.TableCard, Spades(kSix));
    EXPECT_EQ(f.game.LastPlayer, kWest);
    EXPECT_EQ(f.table.Statuses.back(), "Le tour de Nord");
    EXPECT_EQ(f.table.Announcements.back(), " sans Sept");
    EXPECT_FALSE(f.table.ValidVisible);
}

// The opening at five leads through the six to the marked seven of diamonds. That card claims pot
// 4, so West goes from 850 to 900, the pot drops to 0 and no marked card is held any more. The run
// then stops for want of an eight.
TEST_P(ComputerTurn, FreeStartRunsUpToTheSevenOfDiamondsAndWinsItsCompartment) {
    PlayFixture f;
    f.settings.ShowOpponentCards = GetParam();
    f.Give(kWest, {Clubs(kFive), Spades(kSix), Diamonds(kSeven), Clubs(kNine), Hearts(kTen),
                   Hearts(kJack), Hearts(kQueen)});
    f.game.Pots = {10, 20, 30, 40, 50};
    f.game.Seats[kWest].Points = 850;
    f.game.FreeStart = true;
    f.Play(kWest, 1);
    EXPECT_TRUE(f.SaidStatus("Selection libre pour Ouest"));
    EXPECT_TRUE(f.Holds(kWest, {Clubs(kNine), Hearts(kTen), Hearts(kJack), Hearts(kQueen)}));
    EXPECT_EQ(f.game.Seats[kWest].Points, 900);
    EXPECT_EQ(f.game.Pots[4], 0);
    EXPECT_EQ(f.game.Seats[kWest].MarkedHeld, 0);
    EXPECT_EQ(f.game.ExpectedRank, kEight);
    EXPECT_FALSE(f.game.FreeStart);
    EXPECT_EQ(f.table.Announcements.front(), " Sept prenant !");
    // The emptied compartment's counter flashes, then shows 0 in the after-change look.
    EXPECT_EQ(f.table.Counters[4], "0");
    EXPECT_EQ(f.table.Looks[4], CounterLook::AfterChange);
    // Counters and Looks keep only the final state, so the flash has to be found in the history,
    // with AfterChange as the very next change of look.
    const auto& changes = f.table.LookChanges;
    const auto at =
        std::find(changes.begin(), changes.end(), std::make_pair(4, CounterLook::Highlight));
    ASSERT_NE(at, changes.end());
    EXPECT_EQ(*(at + 1), std::make_pair(4, CounterLook::AfterChange));
    const auto sounds = f.sound.Played();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(),
                        std::make_pair(std::int16_t{3}, PlayMode::PlayWait)),
              sounds.end());
}

// Jack, queen and king close the run, and the worker gives West a new opening inside the same
// turn, which is why a limit of one turn is enough. The eight beats the run of two and three, 8
// against 2 + 3 = 5, and North has to follow with a nine.
TEST_P(ComputerTurn, AKingClosesTheRunAndTheSameSeatOpensAgain) {
    PlayFixture f;
    f.settings.ShowOpponentCards = GetParam();
    f.Give(kWest, {Diamonds(kJack), Hearts(kQueen), Clubs(kKing), Clubs(kTwo), Diamonds(kThree),
                   Spades(kEight)});
    f.game.ExpectedRank = kJack;
    f.Play(kWest, 1);
    EXPECT_TRUE(f.SaidStatus("Selection libre pour Ouest"));
    EXPECT_TRUE(f.Holds(kWest, {Clubs(kTwo), Diamonds(kThree)}));  // the eight scored more
    EXPECT_EQ(f.game.ExpectedRank, kNine);
    EXPECT_EQ(f.game.CurrentSeat, kNorth);
    EXPECT_EQ(f.table.Announcements.front(), " ");  // nothing follows a king
}

INSTANTIATE_TEST_SUITE_P(FaceUpAndDown, ComputerTurn, ::testing::Bool());

// North, East and South hold no seven and pass. When the turn is back at West, the last player,
// nobody has played since, so West opens freely: nine and ten, 19 together, go before the lone
// five.
TEST(PlayTurns, EverySeatPassesUntilTheLastPlayerOpensFreely) {
    PlayFixture f;
    f.settings.AutoPass = true;
    f.Give(kWest, {Clubs(kNine), Clubs(kTen), Hearts(kFive)});
    f.game.LastPlayer = kWest;
    f.game.ExpectedRank = kSeven;  // no seven anywhere
    f.Play(kNorth, 4);
    // North's own turn text is not in the list, which begins with the change to East.
    EXPECT_EQ(f.table.Statuses,
              (std::vector<std::string>{"Le tour de Est", "Le tour de Sud ",
                                        "Sud  ne peut pas jouer", "Le tour de Ouest",
                                        "Selection libre pour Ouest", "Le tour de Nord"}));
    // Three seats pass but "sans Sept" appears only twice; the automatic pass leaves the status
    // text above as well.
    EXPECT_EQ(f.table.Announcements,
              (std::vector<std::string>{" sans Sept", " sans Sept", " Dix sans Valet"}));
    EXPECT_EQ(f.validShown, 0);  // the automatic pass needs no click
    EXPECT_TRUE(f.Holds(kWest, {Hearts(kFive)}));
    EXPECT_EQ(f.game.LastPlayer, kWest);
}

// No free start, no last player and no seven in any hand: after one pass of every seat
// the next one opens freely. Without that the seats would pass for ever; the turn limit
// given to Play is the watchdog.
class NobodyToPlay : public ::testing::TestWithParam<bool> {};

// Turns 1 to 4 are passes. On turn 5 North opens with the two, follows with the three and has no
// card left, so the round ends long before the limit of 40. With AutoPass off, South's pass goes
// through the human callback, and the count must still be 5.
TEST_P(NobodyToPlay, AfterFourPassesTheNextSeatOpensFreely) {
    PlayFixture f;
    f.settings.AutoPass = GetParam();
    f.Give(kNorth, {Hearts(kTwo), Hearts(kThree)});
    f.Give(kEast, {Clubs(kFour)});
    f.game.LastPlayer = kNoSeat;
    f.game.ExpectedRank = kSeven;
    f.Play(kNorth, 40);
    EXPECT_TRUE(f.game.RoundOver);
    EXPECT_EQ(f.turnsPlayed, 5);  // North, East, South and West pass, then North opens
    EXPECT_EQ(f.game.RoundWinner, kNorth);
    EXPECT_TRUE(f.SaidStatus("Selection libre pour Nord"));
    EXPECT_EQ(f.game.LastPlayer, kNorth);
    EXPECT_TRUE(f.game.Seats[kNorth].Hand.Empty());
    EXPECT_EQ(f.game.TableCard, Hearts(kThree));
}

INSTANTIATE_TEST_SUITE_P(AutoPassOnAndOff, NobodyToPlay, ::testing::Bool());

// The callback selects nothing, so the ResumeHuman that follows it makes South pass, and
// LastPlayer keeps the North set by the fixture. The checks inside the callback run while the
// worker waits; the button and the waiting flag must be down again once Play returns.
TEST(PlayTurns, WithoutAutoPassTheHumanValidatesAnEmptySelection) {
    PlayFixture f;
    f.settings.AutoPass = false;
    f.game.ExpectedRank = kSeven;
    f.game.AnnouncementChained = true;
    int asked = 0;
    f.Play(kSouth, 1, [&] {
        ++asked;
        EXPECT_TRUE(f.table.ValidVisible);
        EXPECT_TRUE(f.game.WaitingForHuman);
        EXPECT_TRUE(f.game.PanelReady);
    });
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(f.passed);
    EXPECT_FALSE(f.game.WaitingForHuman);
    EXPECT_FALSE(f.table.ValidVisible);
    EXPECT_EQ(f.table.Announcements, std::vector<std::string>{" sans Sept"});  // chain cleared
    EXPECT_EQ(f.game.CurrentSeat, kWest);
    EXPECT_EQ(f.game.LastPlayer, kNorth);
    EXPECT_EQ(f.table.Statuses.back(), "Le tour de Ouest");
}

// The six is East's last card and ends the round in turn 1. StopRequested has to stay down: a
// raised flag would mean that the turn limit had stopped the worker, not the win.
TEST(PlayTurns, AHandThatEmptiesInTheMiddleOfARunWinsAtOnce) {
    PlayFixture f;
    f.Give(kEast, {Clubs(kFour), Clubs(kFive), Clubs(kSix)});
    f.game.ExpectedRank = kFour;
    f.Play(kEast, 10);
    EXPECT_EQ(f.turnsPlayed, 1);  // the round ended by itself
    EXPECT_TRUE(f.game.RoundOver);
    EXPECT_EQ(f.game.RoundWinner, kEast);
    EXPECT_TRUE(f.game.Seats[kEast].Hand.Empty());
    EXPECT_EQ(f.table.Statuses.back(), "Est remporte la manche!");
    EXPECT_TRUE(f.table.Announcements.empty());  // no stop announcement for an empty hand
    EXPECT_FALSE(f.game.StopRequested);
}

// The five and six lead to the seven of diamonds, whose claim moves the 50 in pot 4 to South's
// 850. The two of hearts stays behind so that the hand does not empty and end the round.
TEST(PlayTurns, TheHumanClaimsAMarkedCardWithTheRightButton) {
    PlayFixture f;
    f.Give(kSouth, {Clubs(kFive), Clubs(kSix), Diamonds(kSeven), Hearts(kTwo)});
    f.game.Pots = {10, 20, 30, 40, 50};
    f.game.Seats[kSouth].Points = 850;
    f.game.ExpectedRank = kFive;
    f.Play(kSouth, 1);
    EXPECT_FALSE(f.passed);
    EXPECT_TRUE(f.Holds(kSouth, {Hearts(kTwo)}));
    EXPECT_EQ(f.game.Seats[kSouth].Points, 900);
    EXPECT_EQ(f.game.TableCard, Diamonds(kSeven));
    EXPECT_EQ(f.game.LastPlayer, kSouth);
    EXPECT_TRUE(f.game.LastPlayerKnown);
    EXPECT_EQ(f.table.Compass, kSouth);
    EXPECT_EQ(f.game.CurrentSeat, kWest);
    EXPECT_EQ(f.validShown, 1);
}

// For the human a king brings a second turn, not a second run in the same turn, hence the limit of
// 2 and the button shown twice. Three and four make 7 against 1 for the ace. HumanKingPlayed must
// not survive into West's turn.
TEST(PlayTurns, AfterAKingTheHumanOpensAgainFreely) {
    PlayFixture f;
    f.Give(kSouth, {Hearts(kJack), Hearts(kQueen), Clubs(kKing), Clubs(kThree), Clubs(kFour),
                    Spades(kAce)});
    f.game.ExpectedRank = kJack;
    f.Play(kSouth, 2);
    EXPECT_EQ(f.validShown, 2);
    EXPECT_TRUE(f.SaidStatus("Selection libre pour Sud "));
    EXPECT_TRUE(f.Holds(kSouth, {Spades(kAce)}));  // three and four outscore the lone ace
    EXPECT_EQ(f.game.ExpectedRank, kFive);
    EXPECT_EQ(f.game.CurrentSeat, kWest);
    EXPECT_FALSE(f.game.HumanKingPlayed);
}

// The same ending as for a computer seat, but reached by validating a selection that holds South's
// last two cards.
TEST(PlayTurns, TheHumanEmptyingTheHandWinsTheRound) {
    PlayFixture f;
    f.Give(kSouth, {Clubs(kFive), Clubs(kSix)});
    f.game.ExpectedRank = kFive;
    f.Play(kSouth, 10);
    EXPECT_EQ(f.game.RoundWinner, kSouth);
    EXPECT_TRUE(f.game.RoundOver);
    EXPECT_EQ(f.table.Statuses.back(), "Sud  remporte la manche!");
}

// Both cards are selected when the stop is raised, and Play still calls ResumeHuman after the
// callback. The woken worker has to heed the stop before it validates: otherwise five and six
// would leave the hand and South would win the round.
TEST(PlayTurns, AStopWhileWaitingForTheHumanSkipsTheValidation) {
    PlayFixture f;
    f.Give(kSouth, {Clubs(kFive), Clubs(kSix)});
    f.game.ExpectedRank = kFive;
    f.Play(kSouth, 10, [&] {
        PlaySouthByRules(f.game, f.Panel());
        f.game.StopRequested = true;
    });
    EXPECT_TRUE(f.game.Seats[kSouth].Hand.Contains(Clubs(kFive)));
    EXPECT_FALSE(f.game.RoundOver);
    EXPECT_FALSE(f.table.ValidVisible);
}

// ---- The hint ----------------------------------------------------------------------------

struct HintCase {
    const char* name;
    std::vector<CardNo> hand;
    // A free start overrides this rank: one case expects a two, holds a two and still selects the
    // eight.
    int expected;
    bool freeStart;
    std::array<std::int32_t, 5> pots;
    std::vector<CardNo> clickedBefore;  // a selection the hint replaces
    std::vector<CardNo> want;
    // Bit k stands for Pots[k]: 1 << 4 is the seven of diamonds, 0b11 the ten of diamonds with the
    // jack of clubs.
    MarkedSet wantClaimed;
    bool kingCloses;  // the computer then opens again in the same turn
};

class Hint : public ::testing::TestWithParam<HintCase> {};

// Sorting lets the tests compare which cards were picked, whatever the order. The argument is a
// copy, so the caller's list keeps its own order.
std::vector<CardNo> Sorted(std::vector<CardNo> cards) {
    std::sort(cards.begin(), cards.end());
    return cards;
}

// Each position is played twice, by SelectAsComputer for South and by the worker for West.
// Comparing the two directly catches a change of rules made on one side only.
TEST_P(Hint, SelectsForSouthWhatAComputerSeatPutsDown) {
    const HintCase& c = GetParam();
    PlayFixture south;
    south.game.Pots = c.pots;
    south.SouthTurn(c.hand, c.expected, c.freeStart);
    // These clicks must not survive the hint: the two of clubs clicked here is missing from the
    // wanted selection.
    for (CardNo card : c.clickedBefore) south.Left(card);
    const int selected = south.Panel().SelectAsComputer();
    EXPECT_EQ(selected, static_cast<int>(c.want.size()));
    EXPECT_EQ(Sorted(south.Selected()), Sorted(c.want));
    EXPECT_EQ(south.game.PlayedMarked, c.wantClaimed);

    // After a king the worker opens again in the same turn, so West would also put down the eight
    // and no longer match South's J-Q-K.
    if (c.kingCloses) return;
    // The same position in West's seat, played by the worker.
    PlayFixture west;
    west.Give(kWest, c.hand);
    west.game.Pots = c.pots;
    west.game.ExpectedRank = static_cast<std::int16_t>(c.expected);
    west.game.FreeStart = c.freeStart;
    west.Play(kWest, 1);
    // TableCard keeps only the last card, so the full run is worked out from what has left West's
    // hand.
    std::vector<CardNo> putDown;
    for (CardNo card : c.hand)
        if (!west.game.Seats[kWest].Hand.Contains(card)) putDown.push_back(card);
    EXPECT_EQ(Sorted(putDown), Sorted(south.Selected()));
}

// Each position played by West leaves it at least one card, so no round ends during the
// comparison. Where South cannot continue, West passes and both lists are empty.
INSTANTIATE_TEST_SUITE_P(
    Positions, Hint,
    ::testing::Values(
        HintCase{"ContinuesToTheGapWithTheLaterFive",
                 {Clubs(kFour), Clubs(kFive), Hearts(kFive), Spades(kSix), Clubs(kTen)},
                 kFour, false, {}, {},
                 {Clubs(kFour), Hearts(kFive), Spades(kSix)}, 0, false},
        HintCase{"FreeStartRunsUpToTheSevenOfDiamondsAndClaimsIt",
                 {Clubs(kFive), Spades(kSix), Diamonds(kSeven), Clubs(kNine), Hearts(kTen),
                  Hearts(kJack), Hearts(kQueen)},
                 kTwo, true, {10, 20, 30, 40, 50}, {},
                 {Clubs(kFive), Spades(kSix), Diamonds(kSeven)}, 1 << 4, false},
        HintCase{"FreeStartWithoutAMarkedCardTakesTheBestRun",
                 {Clubs(kTwo), Hearts(kThree), Spades(kEight)},
                 kTwo, true, {}, {}, {Spades(kEight)}, 0, false},
        HintCase{"TwoCompartmentsClaimedInOneRun",
                 {Clubs(kNine), Diamonds(kTen), Clubs(kJack), Hearts(kTwo)},
                 kNine, false, {10, 20, 30, 40, 50}, {},
                 {Clubs(kNine), Diamonds(kTen), Clubs(kJack)}, 0b11, false},
        HintCase{"NothingWhenSouthCannotContinue",
                 {Clubs(kTwo), Hearts(kNine)}, kFive, false, {}, {}, {}, 0, false},
        HintCase{"ASelectionAlreadyMadeIsReplaced",
                 {Clubs(kTwo), Clubs(kThree), Spades(kEight)},
                 kAce, true, {}, {Clubs(kTwo)}, {Spades(kEight)}, 0, false},
        HintCase{"AKingClosesTheRun",
                 {Diamonds(kJack), Hearts(kQueen), Clubs(kKing), Clubs(kTwo), Diamonds(kThree),
                  Spades(kEight)},
                 kJack, false, {}, {},
                 {Diamonds(kJack), Hearts(kQueen), Clubs(kKing)}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
