#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

// What a line of fixed width shows of a text.
struct FittedText {
    QFont Font;
    QString Text;
    bool Shortened = false;  // Text is the first words of the text, then an ellipsis
};

// The text in `font` when it fits `width`; else in the same face made smaller, by 2 % steps
// down to kLeastFontShare of its size; else, at that size, as many whole words as fit
// followed by an ellipsis.
FittedText FitToWidth(const QString& text, const QFont& font, int width);
inline constexpr qreal kLeastFontShare = 0.8;

// The status line over the card panel, where the workers' texts and the card panel's
// announcements are written. A text wider than the line is never cut at its ends: the line
// draws it smaller or shortened after a whole word (FitToWidth), the full text in the
// tooltip. A text that fits is drawn exactly as a label draws it; text() is always the
// whole text.
class TStatusLine final : public QLabel {
    Q_OBJECT

public:
    explicit TStatusLine(QWidget* parent);

    // What the line draws of its text at its present size and font.
    FittedText Shown() const;
    // Its place is fixed and it fits its texts to it: it asks for no more width than it has.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The room the text has: the contents less a little, so that no glyph's ink, which may
    // reach past its advance, touches the line's edges.
    int TextRoom() const;
    // Shown(), kept while the text, the font and the width stay; the tooltip follows it.
    const FittedText& Fitted();

    QString fittedText_;
    QFont fittedFont_;
    int fittedRoom_ = -1;
    FittedText fitted_;
};
