#pragma once

#include <QRect>

class QWidget;

// The rectangle a widget covers on the screen, in global pixels, as the player sees it: a
// widget drawn through a graphics view (a table or a dialog shown larger) at the size and
// place the view gives it, any other widget where Qt places it. Empty for a hidden widget.
QRect ScreenRectOf(const QWidget& widget);

// The graphics view that draws `window` (a widget embedded whole in a view's scene), or
// null when the window is shown by itself.
QWidget* ViewShowing(const QWidget& window);
