#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

class QFrame;
class QTimer;
class QWidget;

// Colours and text helpers shared by the secondary windows. Their layouts are
// in pixels, drawn for a 13-pixel line; the fonts keep the application's
// family and take the pixel size the layout was made for.
namespace DialogLook {

inline const QColor kBlack{0, 0, 0};
inline const QColor kBlue{0, 0, 255};
inline const QColor kNavy{0, 0, 128};
inline const QColor kRed{255, 0, 0};
inline const QColor kMaroon{128, 0, 0};

constexpr int kLinePixels = 13;
constexpr int kSmallPixels = 11;

QFont PixelFont(int pixels, bool bold = false);
// The application's property that, while a scalable face stands in for the bitmap one, holds
// the pixel size at which it sets text as wide as the bitmap face's one strike (11 px) does;
// PixelFont gives that size for the sizes the bitmap face draws with that strike.
inline constexpr char kBitmapStandInProperty[] = "bitmapStandInPixels";
// Colours a text as designed; on a dark desktop ground it takes a colour that reads there.
void SetTextColor(QWidget* widget, const QColor& color);
// Colours again every text under `root` (itself included) that SetTextColor coloured, once the
// desktop's palette has changed.
void RefreshTextColors(QWidget* root);
QColor TextColor(const QWidget* widget);

// A label at (x, y); width 0 sizes it to its text, otherwise it is width wide
// and aligned as asked. The text starts at the top edge, as in the layouts.
QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, int width = 0,
                 Qt::Alignment align = Qt::AlignLeft, int pixels = kLinePixels, bool bold = false);

// An etched frame whose caption interrupts its top line, the way a classic
// group box looks in every style.
QWidget* AddGroupBox(QWidget* parent, const QString& title, const QRect& geometry);

// The window-manager hints of a secondary window: a dialog kept above its owner,
// with a title and (if asked) a close button but no minimise or maximise button,
// so that it never hides the game behind an icon; a fixed-size one also tells the
// window manager that it cannot be resized.
enum class DialogSize { Fixed, Resizable };
Qt::WindowFlags DialogFlags(DialogSize size, bool closeButton = true);

// A raised panel over the whole of `window`.
QFrame* AddFillingPanel(QWidget* window);
// Puts a top-level window in the middle of the primary screen.
void CentreOnScreen(QWidget* window);
// A one-shot timer of ms x scale; a running one starts again from now.
void ScaleTimer(QTimer* timer, int ms, double scale);

// A raised two-pixel vertical or horizontal line.
QFrame* AddRaisedLine(QWidget* parent, Qt::Orientation orientation, int x, int y, int length);

// A label in bold. Bitmap faces such as "MS Sans Serif" have no bold cut;
// their bold is the text drawn twice, one pixel apart, as the classic
// toolkits do it.
class TBoldLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool Overstrike() const;
};

}  // namespace DialogLook
