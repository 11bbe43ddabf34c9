#pragma once

#include <QRect>
#include <QSize>
#include <array>
#include <vector>

// What the gains panel leaves in sight while it counts, in one coordinate system.
struct GainsSurroundings {
    QRect CardPanel;
    QRect Cards;                     // where the card panel's cards can lie: never covered
    std::array<QRect, 5> BoardRows;  // the board's rows: each hidden whole or not at all
    std::vector<QRect> Others;       // the compass, the talon, the status line: kept in sight
                                     // where the rules above leave a choice
};

// Where the panel of size `panel` goes in `room`. Beside the card panel when the room left of
// it is wide enough, else at the room's left edge narrowed (down to `narrowest`) to end where
// the cards begin. Vertically, of the places whose edges run through no row of the board and
// that cover no card, the one that covers the fewest Others, then the fewest rows, then the
// one nearest the room's middle; centred when there is no such place.
QRect GainsPanelPlace(const GainsSurroundings& around, const QRect& room, QSize panel,
                      int narrowest);
