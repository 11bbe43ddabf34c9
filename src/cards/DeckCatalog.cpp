/*
 * Keeps the fixed list of decks and turns an id into a list entry, a path or a deck that can be
 * used. Ids are matched through Find; whether a deck is installed is read from the disk at each
 * call, not remembered.
 */
#include "cards/DeckCatalog.h"

#include <QDir>
#include <QFileInfo>

DeckCatalog::DeckCatalog(QString folder) : folder_(std::move(folder)) {}

const std::vector<DeckEntry>& DeckCatalog::Decks() const {
    // Built once and never changed, so the pointers Find hands out stay good after it returns.
    static const std::vector<DeckEntry> kDecks = {
        {QString::fromLatin1(kDefaultDeck), QString::fromUtf8("Ancien français")},
        {QStringLiteral("paris"), QString::fromUtf8("Paris")},
        {QStringLiteral("guyenne-classic"), QString::fromUtf8("Guyenne classique")},
        {QStringLiteral("bellot"), QString::fromUtf8("Bellot")},
    };
    return kDecks;
}

const DeckEntry* DeckCatalog::Find(const QString& id) const {
    for (const DeckEntry& deck : Decks())
        if (deck.Id == id) return &deck;
    return nullptr;
}

QString DeckCatalog::PathOf(const DeckEntry& deck) const {
    return QDir(folder_).filePath(deck.Id + QStringLiteral(".svgz"));
}

QString DeckCatalog::PathOf(const QString& id) const {
    const DeckEntry* deck = Find(id);
    return deck ? PathOf(*deck) : QString();
}

bool DeckCatalog::Installed(const DeckEntry& deck) const {
    const QFileInfo file(PathOf(deck));
    // A directory of that name, or a file without read permission, counts as not installed.
    return file.isFile() && file.isReadable();
}

std::vector<DeckEntry> DeckCatalog::InstalledDecks() const {
    std::vector<DeckEntry> installed;
    for (const DeckEntry& deck : Decks())
        if (Installed(deck)) installed.push_back(deck);
    return installed;
}

QString DeckCatalog::Resolve(const QString& id) const {
    const DeckEntry* deck = Find(id);
    // The fallback is not itself checked, so the id returned may still have no file.
    return deck && Installed(*deck) ? deck->Id : QString::fromLatin1(kDefaultDeck);
}
