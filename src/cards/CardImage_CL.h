#pragma once

#include <QImage>
#include <QWidget>

// One card picture, scaled to the control's size (a picture of a device pixel ratio above 1
// fills it with its device pixels). Its owner sets Slot and attaches handlers to the three
// signals.
class TCardImage : public QWidget {
    Q_OBJECT

public:
    // Sized CardWidth x CardHeight of the layout of screenWidth.
    TCardImage(QWidget* parent, qint16 value, int screenWidth);

    qint16 CardValue;  // rank 0-12, -1 face down; talon position in the viewer
    qint16 Slot = 0;   // card panel slot 0-11
    bool Selected = false;
    bool Selectable = true;
    bool Focusable = false;  // a click can choose it: the keyboard's mark may rest on it

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return Image; }

signals:
    void Clicked(TCardImage* card);
    void DoubleClicked(TCardImage* card);
    void MousePressed(TCardImage* card, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage Image;
    bool PressedInside = false;
};
