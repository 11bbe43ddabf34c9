#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <array>

#include "cards/CardLayout.h"

class SvgDeck;

// Where the board's pieces go in each layout, in window client pixels.
struct BoardPlan {
    QRect Image1;
    std::array<QRect, 5> Counters;  // by PotIndex: ScoreDC, ScoreVT, ScoreDP, ScoreRC, ScoreSC
    int CounterFontPixels;
    int CounterRound;
    QRect PlayerLabel;
    int LabelFontPixels;
    QSize MiniCard;
    // The board's five rows by PotIndex, each with its counter: from the counter's left to
    // the board picture's right, a compartment's height.
    std::array<QRect, 5> Rows;
};

const BoardPlan& BoardPlanOf(LayoutClass layout);

// The faces the art writes with, antialiased, `pixels` high.
QFont ArtFont(const char* family, int pixels, bool bold, bool italic = false);

// The pictures of the card picture files, drawn from vectors at `ratio` device pixels per
// pixel: DeviceSizeOf(logical size, ratio) pixels with that device pixel ratio; at ratio 1
// the very pixels of the files. Any thread (the deck is the calling thread's own).
// The board of Image1, with the five marked cards of `deck`.
QImage BoardPicture(LayoutClass layout, SvgDeck& deck, qreal ratio = 1);
// The compass, 54 x 55: 0-3 pointing at West, North, East, South; 4 neutral.
QImage CompassPicture(int index, qreal ratio = 1);
// The card panel's background, the panel's size.
QImage PanelBackgroundPicture(LayoutClass layout, qreal ratio = 1);
