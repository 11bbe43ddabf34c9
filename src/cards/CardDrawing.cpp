#include "cards/CardDrawing.h"

#include <QPainter>
#include <QPainterPath>

#include "cards/CardLayout.h"

void DrawCardWithCorners(int card, const std::vector<QImage>& pictures, const QColor& cornerColor,
                         const CardLayout& layout, QImage& work) {
    if (card < 0 || card >= int(pictures.size())) {
        work = QImage();
        return;
    }
    const QRect rect(0, 0, layout.CardWidth, layout.CardHeight);
    if (work.size() != rect.size() || work.format() != QImage::Format_ARGB32_Premultiplied) {
        work = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
    }
    // The corner colour also shows through any transparent pixel of the picture.
    work.fill(cornerColor);
    QPainter painter(&work);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, pictures[card]);

    const qreal radius = layout.CornerSize / 2.0;
    QPainterPath corners;
    corners.addRect(rect);
    QPainterPath rounded;
    rounded.addRoundedRect(rect, radius, radius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(corners.subtracted(rounded), cornerColor);
}

QImage DrawCardWithCorners(int card, const std::vector<QImage>& pictures, const QColor& cornerColor,
                           const CardLayout& layout) {
    QImage work;
    DrawCardWithCorners(card, pictures, cornerColor, layout, work);
    return work;
}

QImage BlendHighlight(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb tint = kHighlightColor.rgb();
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba((qRed(p) + qRed(tint)) / 2, (qGreen(p) + qGreen(tint)) / 2,
                            (qBlue(p) + qBlue(tint)) / 2, qAlpha(p));
        }
    }
    return out;
}
