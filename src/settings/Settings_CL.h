#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "settings/RelaxedAtomic.h"

struct Rgb {
    std::uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The player's preferences. The record fields are stored byte for byte in
// "CL.CFG" (36 bytes, little-endian); the fields read by the phase workers are
// relaxed atomics because the settings dialog may change them during a game.
struct TSettings {
    std::uint8_t Reserved0 = 0;
    RelaxedAtomic<bool> SoundOn = true;
    RelaxedAtomic<std::int16_t> StakeMultiplier = 1;    // 1, 2 or 4
    RelaxedAtomic<std::int16_t> StartPointsChoice = 0;  // 0..3 -> 1000, 2000, 4000, 8000
    RelaxedAtomic<std::int16_t> CardDelay = 2;          // 1..15 steps of 150 ms
    RelaxedAtomic<std::int16_t> PlayerDelay = 4;        // 1..15 steps of 150 ms
    std::int16_t TextureIndex = 2;                      // 0..5
    std::string PlayerName = "Sud ";                    // UTF-8, at most 19 characters
    RelaxedAtomic<bool> ShowOpponentCards = true;
    RelaxedAtomic<bool> ConfirmSaveOnStop = true;
    RelaxedAtomic<bool> AutoPass = false;
    std::uint8_t Reserved35 = 0;

    // Held beside the record, never written to "CL.CFG".
    Rgb TextureColor{144, 68, 16};
    std::string GameFileName = "Sans_Nom.CL";
};

inline constexpr std::size_t kSettingsFileSize = 36;
inline constexpr std::size_t kPlayerNameBytes = 20;
inline constexpr std::size_t kMaxPlayerNameLength = 19;
inline constexpr const char* kSettingsFileName = "CL.CFG";
inline constexpr const char* kDefaultGameFileName = "Sans_Nom.CL";
inline constexpr int kDelayStepMs = 150;

using SettingsBytes = std::array<std::uint8_t, kSettingsFileSize>;

// Shows a write error to the player; the window passes a message box, tests a recorder.
using ErrorSink = std::function<void(const std::string& utf8Message)>;

// "Erreur d'écriture", a line break, then " !Impossible de sauvegarder la config actuelle!!".
extern const char* const kSettingsWriteError;

// Writes the defaults into every field except the two reserved bytes, and resets GameFileName.
void SetDefaultSettings(TSettings& settings);

// Reads up to 36 bytes of "CL.CFG" (in `folder`, default the working directory) over
// the record. A missing or unopenable file is replaced by one holding the defaults.
void LoadSettings(TSettings& settings, const ErrorSink& onError, const std::string& folder = "");

// Writes the 36-byte record, replacing the file only once it is complete. Returns false
// after reporting the failure through onError.
bool SaveSettings(const TSettings& settings, const ErrorSink& onError,
                  const std::string& folder = "");

// TextureColor := the colour of TextureIndex; an index outside 0..5 leaves it unchanged.
void ApplyTextureColor(TSettings& settings);
Rgb TextureColorOf(int textureIndex);

// The 36-byte image of the record, and its reading over an existing record: only the
// bytes present replace fields, out-of-range values fall back to the field's default.
SettingsBytes SettingsToBytes(const TSettings& settings);
void ReadSettingsBytes(TSettings& settings, const std::uint8_t* data, std::size_t size);

// Replaces out-of-range values (from a damaged or foreign file) by the field's default.
void SanitizeSettings(TSettings& settings);

// A name the game keeps: at most kMaxPlayerNameLength characters, none of them a control
// character (a tab, a line break, an escape...), which the name's places cannot show.
bool PlainPlayerName(std::string_view utf8);
