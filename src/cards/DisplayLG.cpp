#include "cards/DisplayLG.h"

#include <QFontMetrics>
#include <QPainter>

TDisplayLG::TDisplayLG(QWidget* parent) : QWidget(parent) {
    // Paints on its parent: whatever lies outside the rounded shape shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_NoSystemBackground, true);
    setAutoFillBackground(false);
    resize(65, 25);
}

void TDisplayLG::SetColor(const QColor& value) {
    if (value == Color) return;
    Color = value;
    update();
}

void TDisplayLG::SetFontColor(const QColor& value) {
    if (value == FontColor) return;
    FontColor = value;
    update();
}

void TDisplayLG::SetRound(int value) {
    if (value == Round) return;
    Round = value;
    update();
}

void TDisplayLG::SetBorderColor(const QColor& value) {
    if (value == BorderColor) return;
    BorderColor = value;
    update();
}

void TDisplayLG::SetBorderWidth(int value) {
    if (value == BorderWidth) return;
    BorderWidth = value;
    update();
}

void TDisplayLG::SetText(const QString& value) {
    if (value == Text) return;
    Text = value;
    update();
}

void TDisplayLG::SetJustify(TJustify value) {
    if (value == Justify) return;
    Justify = value;
    update();
}

void TDisplayLG::SetFont(const QFont& value) {
    if (value == font()) return;
    setFont(value);  // QWidget repaints on a font change
}

void TDisplayLG::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    // The text top sits a quarter of the height of "0" below the top edge, less one.
    const int h = painter.fontMetrics().size(Qt::TextSingleLine, QStringLiteral("0")).height();
    const QRect textRect(6, h / 4 - 1, width() - 6, height() - (h / 4 - 1));

    painter.setBrush(Color);
    painter.setPen(QPen(OutlineColor, OutlineWidth));
    // The rounded rectangle from (0, 0) to (width, height), outline inside the widget.
    const qreal radius = Round / 2.0;
    painter.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), radius, radius);

    int alignment;
    switch (Justify) {
        case tjLeft:
            alignment = Qt::AlignLeft;
            break;
        case tjCenter:
            alignment = Qt::AlignHCenter;
            break;
        default:
            return;
    }
    painter.setPen(FontColor);
    painter.drawText(textRect, alignment | Qt::AlignTop | Qt::TextSingleLine, Text);
}
