#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

class QLabel;
class QPainter;

// The small badge above each computer seat: a dark red disc with the seat's initial, on a
// transparent ground, 20 x 20 pixels.
void DrawSeatBadge(QPainter& painter, const QString& letter);
// The badge as the label shows it at the design size.
QPixmap SeatBadgePicture(const QString& letter);

// A label that shows a seat badge: its picture at the design size; drawn through a scaled
// view, the badge itself at the view's resolution (as the cards are), not its picture enlarged.
// Owned by the label.
class TSeatBadge final : public QObject {
    Q_OBJECT

public:
    TSeatBadge(QLabel& label, const QString& letter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString letter_;
};
