// libFuzzer target for the preferences file: any bytes give preferences whose deck is a plain
// file stem, and what was read, saved and read again is the same.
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

QString PathOf(const char* name) {
    static const QTemporaryDir folder;
    if (!folder.isValid()) std::abort();
    return folder.filePath(QLatin1String(name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = PathOf("input.conf");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        if (file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const UserPreferences read = LoadPreferences(path);
    if (!PlainStem(read.Deck)) std::abort();

    const QString copy = PathOf("saved.conf");
    if (!SavePreferences(read, copy)) std::abort();
    const UserPreferences again = LoadPreferences(copy);
    if (!(again == read)) std::abort();
    return 0;
}
