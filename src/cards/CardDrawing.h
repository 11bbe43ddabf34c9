#pragma once

#include <QColor>
#include <QImage>
#include <vector>

struct CardLayout;

// Green of the card panel's felt, painted around the corners of its cards.
inline const QColor kCardPanelCornerColor{0, 128, 0};
// The colour blended at 50 % over a highlighted card.
inline const QColor kHighlightColor{164, 164, 255};

// Picture `card` of `pictures`, CardWidth x CardHeight of `layout`, with the
// four areas outside the rounded rectangle (corner ellipse CornerSize) painted
// `cornerColor`: TextureColor on the table, kCardPanelCornerColor in the panel.
// A card outside the list gives a null image.
QImage DrawCardWithCorners(int card, const std::vector<QImage>& pictures, const QColor& cornerColor,
                           const CardLayout& layout);
// The same into a work image kept by the caller and reused from card to card.
void DrawCardWithCorners(int card, const std::vector<QImage>& pictures, const QColor& cornerColor,
                         const CardLayout& layout, QImage& work);

// The picture blended half and half with kHighlightColor.
QImage BlendHighlight(const QImage& image);
