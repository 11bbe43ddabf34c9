/*
 * Makes a label's text fit its width, first by shrinking the font, then by dropping words from the
 * end. FitToWidth makes the choice from its arguments alone. Painting asks Fitted for the result,
 * which is worked out again only after a change of text, font or room, so the tooltip follows at
 * the next paint and not at setText. Shown works out the same answer afresh and changes nothing.
 */
#include "window/StatusLine.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QStyle>

namespace {

constexpr int kInkRoom = 2;  // pixels kept free at each end of the line
constexpr qreal kFontStep = 0.02;
const QString kEllipsis = QStringLiteral("\u2026");

bool Fits(const QString& text, const QFont& font, int width) {
    return QFontMetrics(font).horizontalAdvance(text) <= width;
}

// The first words of `text` and an ellipsis, as many words as fit; a first word wider than
// the line on its own is cut where it must be.
QString WholeWordsThatFit(const QString& text, const QFont& font, int width) {
    const QStringList words = text.split(QLatin1Char(' '));
    // Starts one word short, as the caller has found the whole text too wide: "A B C" tries "A
    // B…", then "A…".
    for (qsizetype count = words.size() - 1; count > 0; --count) {
        const QString shown = words.mid(0, count).join(QLatin1Char(' ')).trimmed() + kEllipsis;
        if (shown != kEllipsis && Fits(shown, font, width)) return shown;
    }
    return QFontMetrics(font).elidedText(text.trimmed(), Qt::ElideRight, width);
}

}  // namespace

FittedText FitToWidth(const QString& text, const QFont& font, int width) {
    if (Fits(text, font, width)) return {font, text, false};
    QFont smaller = font;
    // The resolved size, because a font set in pixels has a point size of -1 of its own.
    const qreal start = QFontInfo(font).pointSizeF();
    // Ten sizes, 0.98 down to 0.80; the 1e-9 keeps the last one when repeated subtraction lands
    // just under 0.80.
    for (qreal share = 1 - kFontStep; share >= kLeastFontShare - 1e-9; share -= kFontStep) {
        smaller.setPointSizeF(start * share);
        if (Fits(text, smaller, width)) return {smaller, text, false};
    }
    return {smaller, WholeWordsThatFit(text, smaller, width), true};
}

TStatusLine::TStatusLine(QWidget* parent) : QLabel(parent) {
    // A player's name is never read as markup.
    setTextFormat(Qt::PlainText);
}

int TStatusLine::TextRoom() const { return contentsRect().width() - 2 * margin() - 2 * kInkRoom; }

FittedText TStatusLine::Shown() const { return FitToWidth(text(), font(), TextRoom()); }

const FittedText& TStatusLine::Fitted() {
    const int room = TextRoom();
    if (room != fittedRoom_ || text() != fittedText_ || font() != fittedFont_) {
        fitted_ = FitToWidth(text(), font(), room);
        fittedText_ = text();
        fittedFont_ = font();
        fittedRoom_ = room;
        setToolTip(fitted_.Shortened ? text() : QString());
    }
    return fitted_;
}

QSize TStatusLine::sizeHint() const {
    const QSize wanted = QLabel::sizeHint();
    return width() > 0 ? QSize(std::min(wanted.width(), width()), wanted.height()) : wanted;
}

void TStatusLine::paintEvent(QPaintEvent* event) {
    const FittedText& fitted = Fitted();
    if (fitted.Text == text() && fitted.Font == font()) {
        QLabel::paintEvent(event);  // the label's own drawing, to the pixel
        return;
    }
    // Drawn by hand, since passing the fitted text to setText would lose the whole text that
    // text() must return.
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(fitted.Font);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), fitted.Text, foregroundRole());
}
