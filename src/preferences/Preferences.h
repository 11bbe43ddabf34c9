#pragma once

#include <QRect>
#include <QString>

// The player's preferences that the 36-byte "CL.CFG" has no room for, kept per user in an
// INI file of Qt's settings under the XDG config folder:
// $XDG_CONFIG_HOME/corbelune/corbelune.conf (~/.config/corbelune/corbelune.conf).
struct UserPreferences {
    // The SVG deck of the cards, by its file stem in the deck folder
    // ("ancient_french": the deck of the card picture files).
    QString Deck = QStringLiteral("ancient_french");
    // The table grows with the window (off: the fixed layouts only).
    bool ScaleTable = true;
    // Cards, stakes and compartments move on the table.
    bool Animations = true;
    // The window was left in full-screen mode.
    bool FullScreen = false;
    // The window's restored geometry when it was left (empty: never kept), and whether it was
    // maximised then (or before its full screen).
    QRect WindowGeometry;
    bool Maximised = true;
    // The folder of the saved game last chosen in a file dialog, where the next one starts
    // (empty: none yet, the dialogs start in the player's own folder).
    QString GameFolder;

    bool operator==(const UserPreferences&) const = default;
};

// The file's path; empty when the system names no config folder.
QString PreferencesPath();

// The preferences as stored; a missing, unreadable or partly foreign file gives the
// defaults for what it lacks or holds badly.
UserPreferences LoadPreferences(const QString& path = PreferencesPath());
// Writes every preference; false when the file could not be written.
bool SavePreferences(const UserPreferences& preferences, const QString& path = PreferencesPath());
