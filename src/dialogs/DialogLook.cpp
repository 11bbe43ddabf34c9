/*
 * Builds the shared look of the secondary windows from plain Qt widgets placed by fixed geometry.
 * SetTextColor works out the shade to show from the parent's palette and stores the designed
 * colour on the widget, so that RefreshTextColors can work the shade out again after a palette
 * change. AddLabel picks TBoldLabel for bold text, which paints the text twice when its font is a
 * bitmap one. The widgets made here belong to the parent they are given.
 */
#include "dialogs/DialogLook.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "dialogs/TextContrast.h"
#include "engine/Pacing.h"

namespace DialogLook {

namespace {

// The colour a text was designed in, kept for when the desktop's palette changes.
constexpr char kDesignedColorProperty[] = "cl_designedTextColor";

// Draws a frame and a caption and nothing else: what seems to lie inside can be a sibling widget
// placed over it.
class TEtchedGroupBox : public QWidget {
public:
    TEtchedGroupBox(const QString& title, QWidget* parent) : QWidget(parent), Title(title) {
        setAccessibleName(title);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        // Half the caption's height, so that the top line runs through the middle of the caption.
        const int top = metrics.height() / 2;
        const QColor dark = palette().color(QPalette::Dark);
        const QColor light = palette().color(QPalette::Light);
        // drawRect outlines one pixel more than the rectangle's size, and the light copy is
        // shifted by another; the 2 taken off keeps both inside. At a width of 100 the dark frame
        // spans x 0 to 98 and the light one 1 to 99.
        const QRect outer(0, top, width() - 2, height() - top - 2);
        painter.setPen(dark);
        painter.drawRect(outer);
        painter.setPen(light);
        painter.drawRect(outer.translated(1, 1));
        // The caption sits on the top line, on the window's own colour.
        const int captionLeft = 8;
        const QRect caption(captionLeft, 0, metrics.horizontalAdvance(Title), metrics.height());
        painter.fillRect(caption, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop, Title);
    }

private:
    QString Title;
};

}  // namespace

QFont PixelFont(int pixels, bool bold) {
    QFont font = QApplication::font();
    // Where a scalable face stands in for the bitmap one (a screen of more than one device
    // pixel per pixel), the sizes the bitmap face draws with its one strike take the size
    // that sets text as wide.
    const QVariant standIn = qApp->property(kBitmapStandInProperty);
    if (standIn.isValid() && pixels >= 11 && pixels <= 16)
        font.setPointSizeF(standIn.toReal() * 0.75);
    else
        font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void SetTextColor(QWidget* widget, const QColor& color) {
    // The ground and text colour the widget inherits (its own may hold an earlier colour).
    const QWidget* parent = widget->parentWidget();
    const QPalette inherited = parent ? parent->palette() : QApplication::palette(widget);
    // Black is the light look's text colour: the desktop's own text colour stands for it.
    // The other colours keep their hue, lightened where the desktop's ground is dark.
    const QColor ground = inherited.color(QPalette::Window);
    const QColor shown =
        color == kBlack ? inherited.color(QPalette::WindowText) : ReadableOn(color, ground);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, shown);
    palette.setColor(QPalette::Text, shown);
    widget->setPalette(palette);
    // Stores the designed colour, not the shown one; otherwise each refresh would start from a
    // colour already adapted to an earlier palette.
    widget->setProperty(kDesignedColorProperty, color);
}

void RefreshTextColors(QWidget* root) {
    if (!root) return;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // SetTextColor reads the parent's palette, so a parent must be recoloured before its children.
    widgets.prepend(root);  // parents come before their children
    for (QWidget* widget : widgets) {
        const QVariant designed = widget->property(kDesignedColorProperty);
        if (designed.isValid()) SetTextColor(widget, designed.value<QColor>());
    }
}

QColor TextColor(const QWidget* widget) { return widget->palette().color(QPalette::WindowText); }

QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, int width, Qt::Alignment align,
                 int pixels, bool bold) {
    QLabel* label = bold ? new TBoldLabel(text, parent) : new QLabel(text, parent);
    label->setFont(PixelFont(pixels, bold));
    label->setAlignment(align | Qt::AlignTop);
    label->setContentsMargins(0, 0, 0, 0);
    label->setMargin(0);
    const int height = label->fontMetrics().height() + 1;
    if (width > 0) {
        label->setGeometry(x, y, width, height);
    } else {
        label->move(x, y);
        label->resize(label->sizeHint().width(), height);
    }
    return label;
}

QWidget* AddGroupBox(QWidget* parent, const QString& title, const QRect& geometry) {
    auto* box = new TEtchedGroupBox(title, parent);
    box->setFont(PixelFont(kLinePixels));
    box->setGeometry(geometry);
    return box;
}

Qt::WindowFlags DialogFlags(DialogSize size, bool closeButton) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeButton) flags |= Qt::WindowCloseButtonHint;
    if (size == DialogSize::Fixed) flags |= Qt::MSWindowsFixedSizeDialogHint;
    return flags;
}

QFrame* AddFillingPanel(QWidget* window) {
    auto* panel = new QFrame(window);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    // Taken once: the panel does not follow a later resize, so the window needs its size first.
    panel->setGeometry(window->rect());
    return panel;
}

// Works from the current size, so the window must be sized before; without a screen it stays where
// it is.
void CentreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(screen->geometry().center());
    window->move(frame.topLeft());
}

void ScaleTimer(QTimer* timer, int ms, double scale) {
    timer->setInterval(int(Pacing{scale}.Scaled(ms).count()));
    if (timer->isActive()) timer->start();
}

QFrame* AddRaisedLine(QWidget* parent, Qt::Orientation orientation, int x, int y, int length) {
    auto* line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Vertical ? QFrame::VLine : QFrame::HLine);
    line->setFrameShadow(QFrame::Raised);
    line->setLineWidth(1);
    // With no middle line, one light and one dark pixel remain, which fill the 2-pixel geometry.
    line->setMidLineWidth(0);
    if (orientation == Qt::Vertical) {
        line->setGeometry(x, y, 2, length);
    } else {
        line->setGeometry(x, y, length, 2);
    }
    return line;
}

// QFontInfo describes the font actually matched, not the one asked for, so the answer fits what is
// drawn.
bool TBoldLabel::Overstrike() const {
    const QFontInfo info(font());
    return !QFontDatabase::isSmoothlyScalable(info.family(), info.styleName());
}

QSize TBoldLabel::sizeHint() const {
    const QSize hint = QLabel::sizeHint();
    return Overstrike() ? hint + QSize(1, 0) : hint;
}

void TBoldLabel::paintEvent(QPaintEvent* event) {
    if (!Overstrike()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Keeps one pixel free on the right for the shifted copy: in a 40-pixel area the text is laid
    // out in 39, first at x 0, then at x 1.
    const QRect area = contentsRect().adjusted(0, 0, -1, 0);
    for (int dx : {0, 1}) {
        style()->drawItemText(&painter, area.translated(dx, 0), int(alignment()), palette(),
                              isEnabled(), text(), foregroundRole());
    }
}

}  // namespace DialogLook
