#include "cards/ScreenRect.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

namespace {

QGraphicsView* ViewOf(const QWidget& window) {
    const QGraphicsProxyWidget* proxy = window.graphicsProxyWidget();
    if (!proxy || !proxy->scene()) return nullptr;
    const QList<QGraphicsView*> views = proxy->scene()->views();
    return views.isEmpty() ? nullptr : views.first();
}

}  // namespace

QWidget* ViewShowing(const QWidget& window) { return ViewOf(window); }

QRect ScreenRectOf(const QWidget& widget) {
    if (!widget.isVisible()) return {};
    const QWidget* at = &widget;
    QRectF rect(QPointF(0, 0), QSizeF(widget.size()));
    // Up to the top of the widget's own tree; through the view that draws that tree, into
    // the view's viewport; and so on until a window shown by itself.
    for (;;) {
        const QWidget* top = at->window();
        rect.translate(QPointF(at->mapTo(top, QPoint(0, 0))));
        QGraphicsView* view = ViewOf(*top);
        if (!view) {
            rect.moveTopLeft(top->mapToGlobal(rect.topLeft()));
            return rect.toAlignedRect();
        }
        const QRectF inScene = top->graphicsProxyWidget()->mapRectToScene(rect);
        rect = view->viewportTransform().mapRect(inScene);
        at = view->viewport();
    }
}
