#include "engine/CardPanel.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int16_t kTurnOffSound = 0;  // a turn's cards are taken off the hand
constexpr std::int16_t kPotsWonSound = 5;  // compartments are handed to the seat

std::int16_t NextRank(int rank) { return static_cast<std::int16_t>(rank == kKing ? 0 : rank + 1); }
std::int16_t PreviousRank(int rank) {
    return static_cast<std::int16_t>(rank == 0 ? kKing : rank - 1);
}

MarkedSet MarkedBit(CardNo card) {
    const auto pot = MarkedIndex(card);
    return pot ? static_cast<MarkedSet>(1u << *pot) : MarkedSet{0};
}

}  // namespace

std::string TakeAnnouncement(CardNo card) {
    if (!IsMarkedCard(card)) return {};
    return std::string(kRankNames[static_cast<std::size_t>(RankOf(card))]) +
           kRankNames[kTakingWord];
}

std::string RunEndAnnouncement(int rank, bool chained) {
    if (rank < 0 || rank >= kKing) return " ";
    const auto next = static_cast<std::size_t>(rank + 1);
    std::string text = chained ? kRankNames[static_cast<std::size_t>(rank)] : "";
    return text + kRankNames[kWithoutWord] + kRankNames[next];
}

std::int16_t MarkedCardSound(CardNo card) {
    switch (card) {
        case 19:
            return 3;  // seven of diamonds
        case 22:
            return 9;  // ten of diamonds
        case 10:
            return 8;  // jack of clubs
        case 37:
            return 6;  // queen of spades
        case 51:
            return 7;  // king of hearts
        default:
            return -1;
    }
}

std::string CardName(CardNo card) {
    static constexpr std::array<const char*, 13> ranks = {
        "as", "deux", "trois", "quatre", "cinq", "six", "sept",
        "huit", "neuf", "dix", "valet", "dame", "roi"};
    static constexpr std::array<const char*, 4> suits = {"trèfle", "carreau", "pique", "coeur"};
    if (card < 0 || card >= kCardCount) return {};
    return std::string(ranks[static_cast<std::size_t>(RankOf(card))]) + " de " +
           suits[static_cast<std::size_t>(SuitOf(card))];
}

std::string UnclaimedMarkedText(CardNo card) {
    return "Le " + CardName(card) + " est posé sans prendre la case : clic droit pour la prendre";
}

CardPanel::CardPanel(TGameState& game, const TSettings& settings, ITable& table, ISoundPort& sound)
    : game_(game), settings_(settings), table_(table), sound_(sound) {}

// ---- Showing a hand -----------------------------------------------------------

void CardPanel::BuildList(PanelFace face) {
    // A seat's hand only changes at its own turn: most rebuilds show a hand
    // listed before.
    const CardSet& hand = game_.Seats[game_.CurrentSeat % kSeatCount].Hand;
    ListedHand& listed = listed_[game_.CurrentSeat % kSeatCount];
    if (!listed.Valid || listed.Hand != hand) {
        const std::uint64_t now = hand.Mask();
        if (listed.Valid && listed.Whole && (now & ~listed.Hand.Mask()) == 0) {
            // Cards have only left the hand (a run put down, a hand counted): what is left of
            // the list is already in the shown order. (Written without branches on the cards,
            // which no predictor guesses.)
            HandList& list = listed.List;
            int kept = 0;
            for (int i = 0; i < list.Count; ++i) {
                const CardNo card = list.Cards[static_cast<std::size_t>(i)];
                const std::int16_t rank = list.Ranks[static_cast<std::size_t>(i)];
                list.Cards[static_cast<std::size_t>(kept)] = card;
                list.Ranks[static_cast<std::size_t>(kept)] = rank;
                kept += static_cast<int>(now >> card & 1);
            }
            for (int i = kept; i < list.Count; ++i) {
                list.Cards[static_cast<std::size_t>(i)] = kEmptySlot;
                list.Ranks[static_cast<std::size_t>(i)] = -1;
            }
            list.Count = kept;
        } else {
            listed.List = BuildHandList(hand);
            listed.Whole = hand.Count() <= kHandSlots;
        }
        listed.Hand = hand;
        listed.Valid = true;
    }
    shownSeat_ = game_.CurrentSeat % kSeatCount;
    game_.ShownCards = listed.List.Cards;
    game_.ShownRanks = listed.List.Ranks;
    turnedCards_.fill(kEmptySlot);
    selected_ = 0;
    hidden_ = 0;
    slotsStale_ = true;
    face_ = face;
    focusSlot_ = -1;
    if (view_) view_->PanelRebuilt();
    game_.PanelReady = true;
    // South's hand shown again during its turn (an arrow key back to South):
    // the mark comes back where a turn starts it.
    if (HumanTurnShown()) {
        PlaceTurnFocus();
    } else {
        TurnChanged();
    }
}

void CardPanel::LaySlots() const {
    slotsStale_ = false;
    // Face up, one column per rank, a card covering the one before it in its column; face
    // down, the backs fill the grid in slot order, whatever the ranks.
    const bool faceUp = face_ == PanelFace::FaceUp;
    const auto places = ArrangeColumns(ShownList().Ranks);
    for (int i = 0; i < kHandSlots; ++i) {
        PanelSlot& slot = slots_[static_cast<std::size_t>(i)];
        slot = PanelSlot{};
        if (face_ == PanelFace::Empty) continue;
        slot.Card = CardAt(i);
        slot.Rank = RankAt(i);
        if (slot.Filled()) {
            slot.Picture = faceUp ? slot.Card : kNoCard;
            slot.Column = faceUp ? places[static_cast<std::size_t>(i)].Column : i;
            slot.Depth = faceUp ? places[static_cast<std::size_t>(i)].Depth : 0;
        }
        // The cards a computer seat has turned up in this turn, in the order put down.
        const CardNo turned = turnedCards_[static_cast<std::size_t>(i)];
        if (!faceUp && turned != kEmptySlot) slot.Picture = turned;
        slot.Selected = slot.Highlighted = SelectedAt(i);
        slot.Selectable = SelectableAt(i);
        slot.Hidden = HiddenAt(i);
        slot.Clickable = ClickableAt(i);
        slot.Focusable = FocusableAt(i);
    }
}

bool CardPanel::SelectableAt(int slot) const {
    // Face up, a card is on top of its column unless the next card has its rank.
    return face_ != PanelFace::FaceUp || slot + 1 >= kHandSlots || CardAt(slot) == kEmptySlot ||
           RankAt(slot + 1) != RankAt(slot);
}

void CardPanel::ShowHandFaceUp() { BuildList(PanelFace::FaceUp); }
void CardPanel::ShowHandFaceDown() { BuildList(PanelFace::FaceDown); }

void CardPanel::SetHighlight(int slot, bool on) {
    const auto bit = static_cast<std::uint16_t>(1u << slot);
    selected_ = static_cast<std::uint16_t>(on ? selected_ | bit : selected_ & ~bit);
    slotsStale_ = true;
    if (view_) view_->SlotChanged(slot);
}

// ---- The human's selection --------------------------------------------------

void CardPanel::CardMouseDown(int slot, bool leftHeld, bool rightHeld) {
    if (!ValidSlot(slot)) return;  // the panel's own background
    if (!TakesClicks(slot)) return;
    // Clicks count only during the human's own turn, while the play worker is
    // suspended; at any other moment a worker may be changing the same fields.
    // The flag first: CurrentSeat is the worker's while it runs.
    if (!game_.WaitingForHuman || game_.CurrentSeat != kSouth) return;
    if (rightHeld) {
        clickedSlot_ = slot;
        if (IsMarkedCard(CardAt(slot))) ToggleCard(true);
    }
    if (leftHeld) {
        clickedSlot_ = slot;
        ToggleCard(false);
    }
    TurnChanged();
}

void CardPanel::ToggleCard(bool take) {
    const CardNo card = CardAt(clickedSlot_);
    const int rank = RankAt(clickedSlot_);
    if (game_.FreeStart) game_.FreeStartTaken = true;
    if (SelectableAt(clickedSlot_)) {
        if (!SelectedAt(clickedSlot_)) {
            if (ExtendsSelection(rank)) {
                game_.PanelReady = false;
                SetHighlight(clickedSlot_, true);
                game_.HumanKingPlayed = rank == kKing;
                game_.ExpectedRank = NextRank(rank);
                if (take) {
                    game_.PlayedMarked |= MarkedBit(card);
                    PlayCardSound(card, PlayMode::PlayAsync);
                    if (AnnouncementShown()) Announce(TakeAnnouncement(card));
                } else if (IsMarkedCard(card) && AnnouncementShown()) {
                    // The rule is kept (put down, compartment not taken), but said
                    // at once, while the card can still be taken back.
                    Announce(UnclaimedMarkedText(card));
                }
                game_.FreeStart = false;
                game_.LastSelectedCard = card;
            }
        } else if (!take) {
            // Only the card added last can be taken back.
            const bool last =
                game_.ExpectedRank == 0 ? rank == kKing : rank == game_.ExpectedRank - 1;
            if (last) {
                SetHighlight(clickedSlot_, false);
                game_.PlayedMarked &= static_cast<MarkedSet>(~MarkedBit(card));
                if (IsMarkedCard(card)) Announce(" ");
                game_.FreeStart = game_.FreeStartTaken && NoCardSelected();
                game_.ExpectedRank = PreviousRank(game_.ExpectedRank);
                const int before = PreviousRank(game_.ExpectedRank);
                for (int other = 0; other < kHandSlots; ++other) {
                    if (SelectedAt(other) && RankAt(other) == before)
                        game_.LastSelectedCard = CardAt(other);
                }
                game_.PanelReady = true;
                game_.HumanKingPlayed = false;
            }
        }
    }
    game_.SequenceClosed = game_.HumanKingPlayed;
}

void CardPanel::CancelSelection() {
    if (game_.CurrentSeat == kSouth) {
        for (int i = 0; i < kHandSlots; ++i) {
            if (!SelectedAt(i)) continue;
            SetHighlight(i, false);
            game_.ExpectedRank = PreviousRank(game_.ExpectedRank);
            game_.PlayedMarked &= static_cast<MarkedSet>(~MarkedBit(CardAt(i)));
            if (IsMarkedCard(CardAt(i))) Announce(" ");
        }
        game_.HumanKingPlayed = false;
        // A free start stays free: FreeStartTaken records that the selection began
        // under it, and with nothing selected FreeStart itself still holds it.
        game_.FreeStart = game_.FreeStart || game_.FreeStartTaken;
    }
    game_.PanelReady = true;
    TurnChanged();
}

bool CardPanel::NoCardSelected() const { return selected_ == 0; }

bool CardPanel::PlaySelection() {
    const bool nothing = NoCardSelected();
    if (!nothing) {
        game_.TableCard = game_.LastSelectedCard;
        TakeOffPlayedFaceUp();
    }
    return nothing;
}

// ---- The keyboard during the human's turn -----------------------------------------

bool CardPanel::HumanTurnShown() const {
    return face_ == PanelFace::FaceUp && game_.WaitingForHuman && game_.CurrentSeat == kSouth;
}

bool CardPanel::ExtendsSelection(int rank) const {
    return game_.FreeStart || (rank == game_.ExpectedRank && !game_.HumanKingPlayed);
}

bool CardPanel::TakesClicks(int slot) const {
    return ValidSlot(slot) && ClickableAt(slot) && !HiddenAt(slot);
}

bool CardPanel::FocusableAt(int slot) const { return TakesClicks(slot) && SelectableAt(slot); }

void CardPanel::SetFocus(int slot) {
    focusSlot_ = slot;
    TurnChanged();
}

void CardPanel::TurnChanged() {
    if (view_) view_->HumanTurnChanged();
}

void CardPanel::MoveFocus(FocusMove move) {
    if (!HumanTurnShown()) return;
    std::vector<int> order;
    for (int i = 0; i < kHandSlots; ++i)
        if (FocusableAt(i)) order.push_back(i);
    if (order.empty()) return;
    const auto count = static_cast<int>(order.size());
    const auto found = std::find(order.begin(), order.end(), focusSlot_);
    const int at = found == order.end() ? -1 : static_cast<int>(found - order.begin());
    int next = 0;
    switch (move) {
        case FocusMove::First: next = 0; break;
        case FocusMove::Last: next = count - 1; break;
        case FocusMove::Next: next = at < 0 ? 0 : (at + 1) % count; break;
        case FocusMove::Previous: next = at < 0 ? count - 1 : (at + count - 1) % count; break;
    }
    SetFocus(order[static_cast<std::size_t>(next)]);
}

void CardPanel::ActivateFocused(bool rightClick) {
    if (!HumanTurnShown() || !FocusableAt(focusSlot_)) return;
    CardMouseDown(focusSlot_, !rightClick, rightClick);
}

void CardPanel::PlaceTurnFocus() {
    if (!HumanTurnShown()) {
        ClearFocus();
        return;
    }
    int first = -1, playable = -1;
    for (int i = 0; i < kHandSlots && playable < 0; ++i) {
        if (!FocusableAt(i)) continue;
        if (first < 0) first = i;
        if (!SelectedAt(i) && ExtendsSelection(RankAt(i))) playable = i;
    }
    SetFocus(playable >= 0 ? playable : first);
}

void CardPanel::ClearFocus() { SetFocus(-1); }

int CardPanel::SelectAsComputer(bool claimMarked) {
    if (game_.CurrentSeat != kSouth || !game_.WaitingForHuman) return 0;
    if (!NoCardSelected()) CancelSelection();
    // The computer seats' own choice: the opening of a free start, then the run.
    int start = game_.ExpectedRank;
    if (game_.FreeStart) {
        start = ChooseOpeningRank(game_.ShownCards, game_.ShownRanks, game_.Pots);
    } else if (!HasRank(game_.ShownRanks, start)) {
        return 0;
    }
    int selected = 0;
    for (int index : RunIndices(game_.ShownRanks, start)) {
        const bool marked = IsMarkedCard(game_.ShownCards[static_cast<std::size_t>(index)]);
        const bool right = marked && claimMarked;
        CardMouseDown(index, !right, right);
        selected += static_cast<int>(selected_ >> index & 1);
    }
    return selected;
}

std::string CardPanel::NextPlayText() const {
    if (!game_.WaitingForHuman || game_.CurrentSeat != kSouth) return {};
    if (game_.FreeStart) return "Sélection libre";
    if (game_.HumanKingPlayed) return "Roi posé : Valider";
    const auto rank = static_cast<std::size_t>(game_.ExpectedRank);
    if (rank > static_cast<std::size_t>(kKing)) return {};
    return std::string("À jouer :") + kRankNames[rank];
}

// ---- The computer seats' cards ------------------------------------------------

void CardPanel::NoteLastPlayer() {
    game_.LastPlayer = game_.CurrentSeat;
    if (game_.LastPlayerShown != game_.LastPlayer) {
        game_.LastPlayerKnown = true;
        table_.ShowLastPlayer();
        game_.LastPlayerShown = game_.LastPlayer;
    }
}

void CardPanel::PutDownCardFaceUp() {
    const int i = game_.PlayIndex;
    if (!ValidSlot(i) || CardAt(i) == kEmptySlot || RankAt(i) != game_.ExpectedRank) return;
    const CardNo card = CardAt(i);
    SetHighlight(i, true);
    game_.ExpectedRank = NextRank(RankAt(i));
    if (IsMarkedCard(card)) {
        game_.PlayedMarked |= MarkedBit(card);
        PlayCardSound(card, PlayMode::PlayWait);
        if (AnnouncementShown()) Announce(TakeAnnouncement(card));
    }
    game_.TableCard = card;
    NoteLastPlayer();
}

void CardPanel::PutDownCardFaceDown() {
    const int i = game_.PlayIndex;
    if (!ValidSlot(i)) return;
    const auto at = static_cast<std::size_t>(i);
    const CardNo card = game_.ShownCards[at];
    if (card == kEmptySlot || game_.ShownRanks[at] != game_.ExpectedRank) return;
    game_.ExpectedRank = NextRank(game_.ExpectedRank);
    game_.TableCard = card;
    if (IsMarkedCard(card) && AnnouncementShown()) Announce(TakeAnnouncement(card));
    const auto free = std::find(turnedCards_.begin(), turnedCards_.end(), kEmptySlot);
    if (free != turnedCards_.end()) {
        const int t = static_cast<int>(free - turnedCards_.begin());
        *free = card;
        slotsStale_ = true;
        if (view_) view_->SlotChanged(t);
    }
    if (IsMarkedCard(card)) {
        game_.PlayedMarked |= MarkedBit(card);
        PlayCardSound(card, PlayMode::PlayWait);
    }
    NoteLastPlayer();
}

void CardPanel::TakeOff(bool faceUp) {
    CardSet& hand = game_.Seats[game_.CurrentSeat % kSeatCount].Hand;
    // The cards played as one set (no branch on the cards, which no predictor guesses): the
    // selected slots face up, the turned cards face down (-1 entries are none).
    std::uint64_t played = 0;
    for (int i = 0; i < kHandSlots; ++i) {
        const CardNo card = faceUp ? CardAt(i) : turnedCards_[static_cast<std::size_t>(i)];
        const bool counts = (!faceUp || SelectedAt(i)) && card >= 0 && card < kCardCount;
        played |= static_cast<std::uint64_t>(counts) << (static_cast<unsigned>(card) & 63u);
    }
    hand = CardSet::FromMask(hand.Mask() & ~played);
    if (!hand.Empty()) AnnounceRunEnd(static_cast<std::int8_t>(game_.ExpectedRank - 1));
    if (settings_.SoundOn) sound_.Play(kTurnOffSound, PlayMode::PlayAsync);
    if (game_.PlayedMarked != 0) {
        if (settings_.SoundOn) sound_.Play(kPotsWonSound, PlayMode::PlayAsync);
        SettlePlayedMarked(game_);
        table_.ShowSeatPoints();
    }
    ClearPlayedMarked(game_);
    BuildList(faceUp ? PanelFace::FaceUp : PanelFace::FaceDown);
}

void CardPanel::TakeOffPlayedFaceUp() { TakeOff(true); }
void CardPanel::TakeOffPlayedFaceDown() { TakeOff(false); }

// ---- Round end --------------------------------------------------------------------

void CardPanel::MarkCounted() {
    const int i = game_.PlayIndex;
    if (ValidSlot(i) && CardAt(i) != kEmptySlot) SetHighlight(i, true);
}

void CardPanel::HideSlot(int slot) {
    if (!ValidSlot(slot) || CardAt(slot) == kEmptySlot) return;
    hidden_ = static_cast<std::uint16_t>(hidden_ | 1u << slot);
    slotsStale_ = true;
    if (view_) view_->SlotChanged(slot);
}

// ---- Announcements and sounds -----------------------------------------------------

void CardPanel::Announce(const std::string& text) {
    if (game_.AnnouncementsOn && view_) view_->Announce(text, kAnnouncementColour);
}

void CardPanel::AnnounceRunEnd(int rank) {
    if (!game_.AnnouncementsOn) return;
    if (AnnouncementShown()) Announce(RunEndAnnouncement(rank, game_.AnnouncementChained));
    game_.AnnouncementChained = true;
}

void CardPanel::PlayCardSound(CardNo card, PlayMode mode) {
    const std::int16_t number = MarkedCardSound(card);
    if (number >= 0 && settings_.SoundOn) sound_.Play(number, mode);
}
