#pragma once

#include <QFont>
#include <QGraphicsView>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <functional>

#include "window/TableFit.h"

class QGraphicsProxyWidget;
class QGraphicsScene;
class QMainWindow;
class QScrollArea;

// The factor that fits a table of size `design` in `room`, kept whole in both directions,
// and never below 1: a larger window draws the table larger, a smaller one never shrinks it
// below the size it was laid out for.
qreal TableScaleFor(QSize room, QSize design);

// A view that shows widgets laid out at fixed places larger: no frame, no scroll bars, smooth
// pictures and text, the keyboard taken.
void PrepareScalingView(QGraphicsView& view);

// A font of the design face in the scalable stand-in that sets its texts as wide, the same
// size, weight and slant; any other font as it is.
QFont StandInFor(const QFont& font);

// The view that shows the table larger: the table widget embedded whole, centred, the board
// texture filling the room around it.
class TTableView final : public QGraphicsView {
    Q_OBJECT

public:
    TTableView(QGraphicsScene* scene, QWidget* parent, QWidget* table,
               std::function<QPixmap()> texture);
    QWidget* Table() const { return table_; }

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    QWidget* table_;
    std::function<QPixmap()> texture_;
};

// Draws the window's client area (the table, laid out at its design size) at a scale. At a
// factor of 1 the table is the window's central widget exactly as laid out, or scrolled in a
// room too small for it; at any other factor it is embedded in a TTableView that scales it, so
// that every control, picture and text is placed and sized by the same factor, and its input
// keeps reaching its widgets in the table's own coordinates. Fonts that only read well at their
// design size (a bitmap face) take a scalable face of the same metrics while the table is scaled.
class TableScaler {
public:
    TableScaler(QMainWindow& window, QWidget& table, std::function<QPixmap()> texture);
    ~TableScaler();
    TableScaler(const TableScaler&) = delete;
    TableScaler& operator=(const TableScaler&) = delete;

    // The table placed as `fit` says, `design` its own size.
    void Fit(const TableFit& fit, QSize design);
    qreal Scale() const { return scale_; }
    bool Scaled() const { return view_ != nullptr; }
    // The view while the table is scaled, else null.
    TTableView* View() const { return view_; }
    // The scroll area that holds the table at its own pixels in a room too small, else null.
    QScrollArea* ScrollArea() const { return scroll_; }
    // The window's palette again for the view and its scene, after the window changed it.
    void FollowPalette();
    // A rectangle of the table in the window's coordinates, as the player sees it.
    QRect MapToWindow(const QRect& tableRect) const;
    // The table's fonts again, after something set new ones (a picture file's counters).
    void RefreshFaces();
    // Called once the faces changed, for the fonts made afresh at each use (seat labels).
    void OnFacesChanged(std::function<void()> changed) { facesChanged_ = std::move(changed); }

private:
    void Embed(QSize design);
    // now: the view deleted at once rather than once its events are over.
    void Release(bool now);
    // The table at its own pixels in a scroll area, `used` its part that scrolls into view.
    void Scroll(QSize used);
    void Unscroll(bool now);
    void UseScalableFaces(bool scalable);

    QMainWindow& window_;
    QWidget& table_;
    std::function<QPixmap()> texture_;
    std::function<void()> facesChanged_;
    qreal scale_ = 1;
    QGraphicsScene* scene_ = nullptr;
    QGraphicsProxyWidget* proxy_ = nullptr;
    TTableView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};
