#pragma once

#include <array>
#include <string>

#include "engine/Const_CL.h"
#include "engine/HandList.h"
#include "engine/SoundPort.h"
#include "engine/Table.h"

// One of the twelve places of the card panel.
struct PanelSlot {
    CardNo Card = kEmptySlot;     // ShownCards[slot]; -1: no picture in this slot
    std::int16_t Rank = -1;       // ShownRanks[slot]
    CardNo Picture = kEmptySlot;  // what is drawn: a face 0-51, the back 52
    int Column = 0;               // face up: the rank's column; face down: the slot itself
    int Depth = 0;                // place in the column's stack (0 face down)
    bool Selected = false;        // picked by the human, put down or counted
    bool Highlighted = false;     // drawn in the highlighted style
    bool Selectable = true;       // on top of its column
    bool Hidden = false;          // counted and taken away from the view
    bool Clickable = false;       // face-up slots take the mouse, face-down ones do not
    bool Focusable = false;       // the keyboard's mark may rest here: shown, face up, on top

    bool Filled() const { return Card != kEmptySlot; }
};

enum class PanelFace { Empty, FaceUp, FaceDown };

// What the panel tells the widget that shows it. Every call is made on the
// window thread.
class ICardPanelView {
public:
    virtual ~ICardPanelView() = default;
    // Every slot changed: recreate the slot pictures from Slots().
    virtual void PanelRebuilt() = 0;
    // Only this slot changed (highlight, face turned up, hidden): repaint it alone.
    virtual void SlotChanged(int slot) = 0;
    // Write an announcement into the player label in this colour.
    virtual void Announce(const std::string& utf8Text, Rgb colour) = 0;
    // Whether announcements are shown (or kept) at all: when they are not, the
    // panel does not compose them.
    virtual bool ShowsAnnouncements() const { return true; }
    // The human's turn changed: the keyboard focus, the selection or what is
    // to be played next (FocusedSlot, NextPlayText).
    virtual void HumanTurnChanged() {}
};

// How the keyboard moves the focus mark along the shown hand.
enum class FocusMove { Next, Previous, First, Last };

inline constexpr Rgb kAnnouncementColour{0, 255, 255};  // aqua

// The take announcement of a marked card: its rank name then " prenant !"
// (" Dame prenant !"); empty for any other card.
std::string TakeAnnouncement(CardNo card);
// The stop announcement of a run whose last card has `rank`: " " for -1 (and
// for a king, which nothing follows); otherwise " sans" and the next rank's
// name, preceded by the rank's own name in the chained form (" Six sans Sept").
std::string RunEndAnnouncement(int rank, bool chained);
// The sound of a marked card put down or claimed; -1 for any other card.
std::int16_t MarkedCardSound(CardNo card);
// A card as the game names it in words: "dix de carreau", "as de pique".
std::string CardName(CardNo card);
// What a left click on a marked card says: it is put down, its compartment not taken.
std::string UnclaimedMarkedText(CardNo card);

// The card panel's rules: it shows the hand of CurrentSeat face up (grouped in
// columns by rank) or face down, takes the human's selection under the rules of
// a run, puts down the computer seats' cards, takes a finished turn off the
// hand and pays the compartments of the marked cards played. It owns the model
// of the twelve slots; a widget draws that model and forwards the mouse.
// Every operation runs on the window thread.
class CardPanel {
public:
    CardPanel(TGameState& game, const TSettings& settings, ITable& table, ISoundPort& sound);

    // The widget that shows the panel, or none.
    void SetView(ICardPanelView* view) { view_ = view; }

    // Builds the hand list of CurrentSeat and shows it face up / as backs.
    void ShowHandFaceUp();
    void ShowHandFaceDown();

    // A mouse button went down on `slot` (-1: the panel's background), with the
    // buttons held at that moment. A right click claims a marked card.
    void CardMouseDown(int slot, bool leftHeld, bool rightHeld);
    // Escape: undoes the whole selection of the human and its effects on
    // ExpectedRank, FreeStart and PlayedMarked.
    void CancelSelection();
    bool NoCardSelected() const;
    // Valider: puts down the selection. Returns whether nothing was selected.
    bool PlaySelection();

    // ---- The keyboard during the human's turn ------------------------------
    // The slot that carries the focus mark, -1 when none: only while the human's
    // turn waits with South's hand shown face up.
    int FocusedSlot() const { return focusSlot_; }
    // Tab, Shift+Tab, Home, End: along the cards that a click can choose (shown, face up,
    // on top of their column), in slot order (the order of the columns), wrapping.
    void MoveFocus(FocusMove move);
    // Space (a left click) or Shift+Space (a right click) on the focused card.
    void ActivateFocused(bool rightClick);
    // The mark at the start of the turn: on the first card that can be put
    // down, else on the first card.
    void PlaceTurnFocus();
    void ClearFocus();
    // The hint: the selection is replaced by the run a computer seat would put
    // down in this position (its opening on a free start, then one card per
    // rank), clicked as the human would; a marked card is claimed with the
    // right button when claimMarked. Returns the number of cards selected
    // (0 when South cannot continue).
    int SelectAsComputer(bool claimMarked = true);
    // What the human's turn waits for: "À jouer : Dix", "Sélection libre", or
    // empty outside the human's turn.
    std::string NextPlayText() const;

    // A computer seat puts down the card of slot PlayIndex (nothing happens when
    // its rank is not ExpectedRank): highlighted in place, or turned face up in
    // the next place of the grid.
    void PutDownCardFaceUp();
    void PutDownCardFaceDown();
    // Ends a turn: the cards put down leave the hand, the run's end is
    // announced, the compartments won are paid, and the hand is shown again.
    void TakeOffPlayedFaceUp();
    void TakeOffPlayedFaceDown();

    // Round end: highlights and selects slot PlayIndex; hides a counted card.
    void MarkCounted();
    void HideSlot(int slot);

    void AnnounceRunEnd(int rank);

    PanelFace Face() const { return face_; }
    const std::array<PanelSlot, kHandSlots>& Slots() const {
        if (slotsStale_) LaySlots();
        return slots_;
    }
    const PanelSlot& Slot(int slot) const { return Slots()[static_cast<std::size_t>(slot)]; }
    // Face-down view: the cards put down in this turn, in order; -1 empty.
    const std::array<CardNo, kHandSlots>& TurnedCards() const { return turnedCards_; }
    int ClickedSlot() const { return clickedSlot_; }

private:
    void BuildList(PanelFace face);
    // Lays the twelve slots out from the hand shown last: face up one column per rank, face
    // down the backs in slot order with the cards turned in this turn.
    void LaySlots() const;
    void ToggleCard(bool take);
    void SetHighlight(int slot, bool on);
    void TakeOff(bool faceUp);
    void Announce(const std::string& text);
    // An announcement would reach the screen: only then is it composed.
    bool AnnouncementShown() const {
        return game_.AnnouncementsOn && view_ && view_->ShowsAnnouncements();
    }
    void PlayCardSound(CardNo card, PlayMode mode);
    void NoteLastPlayer();
    bool HumanTurnShown() const;
    // Whether clicking an unselected card of this rank would add it to the selection: any
    // card on a free start, otherwise the expected rank while no king has closed the run.
    bool ExtendsSelection(int rank) const;
    // A mouse press reaches the slot (a covered card's visible edge too); only a card on
    // top of its column can take the keyboard's mark.
    bool TakesClicks(int slot) const;
    bool FocusableAt(int slot) const;
    void SetFocus(int slot);
    void TurnChanged();
    static bool ValidSlot(int slot) { return slot >= 0 && slot < kHandSlots; }
    // What a slot holds, read from the hand shown and the bits below: the rules never need
    // the slots laid out. CardAt / RankAt: kEmptySlot / -1 past the hand's end.
    const HandList& ShownList() const { return listed_[static_cast<std::size_t>(shownSeat_)].List; }
    CardNo CardAt(int slot) const { return ShownList().Cards[static_cast<std::size_t>(slot)]; }
    std::int16_t RankAt(int slot) const { return ShownList().Ranks[static_cast<std::size_t>(slot)]; }
    bool SelectedAt(int slot) const { return (selected_ >> slot & 1) != 0; }
    bool HiddenAt(int slot) const { return (hidden_ >> slot & 1) != 0; }
    // Face-up cards take the mouse; face-down ones do not.
    bool ClickableAt(int slot) const {
        return face_ == PanelFace::FaceUp && CardAt(slot) != kEmptySlot;
    }
    bool SelectableAt(int slot) const;

    TGameState& game_;
    const TSettings& settings_;
    ITable& table_;
    ISoundPort& sound_;
    ICardPanelView* view_ = nullptr;

    // The last hand listed for each seat.
    struct ListedHand {
        bool Valid = false;
        bool Whole = false;  // the list holds every card of the hand (twelve at most)
        CardSet Hand;
        HandList List;
    };
    std::array<ListedHand, kSeatCount> listed_{};
    int shownSeat_ = 0;  // whose list is shown (face_ not Empty)

    PanelFace face_ = PanelFace::Empty;
    // The slots as the widget draws them, laid out again from the state above when it reads
    // them after a change: a hand shown to nobody (the computer seats' turns without a
    // window) is never laid out.
    mutable std::array<PanelSlot, kHandSlots> slots_{};
    mutable bool slotsStale_ = false;
    // Bit i: slot i selected (and highlighted) / hidden (counted and taken away).
    std::uint16_t selected_ = 0;
    std::uint16_t hidden_ = 0;
    std::array<CardNo, kHandSlots> turnedCards_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int clickedSlot_ = 0;
    int focusSlot_ = -1;
};
