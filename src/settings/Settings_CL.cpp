/*
 * Turns the player's preferences into a fixed 36-byte record and back, and keeps that record in a
 * file. Loading lays the file's bytes over the record passed in, then replaces out-of-range values
 * by defaults; when the file cannot be opened, the record is reset and saved at once. Saving
 * encodes the whole record in memory before handing it to the atomic write. The texture colour is
 * not among the bytes, so after a load or a reset it follows the index only once ApplyTextureColor
 * has run.
 */
#include "settings/Settings_CL.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "settings/AtomicFile.h"
#include "settings/LittleEndian.h"
#include "settings/RegularFile.h"
#include "settings/Windows1252.h"

const char* const kSettingsWriteError =
    "Erreur d'écriture\n !Impossible de sauvegarder la config actuelle!!";

namespace {

// Indexed by TextureIndex. Entry 2 equals the initial TextureColor in TSettings, whose default
// index is 2. ApplyTextureColor and SanitizeSettings test 0..5 as literals, so a change in the
// number of entries must be made there too.
constexpr std::array<Rgb, 6> kTextureColors = {{
    {208, 148, 96},
    {0, 128, 0},
    {144, 68, 16},
    {224, 208, 192},
    {176, 156, 104},
    {176, 180, 176},
}};

std::string InFolder(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace

// An index outside the table yields black, the value of an empty Rgb. ApplyTextureColor tests the
// range first, so that black never replaces a colour already set.
Rgb TextureColorOf(int textureIndex) {
    if (textureIndex < 0 || textureIndex >= static_cast<int>(kTextureColors.size())) return {};
    return kTextureColors[static_cast<std::size_t>(textureIndex)];
}

void ApplyTextureColor(TSettings& settings) {
    if (settings.TextureIndex >= 0 && settings.TextureIndex <= 5) {
        settings.TextureColor = TextureColorOf(settings.TextureIndex);
    }
}

void SetDefaultSettings(TSettings& settings) {
    // The defaults come from the member initialisers of TSettings, so a new field is reset without
    // a change here. Whatever must survive is copied out before the whole-record assignment: the
    // reserved bytes, and also TextureColor, which may then differ from the colour of the default
    // index.
    const TSettings defaults;
    const std::uint8_t reserved0 = settings.Reserved0;
    const std::uint8_t reserved35 = settings.Reserved35;
    const Rgb textureColor = settings.TextureColor;
    settings = defaults;
    settings.Reserved0 = reserved0;
    settings.Reserved35 = reserved35;
    settings.TextureColor = textureColor;
}

void SanitizeSettings(TSettings& s) {
    const TSettings d;
    // Loaded once, so that the three comparisons judge the same value even if another thread
    // stores a new one meanwhile.
    const std::int16_t stake = s.StakeMultiplier;
    if (stake != 1 && stake != 2 && stake != 4) s.StakeMultiplier = d.StakeMultiplier;
    if (s.StartPointsChoice < 0 || s.StartPointsChoice > 3) s.StartPointsChoice = d.StartPointsChoice;
    if (s.CardDelay < 1 || s.CardDelay > 15) s.CardDelay = d.CardDelay;
    if (s.PlayerDelay < 1 || s.PlayerDelay > 15) s.PlayerDelay = d.PlayerDelay;
    if (s.TextureIndex < 0 || s.TextureIndex > 5) s.TextureIndex = d.TextureIndex;
    if (!PlainPlayerName(s.PlayerName)) s.PlayerName = d.PlayerName;
}

// The limit counts characters, not bytes: nineteen "é" take 38 bytes and still pass, as does an
// empty name. Testing single bytes is enough, because every byte of a multi-byte UTF-8 character
// is 0x80 or above and cannot be mistaken for an ASCII control.
bool PlainPlayerName(std::string_view utf8) {
    if (Utf8Length(utf8) > kMaxPlayerNameLength) return false;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 || byte == 0x7F) return false;
        // U+0080..U+009F, the second set of control characters, is 0xC2 0x80..0x9F.
        if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F)
            return false;
    }
    return true;
}

SettingsBytes SettingsToBytes(const TSettings& s) {
    SettingsBytes b{};
    b[0] = s.Reserved0;
    b[1] = s.SoundOn ? 1 : 0;
    PutInt16(&b[2], s.StakeMultiplier);
    PutInt16(&b[4], s.StartPointsChoice);
    PutInt16(&b[6], s.CardDelay);
    PutInt16(&b[8], s.PlayerDelay);
    PutInt16(&b[10], s.TextureIndex);
    const std::string name = Utf8ToWindows1252(s.PlayerName);
    // Stops after 19 bytes, so byte 31, the last of the name field, keeps the zero from the
    // initialisation and ends the name.
    for (std::size_t i = 0; i < name.size() && i < kMaxPlayerNameLength; ++i) {
        b[12 + i] = static_cast<std::uint8_t>(name[i]);
    }
    b[32] = s.ShowOpponentCards ? 1 : 0;
    b[33] = s.ConfirmSaveOnStop ? 1 : 0;
    b[34] = s.AutoPass ? 1 : 0;
    b[35] = s.Reserved35;
    return b;
}

void ReadSettingsBytes(TSettings& s, const std::uint8_t* data, std::size_t size) {
    // Start from the current record so that a short file replaces only its leading fields.
    SettingsBytes b = SettingsToBytes(s);
    const std::size_t n = size < b.size() ? size : b.size();
    // A short read that cuts the name field keeps the name's own first bytes.
    for (std::size_t i = 0; i < n; ++i) b[i] = data[i];
    // Needs no size test: with no input, b[0] still holds the record's own byte.
    s.Reserved0 = b[0];
    if (n > 1) s.SoundOn = b[1] != 0;
    // A two-byte field is taken only when its second byte is present: three bytes of input leave
    // the stake as it was, four replace it.
    if (n > 3) s.StakeMultiplier = GetInt16(&b[2]);
    if (n > 5) s.StartPointsChoice = GetInt16(&b[4]);
    if (n > 7) s.CardDelay = GetInt16(&b[6]);
    if (n > 9) s.PlayerDelay = GetInt16(&b[8]);
    if (n > 11) s.TextureIndex = GetInt16(&b[10]);
    // With 14 bytes of input over the name "Sud ", "No" replaces the first two letters and the
    // rest stays, giving "Nod ".
    if (n > 12) {
        std::string raw;
        for (std::size_t i = 12; i < 12 + kPlayerNameBytes && b[i] != 0; ++i) {
            raw += static_cast<char>(b[i]);
        }
        // The 20-byte field may lack its terminating zero; keep at most 19 characters.
        if (raw.size() > kMaxPlayerNameLength) raw.resize(kMaxPlayerNameLength);
        s.PlayerName = Windows1252ToUtf8(raw);
    }
    if (n > 32) s.ShowOpponentCards = b[32] != 0;
    if (n > 33) s.ConfirmSaveOnStop = b[33] != 0;
    if (n > 34) s.AutoPass = b[34] != 0;
    if (n > 35) s.Reserved35 = b[35];
    SanitizeSettings(s);
}

void LoadSettings(TSettings& settings, const ErrorSink& onError, const std::string& folder) {
    // Anything but a regular file (a fifo, a device) counts as no file at all.
    const int fd = OpenRegularFile(InFolder(folder, kSettingsFileName));
    if (fd < 0) {
        SetDefaultSettings(settings);
        // Creates the file for the next start. The result is ignored because the record already
        // holds usable defaults and a failure has gone to onError.
        SaveSettings(settings, onError, folder);
        return;
    }
    std::array<std::uint8_t, kSettingsFileSize> buffer{};
    const long got = ReadUpTo(fd, buffer.data(), buffer.size());
    ::close(fd);
    // A read error counts as reading nothing.
    ReadSettingsBytes(settings, buffer.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
}

bool SaveSettings(const TSettings& settings, const ErrorSink& onError, const std::string& folder) {
    const SettingsBytes bytes = SettingsToBytes(settings);
    if (WriteFileAtomically(InFolder(folder, kSettingsFileName), bytes.data(), bytes.size())) {
        return true;
    }
    // An empty std::function throws when called, so a caller may pass none and rely on the return
    // value.
    if (onError) onError(kSettingsWriteError);
    return false;
}
