#pragma once

#include <QByteArray>
#include <QString>

#include "cards/CardLayout.h"

class SvgDeck;

// The whole card picture file of a layout: the deck's cards, the board, the counters,
// the player label, the panel background and the compass, as the game reads them.
QByteArray BuildCardPictureFile(LayoutClass layout, SvgDeck& deck, QString* error);
