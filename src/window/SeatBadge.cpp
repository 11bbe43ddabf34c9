/*
 * Draws a disc with its letter by one shared routine, into a pixmap the label keeps and again
 * straight onto the label when a paint event reaches it through a view.
 */
#include "window/SeatBadge.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include "window/AppSetup.h"
#include "window/TextEdge.h"

void DrawSeatBadge(QPainter& painter, const QString& letter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(QColor(128, 0, 0));
    // 1.5 + 17 = 18.5, and the 1-pixel pen adds half a pixel on each side, so the outline spans 1
    // to 19 of the 20 pixels and is not cut off.
    painter.drawEllipse(QRectF(1.5, 1.5, 17, 17));
    painter.setPen(QColor(255, 255, 255));
    painter.setFont(AppFont(11, true));
    painter.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, letter);
}

QPixmap SeatBadgePicture(const QString& letter) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawSeatBadge(painter, letter);
    return pixmap;
}

TSeatBadge::TSeatBadge(QLabel& label, const QString& letter) : QObject(&label), letter_(letter) {
    label.setPixmap(SeatBadgePicture(letter));
    label.installEventFilter(this);
}

bool TSeatBadge::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint) return false;
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label || !DrawnThroughView(*label)) return false;
    QPainter painter(label);
    DrawSeatBadge(painter, letter_);
    // True ends the event here; otherwise the label would paint its pixmap over the badge.
    return true;
}
