#include "window/AppSetup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

#include "cards/ArtPaths.h"
#include "dialogs/DialogLook.h"
#include "window/StartupTrace.h"
#include "window/WindowAccessible.h"

namespace {
bool& ScalableFaceWanted() {
    static bool scalable = false;
    return scalable;
}
QString& InstalledFamily() {
    static QString family = QStringLiteral("Liberation Sans");
    return family;
}
}  // namespace

QString InstallAppFont(QApplication& app) {
    QString family = QStringLiteral("Liberation Sans");
    const bool unitScreen = !app.primaryScreen() || app.primaryScreen()->devicePixelRatio() == 1.0;
    if (unitScreen && QFile::exists(QString::fromUtf8(kWineSansSerifPath))) {
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(kWineSansSerifPath));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) family = families.first();
    }
    InstalledFamily() = family;
    if (!unitScreen) {
        // Every text in the stand-in face, at sizes that set it as the design face does;
        // the dialogs' own pixel sizes follow the same rule (the application's property).
        UseScalableAppFont(true);
        if (QFile::exists(QString::fromUtf8(kWineSansSerifPath)))
            app.setProperty(DialogLook::kBitmapStandInProperty, kBitmapStandInPixels);
    }
    app.setFont(AppFont(11));
    return family;
}

void FitTextsInTheirPlaces(QWidget& root) {
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(widget);
        const bool text = (label && !label->wordWrap() && label->pixmap().isNull()) ||
                          qobject_cast<QAbstractButton*>(widget);
        if (!text || widget->width() <= 0) continue;
        QFont font = widget->font();
        if (font.family() != ScalableAppFont(11).family()) continue;
        const qreal start = QFontInfo(font).pointSizeF();
        for (int step = 1; step <= 5 && widget->sizeHint().width() > widget->width(); ++step) {
            font.setPointSizeF(start * (1.0 - 0.02 * step));
            widget->setFont(font);
        }
    }
}

QString DesignAppFamily() { return InstalledFamily(); }

void UseScalableAppFont(bool scalable) { ScalableFaceWanted() = scalable; }

QFont AppFont(int pixelSize, bool bold) {
    if (ScalableFaceWanted()) return ScalableAppFont(pixelSize, bold);
    // The Wine "MS Sans Serif" has no bold face and Qt does not embolden it:
    // bold text takes Liberation Sans Bold, of nearly the same metrics.
    const bool boldless = InstalledFamily() != QStringLiteral("Liberation Sans");
    QFont font(bold && boldless ? QStringLiteral("Liberation Sans") : InstalledFamily());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont ScalableAppFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    // The Wine face has one strike, 11 pixels, that it draws for every size from 11 to 16:
    // the stand-in sets its text as wide at 10.65 pixels (measured on the window's texts).
    static const bool wineFace = QFile::exists(QString::fromUtf8(kWineSansSerifPath));
    if (wineFace && pixelSize >= 11 && pixelSize <= 16)
        font.setPointSizeF(kBitmapStandInPixels * 0.75);
    else
        font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

bool InstallFrenchTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_fr"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}

void SetUpApplication(QApplication& app) {
    app.setApplicationName(QString::fromUtf8(kApplicationTitle));
    // Lets the desktop match the window with its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Corbelune"));
    // No display name: Qt would append it to every dialog's caption.
    QIcon icon;
    for (const char* path : {ArtPaths::kIcon48, ArtPaths::kIcon128, ArtPaths::kIcon256})
        if (QFile::exists(QString::fromUtf8(path))) icon.addFile(QString::fromUtf8(path));
    if (!icon.isNull()) app.setWindowIcon(icon);
    StartupTrace::Step("icon");
    InstallAppFont(app);
    StartupTrace::Step("font");
    InstallFrenchTranslations(app);
    StartupTrace::Step("translations");
    // Before a screen reader first asks for the application's windows.
    InstallWindowAccessibility();
}
