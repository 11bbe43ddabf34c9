#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>

#include "cards/CardLayout.h"

class Deck;

// Where the board's pieces go in each layout, in window client pixels.
struct BoardPlan {
    QRect Image1;
    std::array<QRect, 5> Counters;  // by PotIndex: ScoreDC, ScoreVT, ScoreDP, ScoreRC, ScoreSC
    int CounterFontPixels;
    int CounterRound;
    QRect PlayerLabel;
    int LabelFontPixels;
    QSize MiniCard;
};

const BoardPlan& BoardPlanOf(LayoutClass layout);

QImage BoardPicture(LayoutClass layout, Deck& deck);
QImage CompassPicture(int index);  // 0-3 pointing at West, North, East, South; 4 neutral
QImage PanelBackgroundPicture(LayoutClass layout);

// The whole card picture file of a layout.
QByteArray BuildCardPictureFile(LayoutClass layout, Deck& deck, QString* error);
