#pragma once

#include <QSize>

// The smallest factor the table is drawn at. The small screen layout's cards (64 x 96) are the
// smallest the game is drawn with and its 11-pixel texts the smallest it writes; the large
// layout at 0.8 draws its cards at 66 x 98 and its texts at 8.8 pixels, about as small as a
// scalable face stays readable. A smaller room scrolls the table at this factor.
constexpr qreal kLeastTableScale = 0.8;

// How the table sits in the room between the menu bar and the status bar.
struct TableFit {
    qreal Factor = 1;  // 1: the table at its own pixels
    QSize Scene;       // the part of the table the room shows whole (scrolled when Scrolls)
    bool Scrolls = false;

    bool operator==(const TableFit&) const = default;
};

// What the table may do to fit its room: grow past its design size, shrink down to a factor.
struct TableFitRules {
    bool Grows = false;
    qreal LeastFactor = 1;  // 1: never shrinks
};

// The fit of a table laid out at `design`, whose controls take its top-left `used` part, in
// `room`. A room that holds the design grows the table by the factor that keeps it whole (when
// it grows, from 1 % larger); a room that holds what the controls use shows the table as laid
// out; a smaller one shrinks its used part to fit, down to the least factor, and scrolls below.
TableFit FitTable(QSize room, QSize design, QSize used, TableFitRules rules);
