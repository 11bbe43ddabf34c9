#include "engine/CardPanel.h"

#include <algorithm>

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

CardPanel::CardPanel(TGameState& game, const TSettings& settings, ITable& table, ISoundPort& sound)
    : game_(game), settings_(settings), table_(table), sound_(sound) {}

// ---- Showing a hand -----------------------------------------------------------

void CardPanel::BuildList(PanelFace face) {
    const HandList list = BuildHandList(game_.Seats[game_.CurrentSeat % kSeatCount].Hand);
    game_.ShownCards = list.Cards;
    game_.ShownRanks = list.Ranks;
    turnedCards_.fill(kEmptySlot);
    slots_ = {};
    const auto places = ArrangeColumns(list.Ranks);
    for (int i = 0; i < list.Count; ++i) {
        PanelSlot& slot = At(i);
        slot.Card = list.Cards[static_cast<std::size_t>(i)];
        slot.Rank = list.Ranks[static_cast<std::size_t>(i)];
        if (face == PanelFace::FaceUp) {
            const SlotPlace& place = places[static_cast<std::size_t>(i)];
            slot.Picture = slot.Card;
            slot.Column = place.Column;
            slot.Depth = place.Depth;
            slot.Selectable = place.Selectable;
            slot.Clickable = true;
        } else {
            // The backs fill the grid in slot order, whatever the ranks.
            slot.Picture = kNoCard;
            slot.Column = i;
        }
    }
    face_ = face;
    if (view_) view_->PanelRebuilt();
    game_.PanelReady = true;
}

void CardPanel::ShowHandFaceUp() { BuildList(PanelFace::FaceUp); }
void CardPanel::ShowHandFaceDown() { BuildList(PanelFace::FaceDown); }

void CardPanel::SetHighlight(int slot, bool on) {
    PanelSlot& s = At(slot);
    s.Selected = on;
    s.Highlighted = on;
    if (view_) view_->SlotChanged(slot);
}

// ---- The human's selection --------------------------------------------------

void CardPanel::CardMouseDown(int slot, bool leftHeld, bool rightHeld) {
    if (!ValidSlot(slot)) return;  // the panel's own background
    const PanelSlot& s = At(slot);
    if (!s.Filled() || !s.Clickable || s.Hidden) return;
    // Clicks count only during the human's own turn, while the play worker is
    // suspended; at any other moment a worker may be changing the same fields.
    // The flag first: CurrentSeat is the worker's while it runs.
    if (!game_.WaitingForHuman || game_.CurrentSeat != kSouth) return;
    if (rightHeld) {
        clickedSlot_ = slot;
        if (IsMarkedCard(s.Card)) ToggleCard(true);
    }
    if (leftHeld) {
        clickedSlot_ = slot;
        ToggleCard(false);
    }
}

void CardPanel::ToggleCard(bool take) {
    PanelSlot& s = At(clickedSlot_);
    const CardNo card = s.Card;
    const int rank = s.Rank;
    if (game_.FreeStart) game_.FreeStartTaken = true;
    if (s.Selectable) {
        if (!s.Selected) {
            if (game_.FreeStart || (rank == game_.ExpectedRank && !game_.HumanKingPlayed)) {
                game_.PanelReady = false;
                SetHighlight(clickedSlot_, true);
                game_.HumanKingPlayed = rank == kKing;
                game_.ExpectedRank = NextRank(rank);
                if (take) {
                    game_.PlayedMarked |= MarkedBit(card);
                    PlayCardSound(card, PlayMode::PlayAsync);
                    Announce(TakeAnnouncement(card));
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
                for (const PanelSlot& other : slots_) {
                    if (other.Selected && other.Rank == before) game_.LastSelectedCard = other.Card;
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
            if (!At(i).Selected) continue;
            SetHighlight(i, false);
            game_.ExpectedRank = PreviousRank(game_.ExpectedRank);
            game_.PlayedMarked &= static_cast<MarkedSet>(~MarkedBit(At(i).Card));
            if (IsMarkedCard(At(i).Card)) Announce(" ");
        }
        game_.HumanKingPlayed = false;
        // A free start stays free: FreeStartTaken records that the selection began
        // under it, and with nothing selected FreeStart itself still holds it.
        game_.FreeStart = game_.FreeStart || game_.FreeStartTaken;
    }
    game_.PanelReady = true;
}

bool CardPanel::NoCardSelected() const {
    return std::none_of(slots_.begin(), slots_.end(),
                        [](const PanelSlot& s) { return s.Selected; });
}

bool CardPanel::PlaySelection() {
    const bool nothing = NoCardSelected();
    if (!nothing) {
        game_.TableCard = game_.LastSelectedCard;
        TakeOffPlayedFaceUp();
    }
    return nothing;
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
    if (!ValidSlot(i) || !At(i).Filled() || At(i).Rank != game_.ExpectedRank) return;
    const CardNo card = At(i).Card;
    SetHighlight(i, true);
    game_.ExpectedRank = NextRank(At(i).Rank);
    if (IsMarkedCard(card)) {
        game_.PlayedMarked |= MarkedBit(card);
        PlayCardSound(card, PlayMode::PlayWait);
        Announce(TakeAnnouncement(card));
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
    if (IsMarkedCard(card)) Announce(TakeAnnouncement(card));
    const auto free = std::find(turnedCards_.begin(), turnedCards_.end(), kEmptySlot);
    if (free != turnedCards_.end()) {
        const int t = static_cast<int>(free - turnedCards_.begin());
        *free = card;
        At(t).Picture = card;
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
    if (faceUp) {
        for (const PanelSlot& s : slots_) {
            if (s.Selected) hand.Remove(s.Card);
        }
    } else {
        for (CardNo card : turnedCards_) hand.Remove(card);  // -1 entries are ignored
    }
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
    if (ValidSlot(i) && At(i).Filled()) SetHighlight(i, true);
}

void CardPanel::HideSlot(int slot) {
    if (!ValidSlot(slot) || !At(slot).Filled()) return;
    At(slot).Hidden = true;
    if (view_) view_->SlotChanged(slot);
}

// ---- Announcements and sounds -----------------------------------------------------

void CardPanel::Announce(const std::string& text) {
    if (game_.AnnouncementsOn && view_) view_->Announce(text, kAnnouncementColour);
}

void CardPanel::AnnounceRunEnd(int rank) {
    if (!game_.AnnouncementsOn) return;
    Announce(RunEndAnnouncement(rank, game_.AnnouncementChained));
    game_.AnnouncementChained = true;
}

void CardPanel::PlayCardSound(CardNo card, PlayMode mode) {
    const std::int16_t number = MarkedCardSound(card);
    if (number >= 0 && settings_.SoundOn) sound_.Play(number, mode);
}
