#pragma once

class QWidget;

// What a screen reader finds in the main window, as the player sees it: every plain widget
// of the window (labels, buttons, frames, the table and the gains panel, drawn larger
// through the table's view too) reports the rectangle it covers on the screen, and a table
// embedded in its view is found once, under that view, not again as a window of its own.
// Installs the accessibility factory once; call before the first accessible query.
void InstallWindowAccessibility();
// The widgets of `window` and of the tables it draws through a view take those rectangles.
void ReportScreenRects(QWidget& window);
