/*
 * Chooses the opening geometry and state of a window from its saved ones: first the screen it
 * overlaps most, then a size between the least one and the screen's, then a position that keeps it
 * inside.
 */
#include "window/WindowPlacement.h"

#include <algorithm>

namespace {
qint64 Area(const QRect& rect) { return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height(); }

// Within [low, high - length], or at low where the length does not fit.
int KeepWithin(int start, int length, int low, int high) {
    // The lower bound is applied last, so it wins: length 300 in [0, 200] gives max(0, min(start,
    // -100)) = 0.
    return std::max(low, std::min(start, high - length));
}
}  // namespace

WindowPlace PlaceWindow(const QRect& saved, bool maximised, bool fullScreen,
                        const QList<QRect>& screens) {
    const Qt::WindowState state = fullScreen  ? Qt::WindowFullScreen
                                  : maximised ? Qt::WindowMaximized
                                              : Qt::WindowNoState;
    const WindowPlace fresh{QRect(), fullScreen ? Qt::WindowFullScreen : Qt::WindowMaximized};
    if (!saved.isValid()) return fresh;
    const QRect* home = nullptr;
    // With equal overlaps the earlier screen stays.
    for (const QRect& screen : screens)
        if (Area(screen & saved) > 0 && (!home || Area(screen & saved) > Area(*home & saved)))
            home = &screen;
    if (!home) return fresh;
    const int width = std::min(std::max(saved.width(), kLeastRestoredWidth), home->width());
    const int height = std::min(std::max(saved.height(), kLeastRestoredHeight), home->height());
    // left() + width() is one past the last column; QRect's right() would lose one.
    const int left = KeepWithin(saved.left(), width, home->left(), home->left() + home->width());
    const int top = KeepWithin(saved.top(), height, home->top(), home->top() + home->height());
    return {QRect(left, top, width, height), state};
}
