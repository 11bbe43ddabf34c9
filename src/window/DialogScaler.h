#pragma once

#include <QtGlobal>

class QDialog;

// Draws a dialog laid out at fixed places larger by `factor`, as the table is drawn: its
// controls are moved, unchanged, into a widget of the dialog's design size embedded in a
// scaling view that fills the dialog, the dialog's own painting (a felt, a frame) drawn under
// them at the same scale. Enter presses the dialog's default button and Escape closes it, as
// they do unscaled. A factor of 1 (or less) leaves the dialog as it is. Call it once, after
// the dialog is built and before it is shown.
void ScaleDialog(QDialog& dialog, qreal factor);
