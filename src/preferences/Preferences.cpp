#include "preferences/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "settings/RegularFile.h"

namespace {
constexpr char kDeck[] = "Table/Deck";
constexpr char kScaleTable[] = "Table/ScaleTable";
constexpr char kAnimations[] = "Table/Animations";
constexpr char kFullScreen[] = "Window/FullScreen";
constexpr char kGeometry[] = "Window/Geometry";
constexpr char kMaximised[] = "Window/Maximized";
// Beyond any screen's coordinates: a geometry that reaches past them was not a window's.
constexpr int kGeometryBound = 1 << 16;

// A deck name is a file stem: no folder, no dot-dot, nothing a path could be made of.
bool PlainDeckName(const QString& name) {
    if (name.isEmpty() || name.size() > 64) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'))) return false;
    return true;
}

QRect ReadGeometry(const QSettings& file) {
    const QVariant value = file.value(QLatin1String(kGeometry));
    if (value.typeId() != QMetaType::QRect) return {};
    const QRect rect = value.toRect();
    if (!rect.isValid()) return {};
    for (const int n : {rect.x(), rect.y(), rect.width(), rect.height()})
        if (n < -kGeometryBound || n > kGeometryBound) return {};
    return rect;
}

// QSettings reads the file it is given whatever it is, and a fifo or a device would hold it
// forever: it is handed only a regular file.
bool RegularFile(const QString& path) {
    return IsRegularFile(QFile::encodeName(path).toStdString());
}

bool ReadBool(const QSettings& file, const char* key, bool fallback) {
    const QVariant value = file.value(QLatin1String(key));
    if (!value.isValid()) return fallback;
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
    if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    return fallback;
}
}  // namespace

QString PreferencesPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) return {};
    return QDir(folder).filePath(QStringLiteral("corbelune/corbelune.conf"));
}

UserPreferences LoadPreferences(const QString& path) {
    UserPreferences preferences;
    if (path.isEmpty() || !RegularFile(path)) return preferences;
    const QSettings file(path, QSettings::IniFormat);
    const QString deck = file.value(QLatin1String(kDeck)).toString();
    if (PlainDeckName(deck)) preferences.Deck = deck;
    preferences.ScaleTable = ReadBool(file, kScaleTable, preferences.ScaleTable);
    preferences.Animations = ReadBool(file, kAnimations, preferences.Animations);
    preferences.FullScreen = ReadBool(file, kFullScreen, preferences.FullScreen);
    preferences.WindowGeometry = ReadGeometry(file);
    preferences.Maximised = ReadBool(file, kMaximised, preferences.Maximised);
    return preferences;
}

bool SavePreferences(const UserPreferences& preferences, const QString& path) {
    if (path.isEmpty()) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The write reads the file first; only a regular file, or none yet, is written.
    if (!RegularFile(path) && QFileInfo(path).exists()) return false;
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QLatin1String(kDeck), preferences.Deck);
    file.setValue(QLatin1String(kScaleTable), preferences.ScaleTable);
    file.setValue(QLatin1String(kAnimations), preferences.Animations);
    file.setValue(QLatin1String(kFullScreen), preferences.FullScreen);
    if (preferences.WindowGeometry.isValid())
        file.setValue(QLatin1String(kGeometry), preferences.WindowGeometry);
    else
        file.remove(QLatin1String(kGeometry));
    file.setValue(QLatin1String(kMaximised), preferences.Maximised);
    file.sync();
    return file.status() == QSettings::NoError;
}
