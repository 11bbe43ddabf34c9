/*
 * Plays whole games without a window and stops the program at the first broken rule. PlayGame
 * starts the sequencer and drains the session on the calling thread; from inside that drain the
 * session calls back into OnPhase, AfterTurn and PlaySouth. OnPhase keeps the round and game
 * totals and sets gameOver_, which PlayGame tests once nothing is left to run.
 */
#include "headless/HeadlessGame.h"

#include <cstdio>
#include <cstdlib>

// The deal seeds and South's choices come from the same rng_, so one more draw anywhere shifts all
// later deals and choices for a given Seed.
HeadlessGame::HeadlessGame(const HeadlessGameOptions& options)
    : options_(options),
      rng_(options.Seed),
      session_(HeadlessSession::Options{
          .Inline = true,
          .Pace = Pacing{0.0},
          .DealSeed = [this] { return static_cast<std::uint32_t>(rng_()); },
          .HumanTurn = [this] { PlaySouth(); },
          .TurnObserver = [this] { AfterTurn(); },
          .KeepHistory = false,
      }),
      game_(session_.Game()),
      settings_(session_.Settings()),
      table_(session_.Table()) {
    settings_.StakeMultiplier = static_cast<std::int16_t>(options.StakeMultiplier);
    settings_.StartPointsChoice = static_cast<std::int16_t>(options.StartPointsChoice);
    // Takes the settings as argument, so it has to follow the two choices set above.
    ResetSeatPoints(game_, settings_);
    session_.View().OnPhase = [this](GamePhase phase) { OnPhase(phase); };
}

void HeadlessGame::Fail(const std::string& what) {
    std::fprintf(stderr, "selfplay: invariant broken: %s (game %d, round %ld, turn %d)\n",
                 what.c_str(), totals_.Games + 1, totals_.Rounds + 1, invariants_.TurnsThisRound());
    for (Seat s = 0; s < kSeatCount; ++s) {
        std::fprintf(stderr, "  seat %d: %d cards, %d points, marked %d\n", s,
                     game_.Seats[s].Hand.Count(), game_.Seats[s].Points, game_.Seats[s].MarkedHeld);
    }
    std::fprintf(stderr, "  pots %d %d %d %d %d, expected rank %d, current seat %d\n",
                 game_.Pots[0], game_.Pots[1], game_.Pots[2], game_.Pots[3], game_.Pots[4],
                 game_.ExpectedRank, game_.CurrentSeat);
    // Ends the process without running destructors, so callers need no recovery path after Fail.
    std::abort();
}

void HeadlessGame::PlayGame() {
    const int index = totals_.Games;
    // Both forms of the panel's operations, and both kinds of pass for South.
    settings_.ShowOpponentCards = index % 2 == 0;
    // Four games cover the four combinations: index 0 to 3 gives ShowOpponentCards true, false,
    // true, false and AutoPass true, true, false, false.
    settings_.AutoPass = (index / 2) % 2 == 0;
    roundsThisGame_ = 0;
    gameOver_ = false;
    GameSequencer& sequencer = session_.Sequencer();
    sequencer.NewGame();
    if (sequencer.Phase() == GamePhase::Idle) Fail("a new game did not start");
    // Returns when neither a posted call nor a phase timer is left, which is also how a stalled
    // game shows: gameOver_ is then still false.
    session_.RunInline();
    if (!gameOver_) Fail("the game stopped before its end");
    if (!session_.AtRest() || !game_.StopRequested || game_.GameOpen)
        Fail("the table is not at rest after the game end");
    ++totals_.RoundsPerGame[roundsThisGame_];
    ++totals_.Games;
}

// The checks between the phases, as the sequencer passes through them, and
// the totals of the games.
void HeadlessGame::OnPhase(GamePhase phase) {
    bool settled = phase == GamePhase::BetweenRounds || phase == GamePhase::GameEnd;
    if (options_.Checks) {
        const int settledBefore = invariants_.RoundsChecked();
        invariants_.AtPhase(phase, session_.Sequencer());
        // With checks on, a round counts as settled when AtPhase has raised RoundsChecked; with
        // checks off, the phase alone decides.
        settled = invariants_.RoundsChecked() != settledBefore;
    }
    if (settled) {
        ++roundsThisGame_;
        ++totals_.Rounds;
        ++totals_.RoundWins[game_.RoundWinner % kSeatCount];
        if (session_.Sequencer().LastPaymentsCancelled()) ++totals_.CancelledSettlements;
    }
    if (phase == GamePhase::GameEnd) {
        ++totals_.GameWins[game_.CurrentSeat % kSeatCount];
        gameOver_ = true;
    }
    // GameEnd sets gameOver_ first, so the Idle that follows a finished game passes and one
    // reached in mid-game fails.
    if (phase == GamePhase::Idle && !gameOver_) Fail("a round ended with a stop");
}

void HeadlessGame::AfterTurn() {
    ++totals_.Turns;
    // Atomic because a watchdog thread may read it, unlike the plain totals_; relaxed is enough as
    // no other data is published through it.
    progress_.fetch_add(1, std::memory_order_relaxed);
    if (options_.Checks) invariants_.AfterTurn();
}

void HeadlessGame::PlaySouth() {
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    GameSequencer& sequencer = session_.Sequencer();
    if (chance(rng_) < options_.LookChance) {
        // A look at another hand with the arrow keys, then back to South.
        const auto other = static_cast<Seat>(rng_() % 3);
        if (!table_.Seats().ShowOtherSeat(other, {}) || !table_.Seats().ShowOtherSeat(kSouth, {})) {
            Fail("the arrow keys were refused during the human's turn");
        }
    }
    // With UnclaimedChance 0.1, a draw of 0.05 leaves the card unclaimed and 0.1 or more claims
    // it; draws stay below 1, so a chance of 1 never claims.
    const bool claim = chance(rng_) >= options_.UnclaimedChance;
    PlaySouthByRules(game_, table_.Panel(), claim);
    if (!game_.WaitingForHuman) Fail("South's turn was not waiting for the human");
    sequencer.Validate();
    if (game_.WaitingForHuman || table_.ValidVisible) Fail("Valider did not end South's turn");
}

