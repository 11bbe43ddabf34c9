/*
 * Keeps the seat labels, the panel's hand and PanelReady in step with CurrentSeat, redrawing the
 * hand only when the seat differs from the one last shown.
 */
#include "engine/SeatDisplay.h"

SeatDisplay::SeatDisplay(TGameState& game, const TSettings& settings, CardPanel& panel,
                         LabelPainter labels)
    : game_(game), settings_(settings), panel_(panel), labels_(std::move(labels)) {}

void SeatDisplay::PaintLabels(Seat highlighted) {
    if (labels_) labels_(highlighted);
    game_.PanelReady = false;  // giving the labels their looks lowers it
}

void SeatDisplay::ShowCurrentSeat() {
    PaintLabels(game_.CurrentSeat);
    if (game_.CurrentSeat != lastShownSeat_) {
        ShowCardPanel();
        lastShownSeat_ = game_.CurrentSeat;
    }
    // Must follow PaintLabels, which lowers PanelReady; raised earlier, it would be lost and
    // ShowOtherSeat would refuse every switch.
    if (game_.WaitingForHuman) game_.PanelReady = true;
}

void SeatDisplay::ShowCardPanel() {
    if (settings_.ShowOpponentCards || game_.CurrentSeat == kSouth) {
        panel_.ShowHandFaceUp();
    } else {
        panel_.ShowHandFaceDown();
    }
}

void SeatDisplay::SetLabelsNormal() { PaintLabels(kNoSeat); }

bool SeatDisplay::ShowOtherSeat(Seat seat, const std::function<void()>& showSeatLabel) {
    if (!game_.WaitingForHuman || !game_.PanelReady || seat >= kSeatCount) return false;
    panel_.CancelSelection();
    game_.CurrentSeat = seat;
    if (showSeatLabel) showSeatLabel();
    ShowCurrentSeat();
    return true;
}
