// The game's flow through the sequencer, with its workers on their own threads
// and the main thread served by the test: whole games, a stop in every phase
// with each answer to the question, a save asked inside a worker's step, and
// panel rebuilds asked while a worker uses the panel.
#include <gtest/gtest.h>

#include <random>

#include "headless/GameInvariants.h"
#include "headless/HeadlessSession.h"

namespace {

using Display = HeadlessTable::Display;

// A threaded game driven through its sequencer, every invariant checked.
class ThreadedGame {
public:
    explicit ThreadedGame(std::uint32_t seed = 1, double pace = 0.0)
        : session_(HeadlessSession::Options{
              .Inline = false,
              .Pace = Pacing{pace},
              .Seed = seed,
              .TurnObserver = [this] { invariants_.AfterTurn(); },
          }) {
        Settings().ConfirmSaveOnStop = false;
        Settings().AutoPass = false;
        View().OnPhase = [this](GamePhase phase) {
            invariants_.AtPhase(phase, Sequencer());
            if (OnPhase) OnPhase(phase);
        };
    }

    HeadlessSession& Session() { return session_; }
    GameSequencer& Sequencer() { return session_.Sequencer(); }
    TGameState& Game() { return session_.Game(); }
    TSettings& Settings() { return session_.Settings(); }
    HeadlessTable& Table() { return session_.Table(); }
    HeadlessView& View() { return session_.View(); }
    const std::vector<std::string>& Failures() const { return failures_; }

    // Serves the game, playing South by the computer's rules at each of its
    // turns (unless HumanTurn handles it), until pred() holds or an invariant
    // breaks.
    bool RunUntil(const std::function<bool()>& pred,
                  std::chrono::milliseconds watchdog = std::chrono::minutes(2)) {
        return session_.RunUntil([&] {
            if (SouthWaits()) {
                if (!HumanTurn || !HumanTurn()) {
                    PlaySouthByRules(Game(), Table().Panel(), true);
                    Sequencer().Validate();
                }
            }
            return !failures_.empty() || pred();
        }, watchdog);
    }
    // South's turn is waiting for the human. Valider is shown from the worker's
    // synchronous call, so once it is visible the worker writes nothing more.
    bool SouthWaits() {
        return Game().WaitingForHuman && Table().ValidVisible && Game().PanelReady &&
               Game().CurrentSeat == kSouth;
    }
    bool AtRest() { return session_.AtRest() && !Game().StopRequested; }
    // Starts a new game and serves it to its end, the table at rest again.
    bool PlayWholeGame() {
        const int before = View().PhaseCounts[GamePhase::GameEnd];
        Sequencer().NewGame();
        return RunUntil(
            [&] { return View().PhaseCounts[GamePhase::GameEnd] > before && session_.AtRest(); });
    }

    // Posted as a click would be: it runs once the current call has returned.
    void PostStop() {
        session_.Main().Post([this] { Sequencer().Stop(); });
    }

    std::function<void(GamePhase)> OnPhase;
    // South's turn; true when it was handled.
    std::function<bool()> HumanTurn;

private:
    HeadlessSession session_;
    std::vector<std::string> failures_;
    GameInvariants invariants_{session_.Game(),
                               [this](const std::string& what) { failures_.push_back(what); }};
};

void ExpectTableReset(ThreadedGame& g) {
    for (const auto& seat : g.Game().Seats) {
        EXPECT_EQ(seat.Points, 1000);
        EXPECT_TRUE(seat.Hand.Empty());
        EXPECT_EQ(seat.MarkedHeld, 0);
    }
    for (auto pot : g.Game().Pots) EXPECT_EQ(pot, 0);
    EXPECT_EQ(g.Game().TableCard, kNoCard);
    EXPECT_FALSE(g.Game().Dealt);
    EXPECT_FALSE(g.Game().WaitingForHuman);
    EXPECT_TRUE(g.View().Commands.NewPlay);
    EXPECT_FALSE(g.View().Commands.StopPlay);
    EXPECT_FALSE(g.View().Commands.SavePlay);
    EXPECT_FALSE(g.Table().ValidVisible);
    EXPECT_FALSE(g.View().GainsVisible);
}

TEST(Sequencer, ThreadedWholeGamesGoThroughEveryPhaseToTheirEnd) {
    for (std::uint32_t seed : {3u, 4u}) {
        ThreadedGame g(seed);
        g.Settings().StakeMultiplier = 4;  // a game of a few rounds
        ASSERT_TRUE(g.PlayWholeGame()) << "seed " << seed;
        EXPECT_TRUE(g.Failures().empty()) << g.Failures().front();
        for (GamePhase phase : {GamePhase::Setup, GamePhase::TalonShow, GamePhase::PlayDelay,
                                GamePhase::Play, GamePhase::RoundEndDelay, GamePhase::RoundEnd,
                                GamePhase::GameEnd, GamePhase::Idle}) {
            EXPECT_GT(g.View().PhaseCounts[phase], 0) << PhaseName(phase);
        }
        // Idle with the stop raised until a new game; the winner has been named.
        EXPECT_TRUE(g.Game().StopRequested);
        EXPECT_FALSE(g.Game().GameOpen);
        EXPECT_EQ(g.View().ScoresShown, g.View().PhaseCounts[GamePhase::BetweenRounds] + 1);
        EXPECT_NE(std::find(g.View().LabelModes.begin(), g.View().LabelModes.end(),
                            PlayerLabelMode::Winner),
                  g.View().LabelModes.end());
        EXPECT_TRUE(g.View().Commands.NewPlay);
        EXPECT_EQ(g.View().LastTimerDelay, std::chrono::milliseconds(0));
    }
}

// Where a stop comes, as the sequencer's events and the table's calls show it.
enum class StopAt {
    Setup,
    TalonShow,
    PlayDelay,
    ComputerRun,
    HumanTurn,
    RoundEndDelay,
    RoundEndCount,
    DoublingMessage,
    BetweenRounds
};
constexpr std::array<const char*, 9> kStopAtNames = {
    "Setup",         "TalonShow",     "PlayDelay",       "ComputerRun",  "HumanTurn",
    "RoundEndDelay", "RoundEndCount", "DoublingMessage", "BetweenRounds"};

enum class Question { Off, Yes, No };

// Arms the stop of one run: on the first moment of `where` once `skips` such
// moments have gone by.
void ArmStop(ThreadedGame& g, StopAt where, int skips, bool& stopped) {
    // True when this moment is the one that stops.
    auto moment = [&g, skips, &stopped, count = 0]() mutable {
        if (stopped || count++ < skips) return false;
        stopped = true;
        g.PostStop();
        return true;
    };
    g.OnPhase = [where, moment](GamePhase phase) mutable {
        const bool hit = (where == StopAt::Setup && phase == GamePhase::Setup) ||
                         (where == StopAt::TalonShow && phase == GamePhase::TalonShow) ||
                         (where == StopAt::PlayDelay && phase == GamePhase::PlayDelay) ||
                         (where == StopAt::RoundEndDelay && phase == GamePhase::RoundEndDelay) ||
                         (where == StopAt::BetweenRounds && phase == GamePhase::BetweenRounds);
        if (hit) moment();
    };
    g.Table().HoldChargeMessages = where == StopAt::DoublingMessage;
    g.Table().OnDisplay = [&g, where, moment](Display what) mutable {
        const GamePhase phase = g.Sequencer().Phase();
        // On the window thread, during the worker's synchronous call: the state is still.
        if (where == StopAt::ComputerRun && what == Display::SlotChanged &&
            phase == GamePhase::Play && g.Game().CurrentSeat != kSouth)
            moment();
        if (where == StopAt::RoundEndCount && what == Display::Counter) moment();
        // (the charge is shown from the worker's call: its message is held on screen)
        if (where == StopAt::DoublingMessage && what == Display::Charge &&
            g.Table().PendingChargeCleared)
            moment();
    };
    g.HumanTurn = [&g, where, moment, &stopped]() mutable {
        if (where == StopAt::DoublingMessage) {
            // South puts its marked cards down unclaimed: the round end charges them.
            PlaySouthByRules(g.Game(), g.Table().Panel(), false);
            g.Sequencer().Validate();
            return true;
        }
        if (where != StopAt::HumanTurn) return false;
        if (stopped) return true;  // the stop is on its way
        // A selection in progress must vanish with the reset.
        PlaySouthByRules(g.Game(), g.Table().Panel(), true);
        if (moment()) return true;
        g.Sequencer().Validate();
        return true;
    };
}

TEST(Sequencer, AStopInEveryPhaseWithEveryAnswerComesBackToRest) {
    ThreadedGame g(20261222);
    g.View().SaveFileAnswer = "arret.CL";
    std::mt19937 rng(7);
    for (int where = 0; where < static_cast<int>(kStopAtNames.size()); ++where) {
        for (Question question : {Question::Off, Question::Yes, Question::No}) {
            const auto at = static_cast<StopAt>(where);
            SCOPED_TRACE(std::string(kStopAtNames[static_cast<std::size_t>(where)]) + " / " +
                         std::to_string(static_cast<int>(question)));
            g.Settings().ConfirmSaveOnStop = question != Question::Off;
            g.View().StopQuestionAnswer = question == Question::No ? StopAnswer::No : StopAnswer::Yes;
            const int questionsBefore = g.View().StopQuestions;
            const int savesBefore = g.Session().SavesWritten;
            bool stopped = false;
            ArmStop(g, at, std::uniform_int_distribution<int>(0, 2)(rng), stopped);
            g.Sequencer().NewGame();
            // The moment comes in the game's own course: the test waits for
            // the flow, not for the clock (the timeout is a watchdog).
            ASSERT_TRUE(g.RunUntil([&] {
                // A doubling message left on screen is cleared once the stop has
                // had its chance, so that a round without a stop goes on.
                if (g.Table().PendingChargeCleared && !stopped) g.Table().ClearChargeMessage();
                // A game that ended before its moment came: the next one brings it.
                if (!stopped && g.Session().AtRest()) g.Sequencer().NewGame();
                return stopped && g.AtRest();
            }));
            EXPECT_TRUE(g.Failures().empty()) << g.Failures().front();
            ExpectTableReset(g);
            const int asked = g.View().StopQuestions - questionsBefore;
            // The question comes only while a round is dealt; a Yes saves it.
            if (question == Question::Off) {
                EXPECT_EQ(asked, 0);
            }
            if (at != StopAt::Setup && question != Question::Off) {
                EXPECT_EQ(asked, 1);
            }
            EXPECT_EQ(g.Session().SavesWritten - savesBefore, question == Question::Yes ? asked : 0);
            g.OnPhase = nullptr;
            g.Table().OnDisplay = nullptr;
            g.HumanTurn = nullptr;
            if (HasFailure()) return;
        }
    }
}

TEST(Sequencer, AStopAnsweredYesDuringTheDoublingMessageSavesAndComesBackToRest) {
    ThreadedGame g(11);
    g.Settings().ConfirmSaveOnStop = true;
    g.View().StopQuestionAnswer = StopAnswer::Yes;
    g.Table().HoldChargeMessages = true;
    // South puts its marked cards down unclaimed: the round end charges them.
    g.HumanTurn = [&] {
        PlaySouthByRules(g.Game(), g.Table().Panel(), false);
        g.Sequencer().Validate();
        return true;
    };
    g.Sequencer().NewGame();
    g.Settings().GameFileName = "doublement.CL";
    // Rounds go by until a card is charged; its message then stays on screen.
    ASSERT_TRUE(g.RunUntil([&] { return g.Table().PendingChargeCleared != nullptr; }));
    ASSERT_EQ(g.Sequencer().Phase(), GamePhase::RoundEnd);
    ASSERT_TRUE(g.View().GainsVisible);
    g.Sequencer().Stop();
    ASSERT_TRUE(g.RunUntil([&] { return g.AtRest(); }));
    EXPECT_EQ(g.View().StopQuestions, 1);
    EXPECT_EQ(g.Session().SavesWritten, 1);
    EXPECT_EQ(g.View().SaveDialogs, 0);  // the game had its name already
    EXPECT_EQ(g.Table().PendingChargeCleared, nullptr);  // the hidden panel dropped it
    ExpectTableReset(g);
    EXPECT_TRUE(g.Failures().empty()) << g.Failures().front();
}

// A save asked while the worker is inside a step is written at its next step
// boundary, through the window thread's queue; the command itself returns at once.
TEST(Sequencer, SavesAskedDuringComputerTurnsAreWrittenAtTheNextBoundary) {
    int atOnce = 0, deferred = 0, written = 0;
    std::vector<std::string> wrong;
    HeadlessSession* saving = nullptr;
    // What the file would hold: a state between two steps, where every card
    // put down has left its hand and no point is in flight.
    auto save = [&](const std::string&) {
        const TGameState& game = saving->Game();
        ++written;
        if (TotalOf(game) != 4 * 8000) wrong.push_back("points in flight");
        for (const auto& seat : game.Seats)
            if (seat.Hand.Contains(game.TableCard)) wrong.push_back("the table card in a hand");
        return true;
    };
    HeadlessSession session(HeadlessSession::Options{
        .Inline = false,
        .Pace = Pacing{0.002},
        .Seed = 5,
        .Files = GameFiles{save, {}},
    });
    saving = &session;
    session.Settings().AutoPass = false;
    session.Settings().StartPointsChoice = 3;  // no game end during the test
    ResetSeatPoints(session.Game(), session.Settings());
    session.Table().OnDisplay = [&](Display what) {
        // Inside a worker's synchronous call: the worker is in the middle of a step.
        if (what != Display::SlotChanged || session.Sequencer().Phase() != GamePhase::Play) return;
        if (session.Sequencer().BoundaryWorkPending()) return;
        session.Sequencer().Save();
        if (session.Sequencer().BoundaryWorkPending())
            ++deferred;
        else
            ++atOnce;
    };
    session.Sequencer().NewGame();
    session.Settings().GameFileName = "pendant.CL";
    auto south = [&] {
        if (session.Game().WaitingForHuman && session.Table().ValidVisible &&
            session.Game().PanelReady && session.Game().CurrentSeat == kSouth) {
            PlaySouthByRules(session.Game(), session.Table().Panel(), true);
            session.Sequencer().Validate();
        }
    };
    ASSERT_TRUE(session.RunUntil([&] {
        south();
        return deferred >= 20 && !session.Sequencer().BoundaryWorkPending();
    }));
    EXPECT_EQ(written, atOnce + deferred);
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    session.Settings().ConfirmSaveOnStop = false;
    session.Sequencer().Stop();
    ASSERT_TRUE(session.RunUntil([&] {
        south();
        return session.AtRest();
    }));
}

// What a load may bring: a file that leaves every hand empty with no deal to come (the game
// at rest written under a missing name) would start a round without cards, so the table
// stays at rest as after a refused file; cards in the hands, or a deal still to come, start
// the round.
TEST(Sequencer, ALoadStartsNoRoundWithoutCards) {
    // The position of a real deal, at South's first turn.
    ThreadedGame dealt(8);
    bool reached = false;
    dealt.HumanTurn = [&] { return reached = true; };
    dealt.Sequencer().NewGame();
    ASSERT_TRUE(dealt.RunUntil([&] { return reached; }));
    const TGameState position = dealt.Game();
    dealt.Sequencer().Stop();
    ASSERT_TRUE(dealt.RunUntil([&] { return dealt.AtRest(); }));

    enum class Brings { Nothing, DealToCome, Cards };
    struct Case {
        const char* name;
        Brings brings;
        bool starts;
    };
    for (const Case& c :
         {Case{"nothing", Brings::Nothing, false}, Case{"a deal to come", Brings::DealToCome, true},
          Case{"the hands of a round", Brings::Cards, true}}) {
        SCOPED_TRACE(c.name);
        HeadlessSession* loading = nullptr;
        const auto load = [&](const std::string&) {
            TGameState& game = loading->Game();
            if (c.brings == Brings::DealToCome) game.SetupPending = true;
            if (c.brings == Brings::Cards) {
                game.Seats = position.Seats;
                game.Talon = position.Talon;
                game.CurrentSeat = position.CurrentSeat;
                game.Dealer = position.Dealer;
                game.FreeStart = position.FreeStart;
                game.TableCard = position.TableCard;
                game.ExpectedRank = position.ExpectedRank;
                game.LastPlayer = position.LastPlayer;
                game.Pots = position.Pots;
            }
            return true;
        };
        HeadlessSession session(HeadlessSession::Options{.Files = GameFiles{{}, load}});
        loading = &session;
        session.Settings().ConfirmSaveOnStop = false;
        session.Sequencer().LoadGame("partie.CL");
        if (!c.starts) {
            EXPECT_EQ(session.Sequencer().Phase(), GamePhase::Idle);
            EXPECT_TRUE(session.AtRest());
            EXPECT_FALSE(session.Game().GameOpen);
            EXPECT_TRUE(session.View().Commands.NewPlay);
            EXPECT_TRUE(session.View().Commands.LoadPlay);
            EXPECT_FALSE(session.View().Commands.StopPlay);
            continue;
        }
        EXPECT_EQ(session.Sequencer().Phase(), GamePhase::Setup);
        ASSERT_TRUE(
            session.RunUntil([&] { return session.Sequencer().Phase() != GamePhase::Setup; }));
        for (const auto& seat : session.Game().Seats) EXPECT_FALSE(seat.Hand.Empty());
        session.Sequencer().Stop();
        ASSERT_TRUE(session.RunUntil([&] { return session.AtRest(); }));
    }
}

// A new screen width asks for the panel to be rebuilt; during a computer's run
// and during the round end's count it waits for the worker's end, so no card
// put down or counted stays in a hand.
TEST(Sequencer, PanelRebuildsAskedWhileAWorkerUsesThePanelLoseNoCard) {
    ThreadedGame g(9);
    g.Settings().StakeMultiplier = 4;
    int asked = 0;
    g.Table().OnDisplay = [&](Display what) {
        const GamePhase phase = g.Sequencer().Phase();
        const bool computerRun = what == Display::SlotChanged && phase == GamePhase::Play &&
                                 g.Game().CurrentSeat != kSouth;
        const bool count = what == Display::Counter && phase == GamePhase::RoundEnd;
        if (!computerRun && !count) return;
        ++asked;
        g.Sequencer().RebuildPanelWhenFree();
    };
    for (int game = 0; game < 3; ++game) {
        ASSERT_TRUE(g.PlayWholeGame());
        ASSERT_TRUE(g.Failures().empty()) << g.Failures().front();
    }
    EXPECT_GT(asked, 100);
    EXPECT_TRUE(g.Failures().empty()) << g.Failures().front();
}

// "Voir le jeu des adversaires" changed in the middle of a computer's run: the
// run takes off exactly the cards it put down.
TEST(Sequencer, TheOpponentsCardsSettingChangedDuringARunLosesNoCard) {
    ThreadedGame g(13);
    g.Settings().StakeMultiplier = 4;
    int flips = 0;
    g.Table().OnDisplay = [&](Display what) {
        if (what != Display::SlotChanged || g.Sequencer().Phase() != GamePhase::Play ||
            g.Game().CurrentSeat == kSouth)
            return;
        // As the settings dialog's Ok does, on the window thread.
        g.Settings().ShowOpponentCards = !g.Settings().ShowOpponentCards;
        ++flips;
    };
    for (int game = 0; game < 3; ++game) {
        ASSERT_TRUE(g.PlayWholeGame());
        ASSERT_TRUE(g.Failures().empty()) << g.Failures().front();
    }
    EXPECT_GT(flips, 20);
}

// Clicks on the panel while a computer seat plays change nothing, and read
// nothing the worker is writing (the sanitizer tree checks the second part).
TEST(Sequencer, ClicksOutsideTheHumansTurnChangeNothing) {
    ThreadedGame g(17, 0.001);
    g.Settings().StakeMultiplier = 4;
    int clicks = 0;
    g.Sequencer().NewGame();
    ASSERT_TRUE(g.RunUntil([&] {
        if (g.Sequencer().Phase() == GamePhase::Play && !g.Game().WaitingForHuman) {
            for (int slot = 0; slot < kHandSlots; ++slot)
                g.Table().Panel().CardMouseDown(slot, true, (slot % 2) == 0);
            ++clicks;
        }
        return g.View().PhaseCounts[GamePhase::GameEnd] > 0 && g.Session().AtRest();
    }));
    EXPECT_TRUE(g.Failures().empty()) << g.Failures().front();
    EXPECT_GT(clicks, 10);
}

// "Conseil" is enabled exactly while South's turn waits; a whole game played
// with the hint alone goes through every rule of the game's invariants.
TEST(Sequencer, AWholeGamePlayedWithTheHintAloneAndTheHintOnlyOnSouthsTurn) {
    ThreadedGame g(23, 0.001);
    int hinted = 0;
    std::vector<std::string> wrong;
    g.HumanTurn = [&] {
        if (!g.View().Commands.Hint) wrong.push_back("disabled on South's turn");
        g.Sequencer().Hint();
        hinted += g.Table().Panel().NoCardSelected() ? 0 : 1;
        g.Sequencer().Validate();
        if (g.View().Commands.Hint) wrong.push_back("still enabled after Valider");
        return true;
    };
    g.Sequencer().NewGame();
    ASSERT_TRUE(g.RunUntil([&] {
        if (g.View().Commands.Hint && !g.Game().WaitingForHuman)
            wrong.push_back(std::string("enabled in ") + PhaseName(g.Sequencer().Phase()));
        return g.View().PhaseCounts[GamePhase::GameEnd] > 0 && g.Session().AtRest();
    }));
    EXPECT_TRUE(g.Failures().empty()) << g.Failures().front();
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_GT(hinted, 5);
    EXPECT_FALSE(g.View().Commands.Hint);
}

// The game's end names the winner with the scores; the status bar says the
// same points, also when the last round's payments were cancelled (a paying
// seat would have fallen to nothing, the winner keeps its credit).
TEST(Sequencer, AtTheGameEndTheStatusBarShowsTheFinalPoints) {
    int cancelled = 0;
    for (std::uint32_t seed = 1; seed <= 30 && cancelled < 2; ++seed) {
        ThreadedGame g(seed);
        g.Settings().StakeMultiplier = 4;
        std::array<std::int32_t, kSeatCount> final{}, shown{};
        g.OnPhase = [&](GamePhase phase) {
            if (phase != GamePhase::GameEnd) return;
            for (Seat s = 0; s < kSeatCount; ++s) final[s] = g.Game().Seats[s].Points;
            shown = g.Table().ShownPoints;
            if (g.Sequencer().LastPaymentsCancelled()) ++cancelled;
        };
        ASSERT_TRUE(g.PlayWholeGame());
        EXPECT_EQ(shown, final) << "seed " << seed;
    }
    EXPECT_GT(cancelled, 0);  // the case that used to leave the status bar behind
}

TEST(Sequencer, SettingsClosedWithOkBetweenGamesGiveEverySeatTheNewStartingAmount) {
    struct Case {
        bool Ok, NewGame, GameOpen;
        std::int32_t Expected;
    };
    for (const Case& c : {Case{true, true, false, 8000}, Case{true, false, true, 1234},
                          Case{true, true, true, 1234}, Case{false, true, false, 1234}}) {
        ThreadedGame g;
        g.Settings().StartPointsChoice = 3;
        g.Game().NewGame = c.NewGame;
        g.Game().GameOpen = c.GameOpen;
        for (auto& seat : g.Game().Seats) seat.Points = 1234;
        const int shown = g.Table().SeatPointsShown;
        g.Sequencer().SettingsClosed(c.Ok);
        for (const auto& seat : g.Game().Seats) EXPECT_EQ(seat.Points, c.Expected) << c.Ok;
        EXPECT_EQ(g.View().SettingsApplied, c.Ok ? 1 : 0);
        // The status bar follows whenever a new game is to come.
        EXPECT_EQ(g.Table().SeatPointsShown - shown, c.NewGame ? 1 : 0);
    }
}

TEST(Sequencer, CommandsFollowTheSpecifiedTableOfPhases) {
    // Item order: new, load, stop, save, save as, quit, talon viewer.
    auto row = [](const CommandStates& c) {
        std::string s;
        for (bool on : {c.NewPlay, c.LoadPlay, c.StopPlay, c.SavePlay, c.SaveAs, c.Quit,
                        c.VisuTalon, c.SystemClose, c.SystemSuspend})
            s += on ? '1' : '0';
        return s;
    };
    const std::map<GamePhase, std::string> expected = {
        {GamePhase::Setup, "001000001"},   {GamePhase::TalonShow, "001000101"},
        {GamePhase::PlayDelay, "001000101"}, {GamePhase::Play, "001110101"},
        {GamePhase::RoundEndDelay, "001110001"}, {GamePhase::RoundEnd, "001000001"},
        {GamePhase::Idle, "110001010"}};
    ThreadedGame g(21);
    EXPECT_EQ(row(g.View().Commands), expected.at(GamePhase::Idle));
    std::vector<std::string> wrong;
    g.OnPhase = [&](GamePhase phase) {
        const auto it = expected.find(phase);
        if (it != expected.end() && row(g.View().Commands) != it->second)
            wrong.push_back(std::string(PhaseName(phase)) + " " + row(g.View().Commands));
    };
    g.Settings().StakeMultiplier = 4;
    ASSERT_TRUE(g.PlayWholeGame());
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_EQ(row(g.View().Commands), expected.at(GamePhase::Idle));
}

}  // namespace
