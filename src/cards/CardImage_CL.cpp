#include "cards/CardImage_CL.h"

#include <QMouseEvent>
#include <QPainter>

#include "cards/CardLayout.h"

TCardImage::TCardImage(QWidget* parent, qint16 value, int screenWidth)
    : QWidget(parent), CardValue(value) {
    const CardLayout& layout = CardLayoutFor(screenWidth);
    resize(layout.CardWidth, layout.CardHeight);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TCardImage::SetPicture(const QImage& picture) {
    if (picture.cacheKey() == Image.cacheKey()) return;
    Image = picture;
    update();
}

void TCardImage::paintEvent(QPaintEvent*) {
    if (Image.isNull()) return;
    QPainter painter(this);
    if (Image.size() == size() && Image.devicePixelRatio() == 1.0 && devicePixelRatio() == 1.0) {
        // One pixel for one: the plain copy gives the same pixels as the scaling
        // filter, without its per-line work.
        painter.drawImage(0, 0, Image);
        return;
    }
    // A picture of more device pixels (drawn at a device pixel ratio) fills the control at
    // its logical size: under a painter of the same ratio each of its pixels is one of the
    // device's.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), Image);
}

void TCardImage::mousePressEvent(QMouseEvent* event) {
    PressedInside = event->button() == Qt::LeftButton;
    emit MousePressed(this, event->button());
}

void TCardImage::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = PressedInside && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    PressedInside = false;
    if (click) emit Clicked(this);
}

void TCardImage::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press too, as with any picture control.
    PressedInside = false;
    emit MousePressed(this, event->button());
    if (event->button() == Qt::LeftButton) emit DoubleClicked(this);
}
