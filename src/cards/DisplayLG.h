#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// A compartment counter: a short text in a filled rounded rectangle with a
// black 1-pixel outline. A light child widget painting on its parent; the
// corners outside the rounded shape stay transparent.
class TDisplayLG : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(QColor FontColor READ GetFontColor WRITE SetFontColor)
    Q_PROPERTY(int Round READ GetRound WRITE SetRound)
    Q_PROPERTY(QColor BorderColor READ GetBorderColor WRITE SetBorderColor)
    Q_PROPERTY(int BorderWidth READ GetBorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(TJustify Justify READ GetJustify WRITE SetJustify)
    Q_PROPERTY(QFont Font READ font WRITE SetFont)

public:
    enum TJustify { tjLeft = 0, tjCenter = 1 };
    Q_ENUM(TJustify)

    explicit TDisplayLG(QWidget* parent = nullptr);

    QColor GetColor() const { return Color; }
    void SetColor(const QColor& value);
    QColor GetFontColor() const { return FontColor; }
    void SetFontColor(const QColor& value);
    int GetRound() const { return Round; }
    void SetRound(int value);
    // Stored and returned, but the outline is always black and 1 pixel wide.
    QColor GetBorderColor() const { return BorderColor; }
    void SetBorderColor(const QColor& value);
    int GetBorderWidth() const { return BorderWidth; }
    void SetBorderWidth(int value);
    QString GetText() const { return Text; }
    void SetText(const QString& value);
    TJustify GetJustify() const { return Justify; }
    void SetJustify(TJustify value);
    void SetFont(const QFont& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor Color{111, 183, 255};
    QColor FontColor{255, 255, 255};
    int Round = 25;
    QColor BorderColor{0, 0, 0};
    int BorderWidth = 0;
    QString Text = QStringLiteral("Text");
    TJustify Justify = tjLeft;
    // The outline pen, fixed at creation.
    const int OutlineWidth = 1;
    const QColor OutlineColor{0, 0, 0};
};
