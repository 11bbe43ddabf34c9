#pragma once

#include <QFrame>

// A frame drawn as a rounded rectangle of its palette's window colour, its corners
// smoothed, whatever lies behind it showing around them.
class TRoundedFrame final : public QFrame {
public:
    // `cornerSize`: width and height of the corner ellipse.
    TRoundedFrame(QWidget* parent, int cornerSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int CornerSize;
};
