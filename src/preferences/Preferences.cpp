#include "preferences/Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
constexpr char kDeck[] = "Table/Deck";
constexpr char kScaleTable[] = "Table/ScaleTable";
constexpr char kAnimations[] = "Table/Animations";
constexpr char kFullScreen[] = "Window/FullScreen";
// The file the game writes holds a hundred bytes or so. Qt decodes a value in "@Variant(...)"
// recursively, and a large file of nested lists would overflow the stack: anything far larger
// than ours is not read.
constexpr qint64 kLargestFile = 16 * 1024;

// A deck name is a file stem: no folder, no dot-dot, nothing a path could be made of.
bool PlainDeckName(const QString& name) {
    if (name.isEmpty() || name.size() > 64) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'))) return false;
    return true;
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
    // Only a plain file: a pipe or a device in its place would block or never end.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > kLargestFile) return preferences;
    const QSettings file(path, QSettings::IniFormat);
    const QString deck = file.value(QLatin1String(kDeck)).toString();
    if (PlainDeckName(deck)) preferences.Deck = deck;
    preferences.ScaleTable = ReadBool(file, kScaleTable, preferences.ScaleTable);
    preferences.Animations = ReadBool(file, kAnimations, preferences.Animations);
    preferences.FullScreen = ReadBool(file, kFullScreen, preferences.FullScreen);
    return preferences;
}

bool SavePreferences(const UserPreferences& preferences, const QString& path) {
    if (path.isEmpty()) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QLatin1String(kDeck), preferences.Deck);
    file.setValue(QLatin1String(kScaleTable), preferences.ScaleTable);
    file.setValue(QLatin1String(kAnimations), preferences.Animations);
    file.setValue(QLatin1String(kFullScreen), preferences.FullScreen);
    file.sync();
    return file.status() == QSettings::NoError;
}
