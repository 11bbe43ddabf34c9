#pragma once

#include <functional>

#include "engine/CardPanel.h"

// Marks the current seat and shows its hand: the logic behind the window's
// ShowCurrentSeat and ShowCardPanel, shared with the headless table. The seat
// labels themselves are drawn by a callback.
class SeatDisplay {
public:
    // Gives `highlighted` the highlight look and the other labels the normal
    // look; kNoSeat: all four normal.
    using LabelPainter = std::function<void(Seat highlighted)>;

    SeatDisplay(TGameState& game, const TSettings& settings, CardPanel& panel, LabelPainter labels);

    // Highlights the current seat's label; shows its hand when it is not the
    // hand shown last; raises PanelReady while the human's turn waits.
    void ShowCurrentSeat();
    // Shows CurrentSeat's hand: face up for South or with ShowOpponentCards,
    // face down otherwise.
    void ShowCardPanel();
    // All four labels normal (end of play, table reset). Lowers PanelReady.
    void SetLabelsNormal();

    // The arrow keys and the seat labels during the human's turn: when the turn
    // waits and the panel is settled, the human's selection is cancelled first
    // (so that nothing it claimed or advanced outlives it), then `seat` is shown
    // and showSeatLabel writes its name into the player label. Returns whether
    // the seat was switched.
    bool ShowOtherSeat(Seat seat, const std::function<void()>& showSeatLabel);

    Seat LastShownSeat() const { return lastShownSeat_; }

private:
    void PaintLabels(Seat highlighted);

    TGameState& game_;
    const TSettings& settings_;
    CardPanel& panel_;
    LabelPainter labels_;
    Seat lastShownSeat_ = kWest;
};
