/*
 * Replaces QFrame's painting with one borderless fill that follows the widget's size and palette.
 */
#include "window/RoundedFrame.h"

#include <QPainter>

TRoundedFrame::TRoundedFrame(QWidget* parent, int cornerSize)
    : QFrame(parent), CornerSize(cornerSize) {
    setFrameShape(QFrame::NoFrame);
    // An automatic fill would colour the corners too.
    setAutoFillBackground(false);
}

void TRoundedFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().window());
    // Half the ellipse's size, kept fractional: 15 gives 7.5.
    const qreal radius = CornerSize / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}
