#include "headless/GameInvariants.h"

namespace {

// The five marked cards as a card set, and each marked-card set (bit k: compartment k) as one.
constexpr std::uint64_t kMarkedCards = [] {
    std::uint64_t cards = 0;
    for (const CardNo c : kMarkedCardOfPot) cards |= std::uint64_t{1} << c;
    return cards;
}();
constexpr std::array<std::uint64_t, 1u << kPotCount> kCardsOfMarkedSet = [] {
    std::array<std::uint64_t, 1u << kPotCount> cards{};
    for (std::size_t set = 0; set < cards.size(); ++set) {
        for (std::size_t k = 0; k < kPotCount; ++k) {
            if ((set >> k & 1) != 0) cards[set] |= std::uint64_t{1} << kMarkedCardOfPot[k];
        }
    }
    return cards;
}();

}  // namespace

GameInvariants::GameInvariants(const TGameState& game, FailureSink fail)
    : game_(game), fail_(std::move(fail)) {}

void GameInvariants::AtPhase(GamePhase phase, const GameSequencer& sequencer) {
    switch (phase) {
        case GamePhase::Setup:
            turnsThisRound_ = 0;
            tracking_ = false;
            dealing_ = game_.SetupPending;
            beforeStakes_ = TotalOf(game_);
            break;
        case GamePhase::TalonShow:
            if (game_.StopRequested || game_.SetupPending || !game_.Dealt)
                Fail("the round setup did not deal");
            if (dealing_) {
                // A freshly dealt round: the stakes moved points into the compartments.
                CheckTotal(beforeStakes_, "after the stakes");
                for (const auto& seat : game_.Seats) {
                    if (seat.Hand.Count() != kHandSlots) Fail("a hand was not dealt twelve cards");
                }
            }
            StartTrackingCards();
            total_ = TotalOf(game_);
            break;
        case GamePhase::RoundEndDelay:
            if (!game_.RoundOver || !game_.Seats[game_.RoundWinner % kSeatCount].Hand.Empty())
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
            const std::int64_t credit = cancelled ? std::int64_t{owed[0]} + owed[1] + owed[2] : 0;
            CheckTotal(beforeEnd_ + credit, "after the settlement");
            if (cancelled) {
                ++cancelled_;
                if (phase != GamePhase::GameEnd) Fail("cancelled payments but every seat can pay");
            }
            for (Seat s = 0; s < kSeatCount; ++s) {
                if (!game_.Seats[s].Hand.Empty()) Fail("a hand was not emptied by the count");
                putDown_ = CardSet::FromMask(putDown_.Mask() | lastHands_[s].Mask());
                lastHands_[s].Clear();
                if (game_.Seats[s].MarkedHeld != 0)
                    Fail("a marked card was neither played nor charged");
            }
            CheckCards("after the round end");
            tracking_ = false;
            ++roundsChecked_;
            break;
        }
        default:
            break;
    }
}

void GameInvariants::StartTrackingCards() {
    // A loaded round starts with cards already put down: they are the ones in
    // no hand and not on the talon.
    std::uint64_t elsewhere = 0;
    for (Seat s = 0; s < kSeatCount; ++s) {
        lastHands_[s] = game_.Seats[s].Hand;
        elsewhere |= lastHands_[s].Mask();
    }
    for (CardNo c : game_.Talon)
        if (c >= 0 && c < kCardCount) elsewhere |= std::uint64_t{1} << c;
    putDown_ = CardSet::FromMask(CardSet::kAll & ~elsewhere);
    tracking_ = true;
    CheckCards("after the deal");
}

void GameInvariants::AfterTurn() {
    ++turnsThisRound_;
    ++turns_;
    if (!tracking_) return;
    // Every check at once, on whole sets; only when one of them fails are they made again one by
    // one, in order, to say which.
    if (TurnHolds()) return;
    CheckTurn();
}

bool GameInvariants::TurnHolds() {
    bool holds = turnsThisRound_ <= kMaxTurnsPerRound && game_.ExpectedRank >= 0 &&
                 game_.ExpectedRank <= kKing && game_.PlayedMarked == 0;
    const CardNo table = game_.TableCard;
    const std::uint64_t tableCard =
        table >= 0 && table < kCardCount ? std::uint64_t{1} << table : 0;
    std::uint64_t putDown = putDown_.Mask();
    std::uint64_t wrong = 0;  // cards in a wrong place
    std::array<std::uint64_t, kSeatCount> hands{};
    for (std::size_t s = 0; s < kSeatCount; ++s) {
        const std::uint64_t had = lastHands_[s].Mask(), has = game_.Seats[s].Hand.Mask();
        hands[s] = has;
        const std::uint64_t gone = had & ~has;
        wrong |= (has & ~had) | (gone & putDown) | (has & tableCard);
        putDown |= gone;
        // MarkedIn compared as card sets: the marked cards in the hand and those on record.
        const unsigned held = game_.Seats[s].MarkedHeld;
        const std::uint64_t inHand = has & kMarkedCards;
        const std::uint64_t onRecord = kCardsOfMarkedSet[held & ((1u << kPotCount) - 1)];
        holds = holds && (s == kSouth ? (onRecord & inHand) == inHand
                                      : (held >> kPotCount) == 0 && onRecord == inHand);
    }
    // The places are disjoint and hold the whole pack (CheckCards).
    std::uint64_t seen = putDown;
    for (const std::uint64_t hand : hands) {
        wrong |= seen & hand;
        seen |= hand;
    }
    for (const CardNo c : game_.Talon) {
        const bool inRange = c >= 0 && c < kCardCount;
        holds = holds && inRange;
        const std::uint64_t card = inRange ? std::uint64_t{1} << c : 0;
        wrong |= seen & card;
        seen |= card;
    }
    holds = holds && wrong == 0 && seen == CardSet::kAll && TotalOf(game_) == total_;
    if (!holds) return false;
    for (std::size_t s = 0; s < kSeatCount; ++s) lastHands_[s] = CardSet::FromMask(hands[s]);
    putDown_ = CardSet::FromMask(putDown);
    return true;
}

void GameInvariants::CheckTurn() {
    if (turnsThisRound_ > kMaxTurnsPerRound) Fail("the round does not end");
    if (game_.ExpectedRank < 0 || game_.ExpectedRank > kKing) Fail("ExpectedRank out of 0-12");
    if (game_.PlayedMarked != 0) Fail("a claimed compartment was left unpaid after the turn");
    std::uint64_t putDown = putDown_.Mask();
    for (Seat s = 0; s < kSeatCount; ++s) {
        const CardSet& hand = game_.Seats[s].Hand;
        const std::uint64_t had = lastHands_[s].Mask(), has = hand.Mask();
        if (has & ~had) Fail("a card came back into a hand");
        const std::uint64_t gone = had & ~has;
        if (gone & putDown) Fail("a card was put down twice");
        putDown |= gone;
        lastHands_[s] = hand;
        // The card just put down on the table has left its hand.
        if (hand.Contains(game_.TableCard))
            Fail("the card on the table is still in a hand");
        // A computer seat always claims its marked cards; South may leave one on record.
        const MarkedSet inHand = MarkedIn(hand);
        if (s != kSouth && game_.Seats[s].MarkedHeld != inHand)
            Fail("a computer seat's marked cards disagree");
        if (s == kSouth && (game_.Seats[s].MarkedHeld & inHand) != inHand)
            Fail("South's marked cards disagree");
    }
    putDown_ = CardSet::FromMask(putDown);
    CheckCards("after a turn");
    CheckTotal(total_, "after a turn");
}

void GameInvariants::CheckCards(const char* when) {
    // Each of the 52 cards in exactly one place: the places are disjoint and
    // together hold the whole pack.
    std::uint64_t seen = putDown_.Mask();
    bool twice = false;
    auto place = [&](std::uint64_t cards) {
        twice = twice || (seen & cards) != 0;
        seen |= cards;
    };
    for (const auto& seat : game_.Seats) place(seat.Hand.Mask());
    for (CardNo c : game_.Talon) {
        if (c < 0 || c >= kCardCount) {
            Fail(std::string("a talon card out of range ") + when);
            return;
        }
        place(std::uint64_t{1} << c);
    }
    if (!twice && seen == CardSet::kAll) return;
    // Broken: count every card's places to say which one.
    std::array<int, kCardCount> count{};
    for (const auto& seat : game_.Seats) {
        for (int c = 0; c < kCardCount; ++c)
            count[static_cast<std::size_t>(c)] += seat.Hand.Contains(c) ? 1 : 0;
    }
    for (CardNo c : game_.Talon) ++count[static_cast<std::size_t>(c)];
    for (int c = 0; c < kCardCount; ++c)
        count[static_cast<std::size_t>(c)] += putDown_.Contains(c) ? 1 : 0;
    for (int c = 0; c < kCardCount; ++c) {
        if (count[static_cast<std::size_t>(c)] != 1) {
            Fail("card " + std::to_string(c) + " found " +
                 std::to_string(count[static_cast<std::size_t>(c)]) + " times " + when);
            return;
        }
    }
}

void GameInvariants::CheckTotal(std::int64_t expected, const char* when) {
    const std::int64_t total = TotalOf(game_);
    if (total != expected) {
        Fail("points and compartments hold " + std::to_string(total) + " instead of " +
             std::to_string(expected) + " " + when);
    }
}
