/*
 * Chooses where the gains panel goes. Across settles the left edge and the width from the card
 * panel; GainsPanelPlace then tries a short list of tops, drops those that break a rule and keeps
 * the cheapest. Nothing is kept between calls.
 */
#include "dialogs/GainsPlace.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace {

// Left edge and width: the panel beside the cards it counts.
std::pair<int, int> Across(const GainsSurroundings& around, const QRect& room, int width,
                           int narrowest) {
    const int centred = room.left() + (room.width() - width) / 2;
    const QRect band(centred, room.top(), width, room.height());
    if (around.CardPanel.isEmpty() || !band.intersects(around.CardPanel)) return {centred, width};
    // In a room 600 wide from x 0 with a card panel from x 400, a 300-wide panel centred at 150
    // would meet it, so it moves to (400 - 300) / 2 = 50.
    const int besideRoom = around.CardPanel.left() - room.left();
    if (besideRoom >= width) return {room.left() + (besideRoom - width) / 2, width};
    // std::clamp requires narrowest to be no more than width.
    return {room.left(), std::clamp(around.Cards.left() - room.left(), narrowest, width)};
}

bool RunsThroughARow(const QRect& place, const GainsSurroundings& around) {
    for (const QRect& row : around.BoardRows) {
        const QRect covered = place & row;
        if (!covered.isEmpty() && (covered.top() != row.top() || covered.bottom() != row.bottom()))
            return true;
    }
    return false;
}

int Covered(const QRect& place, const std::vector<QRect>& pieces) {
    return static_cast<int>(std::count_if(
        pieces.begin(), pieces.end(), [&](const QRect& piece) { return place.intersects(piece); }));
}

}  // namespace

QRect GainsPanelPlace(const GainsSurroundings& around, const QRect& room, QSize panel,
                      int narrowest) {
    const auto [across, width] = Across(around, room, panel.width(), narrowest);
    const int left =
        std::clamp(across, room.left(), std::max(room.left(), room.right() + 1 - width));
    const int height = panel.height();
    // QRect::bottom() is the last line inside, hence the + 1. A panel taller than the room starts
    // at the room's top.
    const int lowest = std::max(room.top(), room.bottom() + 1 - height);
    const int centred = std::clamp(room.top() + (room.height() - height) / 2, room.top(), lowest);

    // The tops where an edge of the panel meets an edge of something it must not cut.
    std::vector<int> tops = {centred, room.top(), lowest};
    for (const QRect& row : around.BoardRows) {
        // A row from y 100 to 139 and a height of 60 give 100, 40, 140 and 80: level with the
        // row's top, just above it, just below it, level with its bottom.
        for (const int edge : {row.top(), row.bottom() + 1}) {
            tops.push_back(edge);
            tops.push_back(edge - height);
        }
    }
    for (const QRect& piece : around.Others) {
        tops.push_back(piece.bottom() + 1);
        tops.push_back(piece.top() - height);
    }

    std::optional<std::tuple<int, int, int>> best;
    int bestTop = centred;
    for (const int top : tops) {
        if (top < room.top() || top > lowest) continue;
        const QRect place(left, top, width, height);
        if (place.intersects(around.Cards) || RunsThroughARow(place, around)) continue;
        const std::vector<QRect> rows(around.BoardRows.begin(), around.BoardRows.end());
        const std::tuple<int, int, int> cost{Covered(place, around.Others), Covered(place, rows),
                                             std::abs(top - centred)};
        // Tuples compare from left to right, so a later figure counts only when the earlier ones
        // are equal.
        if (!best || cost < *best) {
            best = cost;
            bestTop = top;
        }
    }
    return {left, bestTop, width, height};
}
