// libFuzzer target for the preferences file: any bytes give preferences whose deck is a plain
// file stem, and what was read, saved and read again is the same.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "preferences/Preferences.h"

namespace {

// A deck name can never lead out of the deck folder.
bool PlainStem(const QString& deck) {
    if (deck.isEmpty() || deck.size() > 64) return false;
    for (QChar c : deck)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-')) return false;
    return true;
}

const QTemporaryDir& Folder() {
    static const QTemporaryDir folder;
    if (!folder.isValid()) std::abort();
    return folder;
}

// Qt keeps a parsed settings file in memory while its size and time look unchanged, so every
// input gets a file name of its own.
QString FreshPath(const char* stem) {
    static quint64 count = 0;
    return Folder().filePath(QStringLiteral("%1-%2.conf").arg(QLatin1String(stem)).arg(++count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = FreshPath("input");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        if (file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const UserPreferences read = LoadPreferences(path);
    QFile::remove(path);
    if (!PlainStem(read.Deck)) std::abort();

    const QString copy = FreshPath("saved");
    if (!SavePreferences(read, copy)) std::abort();
    const UserPreferences again = LoadPreferences(copy);
    QFile::remove(copy);
    if (!(again == read)) std::abort();
    return 0;
}
