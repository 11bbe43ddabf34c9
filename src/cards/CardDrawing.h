#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <vector>

struct CardLayout;

// Green of the card panel's felt, painted around the corners of its cards.
inline const QColor kCardPanelCornerColor{0, 128, 0};
// The colour blended at 50 % over a highlighted card.
inline const QColor kHighlightColor{164, 164, 255};

// The pixels of a picture `logical` pixels large drawn at `ratio` device pixels per pixel:
// each side rounded to whole pixels, never below one; `logical` itself at ratio 1.
QSize DeviceSizeOf(QSize logical, qreal ratio);

// Picture `card` of `pictures`, CardWidth x CardHeight of `layout`, with the
// four areas outside the rounded rectangle (corner ellipse CornerSize) painted
// `cornerColor`: TextureColor on the table, kCardPanelCornerColor in the panel.
// A card outside the list gives a null image.
// Drawn at the device pixel ratio of the picture: a picture of ratio 2 gives an image
// of twice the pixels, with ratio 2 and the corners drawn at that resolution, whose
// logical size is the layout's card size.
QImage DrawCardWithCorners(int card, const std::vector<QImage>& pictures, const QColor& cornerColor,
                           const CardLayout& layout);
// The same into a work image kept by the caller and reused from card to card.
void DrawCardWithCorners(int card, const std::vector<QImage>& pictures, const QColor& cornerColor,
                         const CardLayout& layout, QImage& work);

// The picture blended half and half with kHighlightColor, at its device pixel ratio.
QImage BlendHighlight(const QImage& image);
