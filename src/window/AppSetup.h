#pragma once

#include <QFont>
#include <QString>

class QApplication;
class QWidget;

// What the application needs before its first window: the window font, the
// French texts of Qt's own dialogs and buttons, the name and the icon.

inline constexpr char kApplicationTitle[] = "Jeu du Corbelune";
inline constexpr char kWineSansSerifPath[] = "/usr/share/wine/fonts/ms_sans_serif.ttf";
// The pixel size at which the scalable stand-in sets text as wide as the Wine face does (the
// dialogs read it from DialogLook::kBitmapStandInProperty while the stand-in replaces that face).
inline constexpr qreal kBitmapStandInPixels = 10.65;

// "MS Sans Serif" from the Wine fonts when present, else Liberation Sans; the
// family that was installed as the application font (8 pt: 11 pixels). On a screen of more
// than one device pixel per pixel (QT_SCALE_FACTOR, the desktop's scale) the scalable face.
QString InstallAppFont(QApplication& app);
// A font of the application's family at the given pixel size; bold text in a
// family that really has a bold face.
QFont AppFont(int pixelSize, bool bold = false);
// The same in a scalable face of nearly the same metrics (Liberation Sans), for text drawn at
// any other size than the window's design (a scaled table, a screen of more than one device
// pixel per pixel), where the bitmap face is drawn letter-spaced.
QFont ScalableAppFont(int pixelSize, bool bold = false);
// Texts of labels and buttons at fixed places that the stand-in face sets wider than their
// place: their font made a little smaller (by 2 % steps, 10 % at most) until they fit.
void FitTextsInTheirPlaces(QWidget& root);
// The family of the window's design face, whatever the switch below says.
QString DesignAppFamily();
// While on, AppFont gives the scalable face (the table is drawn larger than its layout).
void UseScalableAppFont(bool scalable);
// Loads qtbase_fr.qm; false when Qt's French translations are not installed.
bool InstallFrenchTranslations(QApplication& app);
// Title, icon, font and translations together.
void SetUpApplication(QApplication& app);
