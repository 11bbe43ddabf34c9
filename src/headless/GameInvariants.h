#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/GameSequencer.h"
#include "engine/StateRules.h"  // TotalOf, MarkedIn

// What a game must keep true, checked as the sequencer passes its phases and
// after every turn of the play worker: the 52 cards each in exactly one place
// (a hand, the talon, the cards put down), the card on the table in no hand,
// points plus compartments unchanged by a turn and by the stakes (but for the
// winner's credit when the payments are cancelled), ExpectedRank in 0-12, no
// compartment left claimed but unpaid, marked cards on record where they are
// held, a bounded number of turns per round. A broken invariant goes to the
// failure sink with what broke.
//
// AtPhase runs on the window thread, AfterTurn on the play worker's; the two
// never overlap (the worker runs between Play and RoundEndDelay).
class GameInvariants {
public:
    using FailureSink = std::function<void(const std::string&)>;
    static constexpr int kMaxTurnsPerRound = 5000;

    GameInvariants(const TGameState& game, FailureSink fail);

    void AtPhase(GamePhase phase, const GameSequencer& sequencer);
    void AfterTurn();

    // A round was settled (BetweenRounds or GameEnd reached).
    int RoundsChecked() const { return roundsChecked_; }
    int TurnsThisRound() const { return turnsThisRound_; }
    long Turns() const { return turns_; }
    long CancelledSettlements() const { return cancelled_; }

private:
    void StartTrackingCards();
    // The checks after a turn: all at once, taking the turn in when they hold (true); one by one,
    // reporting the first that fails.
    bool TurnHolds();
    void CheckTurn();
    void CheckCards(const char* when);
    void CheckTotal(std::int64_t expected, const char* when);
    void Fail(const std::string& what) { fail_(what); }

    const TGameState& game_;
    FailureSink fail_;
    CardSet putDown_;
    std::array<CardSet, kSeatCount> lastHands_{};
    bool tracking_ = false;  // a dealt round is being followed
    bool dealing_ = false;   // the setup under way deals a new round
    std::int64_t total_ = 0;
    std::int64_t beforeStakes_ = 0;
    std::int64_t beforeEnd_ = 0;
    int turnsThisRound_ = 0;
    int roundsChecked_ = 0;
    long turns_ = 0;
    long cancelled_ = 0;
};
