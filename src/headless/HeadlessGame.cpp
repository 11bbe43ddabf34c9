#include "headless/HeadlessGame.h"

#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "engine/RoundEnd.h"

namespace {

constexpr int kMaxTurnsPerRound = 5000;

std::int64_t TotalOf(const TGameState& game) {
    std::int64_t total = std::accumulate(game.Pots.begin(), game.Pots.end(), std::int64_t{0});
    for (const auto& seat : game.Seats) total += seat.Points;
    return total;
}

MarkedSet MarkedIn(const CardSet& hand) {
    MarkedSet set = 0;
    for (int k = 0; k < kPotCount; ++k) {
        if (hand.Contains(kMarkedCardOfPot[static_cast<std::size_t>(k)]))
            set |= static_cast<MarkedSet>(1u << k);
    }
    return set;
}

}  // namespace

HeadlessGame::HeadlessGame(const HeadlessGameOptions& options)
    : options_(options),
      rng_(options.Seed),
      session_(HeadlessSession::Options{
          .Inline = true,
          .Pace = Pacing{0.0},
          .DealSeed = [this] { return static_cast<std::uint32_t>(rng_()); },
          .HumanTurn = [this] { PlaySouth(); },
          .TurnObserver = [this] { CheckTurn(); },
      }),
      game_(session_.Game()),
      settings_(session_.Settings()),
      table_(session_.Table()) {
    settings_.StakeMultiplier = static_cast<std::int16_t>(options.StakeMultiplier);
    settings_.StartPointsChoice = static_cast<std::int16_t>(options.StartPointsChoice);
    ResetSeatPoints(game_, settings_);
    session_.View().OnPhase = [this](GamePhase phase) { OnPhase(phase); };
}

void HeadlessGame::Fail(const std::string& what) {
    std::fprintf(stderr, "selfplay: invariant broken: %s (game %d, round %ld, turn %d)\n",
                 what.c_str(), totals_.Games + 1, totals_.Rounds + 1, turnsThisRound_);
    for (Seat s = 0; s < kSeatCount; ++s) {
        std::fprintf(stderr, "  seat %d: %d cards, %d points, marked %d\n", s,
                     game_.Seats[s].Hand.Count(), game_.Seats[s].Points, game_.Seats[s].MarkedHeld);
    }
    std::fprintf(stderr, "  pots %d %d %d %d %d, expected rank %d, current seat %d\n",
                 game_.Pots[0], game_.Pots[1], game_.Pots[2], game_.Pots[3], game_.Pots[4],
                 game_.ExpectedRank, game_.CurrentSeat);
    std::abort();
}

void HeadlessGame::PlayGame() {
    const int index = totals_.Games;
    // Both forms of the panel's operations, and both kinds of pass for South.
    settings_.ShowOpponentCards = index % 2 == 0;
    settings_.AutoPass = (index / 2) % 2 == 0;
    roundsThisGame_ = 0;
    gameOver_ = false;
    GameSequencer& sequencer = session_.Sequencer();
    sequencer.NewGame();
    if (sequencer.Phase() == GamePhase::Idle) Fail("a new game did not start");
    session_.RunInline();
    if (!gameOver_) Fail("the game stopped before its end");
    if (!session_.AtRest() || !game_.StopRequested || game_.GameOpen)
        Fail("the table is not at rest after the game end");
    ++totals_.RoundsPerGame[roundsThisGame_];
    ++totals_.Games;
}

// The checks between the phases, as the sequencer passes through them.
void HeadlessGame::OnPhase(GamePhase phase) {
    const GameSequencer& sequencer = session_.Sequencer();
    switch (phase) {
        case GamePhase::Setup:
            turnsThisRound_ = 0;
            beforeStakes_ = TotalOf(game_);
            break;
        case GamePhase::TalonShow:
            if (game_.StopRequested || game_.SetupPending || !game_.Dealt)
                Fail("the round setup did not deal");
            CheckTotal(beforeStakes_, "after the stakes");
            for (const auto& seat : game_.Seats) {
                if (seat.Hand.Count() != kHandSlots) Fail("a hand was not dealt twelve cards");
            }
            StartTrackingCards();
            total_ = TotalOf(game_);
            break;
        case GamePhase::RoundEndDelay:
            if (!game_.RoundOver || !game_.Seats[game_.RoundWinner].Hand.Empty())
                Fail("the play ended without a winner");
            break;
        case GamePhase::RoundEnd:
            beforeEnd_ = TotalOf(game_);
            break;
        case GamePhase::BetweenRounds:
        case GamePhase::GameEnd: {
            if (!sequencer.LastRoundEndSettled()) Fail("the round end did not settle");
            const auto& owed = sequencer.LastOwed();
            // Cancelled payments leave the winner's credit in place: the only
            // points that appear from nowhere, and the game ends right after.
            const bool cancelled = sequencer.LastPaymentsCancelled();
            const std::int64_t credit =
                cancelled ? std::int64_t{owed[0]} + owed[1] + owed[2] : 0;
            CheckTotal(beforeEnd_ + credit, "after the settlement");
            if (cancelled) {
                ++totals_.CancelledSettlements;
                if (phase != GamePhase::GameEnd) Fail("cancelled payments but every seat can pay");
            }
            for (Seat s = 0; s < kSeatCount; ++s) {
                if (!game_.Seats[s].Hand.Empty()) Fail("a hand was not emptied by the count");
                for (int c = 0; c < kCardCount; ++c) {
                    if (lastHands_[s].Contains(c)) putDown_.Add(c);
                }
                lastHands_[s].Clear();
                if (game_.Seats[s].MarkedHeld != 0)
                    Fail("a marked card was neither played nor charged");
            }
            CheckCards("after the round end");
            ++roundsThisGame_;
            ++totals_.Rounds;
            ++totals_.RoundWins[game_.RoundWinner % kSeatCount];
            if (phase == GamePhase::GameEnd) {
                ++totals_.GameWins[game_.CurrentSeat % kSeatCount];
                gameOver_ = true;
            }
            break;
        }
        case GamePhase::Idle:
            if (!gameOver_) Fail("a round ended with a stop");
            break;
        default:
            break;
    }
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
    const bool claim = chance(rng_) >= options_.UnclaimedChance;
    PlaySouthByRules(game_, table_.Panel(), claim);
    if (!game_.WaitingForHuman) Fail("South's turn was not waiting for the human");
    sequencer.Validate();
    if (game_.WaitingForHuman || table_.ValidVisible) Fail("Valider did not end South's turn");
}

void HeadlessGame::StartTrackingCards() {
    putDown_.Clear();
    for (Seat s = 0; s < kSeatCount; ++s) lastHands_[s] = game_.Seats[s].Hand;
    CheckCards("after the deal");
}

void HeadlessGame::CheckTurn() {
    ++turnsThisRound_;
    ++totals_.Turns;
    progress_.fetch_add(1, std::memory_order_relaxed);
    if (turnsThisRound_ > kMaxTurnsPerRound) Fail("the round does not end");
    if (game_.ExpectedRank < 0 || game_.ExpectedRank > kKing) Fail("ExpectedRank out of 0-12");
    if (game_.PlayedMarked != 0) Fail("a claimed compartment was left unpaid after the turn");
    for (Seat s = 0; s < kSeatCount; ++s) {
        const CardSet& hand = game_.Seats[s].Hand;
        for (int c = 0; c < kCardCount; ++c) {
            const bool had = lastHands_[s].Contains(c), has = hand.Contains(c);
            if (has && !had) Fail("a card came back into a hand");
            if (had && !has) {
                if (putDown_.Contains(c)) Fail("a card was put down twice");
                putDown_.Add(c);
            }
        }
        lastHands_[s] = hand;
        // A computer seat always claims its marked cards; South may leave one on record.
        const MarkedSet inHand = MarkedIn(hand);
        if (s != kSouth && game_.Seats[s].MarkedHeld != inHand)
            Fail("a computer seat's marked cards disagree");
        if (s == kSouth && (game_.Seats[s].MarkedHeld & inHand) != inHand)
            Fail("South's marked cards disagree");
    }
    CheckCards("after a turn");
    CheckTotal(total_, "after a turn");
}

void HeadlessGame::CheckCards(const char* when) {
    std::array<int, kCardCount> seen{};
    for (const auto& seat : game_.Seats) {
        for (int c = 0; c < kCardCount; ++c)
            seen[static_cast<std::size_t>(c)] += seat.Hand.Contains(c) ? 1 : 0;
    }
    for (CardNo c : game_.Talon) {
        if (c < 0 || c >= kCardCount) Fail(std::string("a talon card out of range ") + when);
        ++seen[static_cast<std::size_t>(c)];
    }
    for (int c = 0; c < kCardCount; ++c)
        seen[static_cast<std::size_t>(c)] += putDown_.Contains(c) ? 1 : 0;
    for (int c = 0; c < kCardCount; ++c) {
        if (seen[static_cast<std::size_t>(c)] != 1) {
            Fail("card " + std::to_string(c) + " found " +
                 std::to_string(seen[static_cast<std::size_t>(c)]) + " times " + when);
        }
    }
}

void HeadlessGame::CheckTotal(std::int64_t expected, const char* when) {
    const std::int64_t total = TotalOf(game_);
    if (total != expected) {
        Fail("points and compartments hold " + std::to_string(total) + " instead of " +
             std::to_string(expected) + " " + when);
    }
}
