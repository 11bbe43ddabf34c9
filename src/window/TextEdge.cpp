#include "window/TextEdge.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One pass of a box blur of the given radius over one line of alpha values, `step` apart.
void BlurLine(uchar* first, int count, int step, int radius, std::vector<int>& sums) {
    sums.assign(static_cast<std::size_t>(count) + 1, 0);
    for (int i = 0; i < count; ++i) sums[i + 1] = sums[i] + first[i * step];
    for (int i = 0; i < count; ++i) {
        const int from = std::max(0, i - radius), to = std::min(count, i + radius + 1);
        first[i * step] = static_cast<uchar>((sums[to] - sums[from]) / (2 * radius + 1));
    }
}

// Two box passes each way: close enough to a gaussian for an edge a few pixels wide.
void BlurAlpha(QImage& alpha, int radius) {
    if (radius <= 0) return;
    std::vector<int> sums;
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < alpha.height(); ++y)
            BlurLine(alpha.scanLine(y), alpha.width(), 1, radius, sums);
        for (int x = 0; x < alpha.width(); ++x)
            BlurLine(alpha.bits() + x, alpha.height(), static_cast<int>(alpha.bytesPerLine()),
                     radius, sums);
    }
}

}  // namespace

bool DrawnThroughView(const QWidget& widget) {
    const QWidget* window = widget.window();
    return window && window->graphicsProxyWidget() != nullptr;
}

TTextEdge::TTextEdge(QLabel& label, QPointF offset, qreal blurRadius, QColor colour)
    : QObject(&label), offset_(offset), blurRadius_(blurRadius), colour_(colour) {
    label.installEventFilter(this);
}

bool TTextEdge::eventFilter(QObject* watched, QEvent* event) {
    // Drawn first; the label then draws its text over it in the same paint.
    if (event->type() == QEvent::Paint)
        if (auto* label = qobject_cast<QLabel*>(watched)) Draw(*label);
    return false;
}

void TTextEdge::Draw(QLabel& label) const {
    if (label.text().isEmpty()) return;
    QPainter painter(&label);
    // Device pixels per pixel of the label: the view's scale and the screen's ratio.
    const QTransform device = painter.deviceTransform();
    const qreal ratio = std::max(1.0, std::hypot(device.m11(), device.m12()));
    // Two box passes spread about twice their radius: half the blur each way, in device pixels.
    const int blur = std::max(1, qRound(blurRadius_ * ratio / 4));
    const int margin = blur * 2 + 1;
    QImage alpha(qCeil(label.width() * ratio) + 2 * margin,
                 qCeil(label.height() * ratio) + 2 * margin, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter text(&alpha);
        text.translate(margin, margin);
        text.scale(ratio, ratio);
        text.setFont(label.font());
        text.setPen(Qt::black);
        const int inset = label.margin();
        const QRect room = label.contentsRect().adjusted(inset, inset, -inset, -inset);
        label.style()->drawItemText(
            &text, room, QStyle::visualAlignment(label.layoutDirection(), label.alignment()),
            label.palette(), label.isEnabled(), label.text());
    }
    BlurAlpha(alpha, blur);
    QImage edge(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    edge.fill(colour_);
    {
        QPainter mask(&edge);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.drawImage(0, 0, alpha);
    }
    edge.setDevicePixelRatio(ratio);
    painter.drawImage(offset_ - QPointF(margin, margin) / ratio, edge);
}
