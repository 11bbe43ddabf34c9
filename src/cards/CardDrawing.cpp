/*
 * Prepares card pictures for display: one routine paints a picture at the layout's size and covers
 * what lies outside the rounded corners with the surroundings' colour, another tints a picture for
 * highlighting. The resolution follows the source picture's device pixel ratio, and results carry
 * that ratio on. The result is opaque at the corners only as far as the corner colour is, so
 * callers pass the colour of what lies behind.
 */
#include "cards/CardDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "cards/CardLayout.h"

// Halves round away from zero: 82 x 123 at ratio 1.25 is 102.5 x 153.75 and gives 103 x 154.
QSize DeviceSizeOf(QSize logical, qreal ratio) {
    if (ratio == 1) return logical;
    return QSize(std::max(1, int(std::lround(logical.width() * ratio))),
                 std::max(1, int(std::lround(logical.height() * ratio))));
}

void DrawCardWithCorners(int card, const std::vector<QImage>& pictures, const QColor& cornerColor,
                         const CardLayout& layout, QImage& work) {
    if (card < 0 || card >= int(pictures.size())) {
        work = QImage();
        return;
    }
    const QImage& picture = pictures[static_cast<std::size_t>(card)];
    const qreal ratio = picture.devicePixelRatio();
    const QRect rect(0, 0, layout.CardWidth, layout.CardHeight);
    const QSize device = DeviceSizeOf(rect.size(), ratio);
    // The buffer is allocated again only when size or format differ. Otherwise its old content is
    // overwritten; a copy taken earlier keeps its pixels, because writing to a shared QImage
    // detaches it.
    if (work.size() != device || work.format() != QImage::Format_ARGB32_Premultiplied) {
        work = QImage(device, QImage::Format_ARGB32_Premultiplied);
    }
    // Painted in device pixels, the card's own coordinates scaled onto them; the ratio is
    // the picture's again once drawn.
    work.setDevicePixelRatio(1);
    // The corner colour also shows through any transparent pixel of the picture.
    work.fill(cornerColor);
    QPainter painter(&work);
    if (device != rect.size()) {
        painter.scale(qreal(device.width()) / rect.width(), qreal(device.height()) / rect.height());
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (ratio == 1) {
        painter.drawImage(rect, picture);
    } else {
        painter.drawImage(QRectF(rect), picture, QRectF(picture.rect()));
    }

    // CornerSize is the full width of the corner ellipse, so the radius is half of it: 4 in the
    // small layout, 5 in the large one.
    const qreal radius = layout.CornerSize / 2.0;
    QPainterPath corners;
    corners.addRect(rect);
    QPainterPath rounded;
    rounded.addRoundedRect(rect, radius, radius);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card's rectangle minus the rounded one leaves just the four corner areas. They are
    // painted after the picture so that they cover its square corners.
    painter.fillPath(corners.subtracted(rounded), cornerColor);
    painter.end();
    work.setDevicePixelRatio(ratio);
}

QImage DrawCardWithCorners(int card, const std::vector<QImage>& pictures, const QColor& cornerColor,
                           const CardLayout& layout) {
    QImage work;
    DrawCardWithCorners(card, pictures, cornerColor, layout, work);
    return work;
}

QImage BlendHighlight(const QImage& image) {
    // Without premultiplied alpha the colours can be averaged directly and the alpha copied
    // unchanged.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    out.setDevicePixelRatio(image.devicePixelRatio());
    const QRgb tint = kHighlightColor.rgb();
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            // White becomes (209, 209, 255) and black (82, 82, 127), the halves being rounded
            // down.
            line[x] = qRgba((qRed(p) + qRed(tint)) / 2, (qGreen(p) + qGreen(tint)) / 2,
                            (qBlue(p) + qBlue(tint)) / 2, qAlpha(p));
        }
    }
    return out;
}
