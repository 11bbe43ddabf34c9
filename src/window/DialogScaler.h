#pragma once

#include <QtGlobal>

class QDialog;

// Draws a dialog laid out at fixed places larger by `factor`, as the table is drawn: its
// controls are moved, unchanged, into a widget of the dialog's design size embedded in a
// scaling view that fills the dialog, the dialog's own painting (a felt, a frame) drawn under
// them at the same scale. The keyboard works as unscaled: the same control takes the focus
// when the dialog opens, Tab goes round the controls in the same order and the focus is drawn,
// the arrows move along radio groups, Enter presses the focused or default button and Escape
// closes the dialog. A factor of 1 (or less) leaves the dialog as it is. Call it once, after
// the dialog is built and before it is shown.
void ScaleDialog(QDialog& dialog, qreal factor);
