#pragma once

#include <QString>
#include <vector>

// One SVG deck of French pattern the game offers.
struct DeckEntry {
    QString Id;    // its file stem in the deck folder, and its name in the preferences
    QString Name;  // as the configuration shows it
};

// The decks the player may choose, those of the GNOME card decks (gnome-cards-data) drawn in
// the French pattern. A deck id read from the preferences is only ever looked up in this
// list: a file path is made from an entry of the list, never from the id itself.
class DeckCatalog {
public:
    // Where gnome-cards-data installs its decks.
    static constexpr char kSystemFolder[] = "/usr/share/aisleriot/cards";
    // The deck of the card picture files.
    static constexpr char kDefaultDeck[] = "ancient_french";

    explicit DeckCatalog(QString folder = QString::fromLatin1(kSystemFolder));

    // Every deck of the list, installed or not, in the order the configuration shows them;
    // the default first.
    const std::vector<DeckEntry>& Decks() const;
    // The entry of exactly `id`; null for anything else (an unknown name, a path).
    const DeckEntry* Find(const QString& id) const;
    // The deck's file in the folder.
    QString PathOf(const DeckEntry& deck) const;
    // That of `id` when it is in the list; empty otherwise.
    QString PathOf(const QString& id) const;
    // Whether its file is there.
    bool Installed(const DeckEntry& deck) const;
    // The installed ones, in list order.
    std::vector<DeckEntry> InstalledDecks() const;
    // `id` when it is in the list and installed, the default deck's id otherwise.
    QString Resolve(const QString& id) const;
    const QString& Folder() const { return folder_; }

private:
    QString folder_;
};
