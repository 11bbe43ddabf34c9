#pragma once

#include <QFont>
#include <QString>

class QApplication;

// What the application needs before its first window: the window font, the
// French texts of Qt's own dialogs and buttons, the name and the icon.

inline constexpr char kApplicationTitle[] = "Jeu du Corbelune";
inline constexpr char kWineSansSerifPath[] = "/usr/share/wine/fonts/ms_sans_serif.ttf";

// "MS Sans Serif" from the Wine fonts when present, else Liberation Sans; the
// family that was installed as the application font (8 pt: 11 pixels).
QString InstallAppFont(QApplication& app);
// A font of the application's family at the given pixel size; bold text in a
// family that really has a bold face.
QFont AppFont(int pixelSize, bool bold = false);
// Loads qtbase_fr.qm; false when Qt's French translations are not installed.
bool InstallFrenchTranslations(QApplication& app);
// Title, icon, font and translations together.
void SetUpApplication(QApplication& app);
