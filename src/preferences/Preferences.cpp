#include "preferences/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "settings/AtomicFile.h"
#include "settings/RegularFile.h"

namespace {
constexpr char kDeck[] = "Table/Deck";
constexpr char kScaleTable[] = "Table/ScaleTable";
constexpr char kAnimations[] = "Table/Animations";
constexpr char kFullScreen[] = "Window/FullScreen";
constexpr char kGeometry[] = "Window/Geometry";
constexpr char kMaximised[] = "Window/Maximized";
constexpr char kGameFolder[] = "Files/GameFolder";
// Beyond any screen's coordinates: a geometry that reaches past them was not a window's.
constexpr int kGeometryBound = 1 << 16;
// The file the game writes holds a hundred bytes or so: anything far larger is not ours.
constexpr qint64 kLargestFile = 16 * 1024;

// The file's values as text, by "Section/key" (a key of the "General" section by its bare
// name), as Qt's INI writer lays them out. Qt's own settings are not used: their reader decodes
// any value written "@Variant(...)", its '@' escaped or not, into stored types, recursively and
// trusting the lengths it claims, so that a small file could overflow the stack or ask for
// gigabytes.
using IniValues = std::map<QString, QString>;

IniValues ReadIni(const QByteArray& bytes) {
    IniValues values;
    QString section;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[')) {
            section = line.endsWith(u']') ? line.mid(1, line.size() - 2).trimmed() : QString();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        const QString key = line.left(equals).trimmed();
        const bool general = section.isEmpty() || section == QLatin1String("General");
        values.insert_or_assign(general ? key : section + u'/' + key,
                                line.mid(equals + 1).trimmed());
    }
    return values;
}

// The values as Qt's INI writer lays them out: each section once, its keys in order.
QByteArray WriteIni(const IniValues& values) {
    QByteArray text;
    QString section;
    for (const auto& [name, value] : values) {
        const qsizetype slash = name.indexOf(u'/');
        if (text.isEmpty() || name.left(slash) != section) {
            section = name.left(slash);
            text += (text.isEmpty() ? "[" : "\n[") + section.toUtf8() + "]\n";
        }
        text += name.mid(slash + 1).toUtf8() + '=' + value.toUtf8() + '\n';
    }
    return text;
}

// A deck name is a file stem: no folder, no dot-dot, nothing a path could be made of.
bool PlainDeckName(const QString& name) {
    if (name.isEmpty() || name.size() > 64) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'))) return false;
    return true;
}

bool ReadBool(const IniValues& file, const char* key, bool fallback) {
    const auto value = file.find(QLatin1String(key));
    if (value == file.end()) return fallback;
    const QString text = value->second.toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
    if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    return fallback;
}

// A rectangle as Qt's INI writer writes one: "@Rect(x y width height)".
QRect ReadGeometry(const IniValues& file) {
    const auto value = file.find(QLatin1String(kGeometry));
    if (value == file.end()) return {};
    static const QRegularExpression rectText(
        QStringLiteral("^@Rect\\((-?\\d{1,6}) (-?\\d{1,6}) (-?\\d{1,6}) (-?\\d{1,6})\\)$"));
    const QRegularExpressionMatch match = rectText.match(value->second);
    if (!match.hasMatch()) return {};
    int n[4];
    for (int i = 0; i < 4; ++i) {
        n[i] = match.captured(i + 1).toInt();
        if (n[i] < -kGeometryBound || n[i] > kGeometryBound) return {};
    }
    const QRect rect(n[0], n[1], n[2], n[3]);
    return rect.isValid() ? rect : QRect();
}

// A folder is kept percent-encoded, so that any name (spaces at its ends, '=', ';', a line
// break) reads back as written; only an absolute path is one.
QString ReadFolder(const IniValues& file) {
    const auto value = file.find(QLatin1String(kGameFolder));
    if (value == file.end()) return {};
    const QString folder = QUrl::fromPercentEncoding(value->second.toLatin1());
    if (!QDir::isAbsolutePath(folder) || folder.contains(QChar(0))) return {};
    return folder;
}

QString FolderText(const QString& folder) {
    return QString::fromLatin1(QUrl::toPercentEncoding(folder, "/"));
}

QString GeometryText(const QRect& rect) {
    return QStringLiteral("@Rect(%1 %2 %3 %4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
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
    if (path.isEmpty()) return preferences;
    std::vector<std::uint8_t> bytes;
    if (ReadRegularFile(QFile::encodeName(path).toStdString(), kLargestFile, bytes) !=
        FileReadStatus::Ok)
        return preferences;
    const IniValues file =
        ReadIni(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    const auto stored = file.find(QLatin1String(kDeck));
    const QString deck = stored == file.end() ? QString() : stored->second;
    if (PlainDeckName(deck)) preferences.Deck = deck;
    preferences.ScaleTable = ReadBool(file, kScaleTable, preferences.ScaleTable);
    preferences.Animations = ReadBool(file, kAnimations, preferences.Animations);
    preferences.FullScreen = ReadBool(file, kFullScreen, preferences.FullScreen);
    preferences.WindowGeometry = ReadGeometry(file);
    preferences.Maximised = ReadBool(file, kMaximised, preferences.Maximised);
    preferences.GameFolder = ReadFolder(file);
    return preferences;
}

bool SavePreferences(const UserPreferences& preferences, const QString& path) {
    if (path.isEmpty()) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A fifo or a device someone put in the file's place is left as it is, and the save fails.
    if (QFileInfo(path).exists() && !IsRegularFile(QFile::encodeName(path).toStdString()))
        return false;
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    IniValues values = {{QLatin1String(kScaleTable), flag(preferences.ScaleTable)},
                        {QLatin1String(kAnimations), flag(preferences.Animations)},
                        {QLatin1String(kFullScreen), flag(preferences.FullScreen)},
                        {QLatin1String(kMaximised), flag(preferences.Maximised)}};
    if (preferences.WindowGeometry.isValid())
        values[QLatin1String(kGeometry)] = GeometryText(preferences.WindowGeometry);
    if (QDir::isAbsolutePath(preferences.GameFolder) && !preferences.GameFolder.contains(QChar(0)))
        values[QLatin1String(kGameFolder)] = FolderText(preferences.GameFolder);
    // A name the reader would refuse is left out: it reads as the default deck all the same.
    if (PlainDeckName(preferences.Deck)) values[QLatin1String(kDeck)] = preferences.Deck;
    // Written whole, never merged with what the file held: Qt's writer would decode that first.
    const QByteArray text = WriteIni(values);
    return WriteFileAtomically(QFile::encodeName(path).toStdString(), text.constData(),
                               std::size_t(text.size()));
}
