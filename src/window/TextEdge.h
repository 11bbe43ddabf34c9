#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>

class QLabel;
class QWidget;

// True while the widget is drawn through a scaled view (its window embedded in the view's
// scene) rather than on the screen directly.
bool DrawnThroughView(const QWidget& widget);

// A soft dark edge under a label's text, drawn before the label draws the text itself: the
// look of a drop shadow. Qt's graphics effects clip to the place a widget would have
// unscaled, so a label drawn through a scaled view with one shows nothing; this edge is drawn
// by the label's own painter, at the view's resolution. Owned by the label.
class TTextEdge final : public QObject {
    Q_OBJECT

public:
    TTextEdge(QLabel& label, QPointF offset, qreal blurRadius, QColor colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Draw(QLabel& label) const;

    QPointF offset_;
    qreal blurRadius_;
    QColor colour_;
};
