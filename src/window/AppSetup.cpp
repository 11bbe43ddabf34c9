#include "window/AppSetup.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "cards/ArtPaths.h"
#include "window/StartupTrace.h"

namespace {
QString& InstalledFamily() {
    static QString family = QStringLiteral("Liberation Sans");
    return family;
}
}  // namespace

QString InstallAppFont(QApplication& app) {
    QString family = QStringLiteral("Liberation Sans");
    if (QFile::exists(QString::fromUtf8(kWineSansSerifPath))) {
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(kWineSansSerifPath));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) family = families.first();
    }
    InstalledFamily() = family;
    app.setFont(AppFont(11));
    return family;
}

QFont AppFont(int pixelSize, bool bold) {
    // The Wine "MS Sans Serif" has no bold face and Qt does not embolden it:
    // bold text takes Liberation Sans Bold, of nearly the same metrics.
    const bool boldless = InstalledFamily() != QStringLiteral("Liberation Sans");
    QFont font(bold && boldless ? QStringLiteral("Liberation Sans") : InstalledFamily());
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
}
