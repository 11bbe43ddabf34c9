#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Const_CL.h"
#include "settings/Settings_CL.h"

// A saved game (".CL"): exactly 120 bytes, little-endian, no header. It holds a copy
// of the settings and of the game-state fields needed to resume a dealt round.
inline constexpr std::size_t kSavedGameSize = 120;
using SavedGameBytes = std::array<std::uint8_t, kSavedGameSize>;

// The decoded record, one member per stored field (file offsets in the comments).
struct TSavedGame {
    bool SoundOn = true;                             // 0 (offset 1 reserved)
    std::int16_t StakeMultiplier = 1;                // 2
    std::int16_t StartPointsChoice = 0;              // 4
    std::int16_t CardDelay = 2;                      // 6
    std::int16_t PlayerDelay = 4;                    // 8
    std::int16_t TextureIndex = 2;                   // 10
    std::string PlayerName = "Sud ";                 // 12, 20 bytes Windows-1252; UTF-8 here
    Seat CurrentSeat = kSouth;                       // 32
    Seat Dealer = kWest;                             // 33
    bool NewGame = false;                            // 34
    bool GameOver = false;                           // 35
    std::array<std::int16_t, kSeatCount> Points{};   // 36, low 16 bits of each seat's points
    std::array<CardSet, kSeatCount> Hands{};         // 44, 7 bytes each
    std::array<MarkedSet, kSeatCount> MarkedHeld{};  // 72
    std::array<CardNo, 4> Talon{};                   // 76
    bool FreeStart = true;                           // 84 (85 reserved)
    CardNo TableCard = kNoCard;                      // 86
    bool SetupPending = false;                       // 88 (89 reserved)
    std::int16_t ExpectedRank = 0;                   // 90
    std::uint8_t LastPlayer = kNoSeat;               // 92
    bool ShowOpponentCards = true;                   // 93
    bool ConfirmSaveOnStop = true;                   // 94 (95 reserved)
    std::array<std::int32_t, kPotCount> Pots{};      // 96
    bool AutoPass = false;                           // 116 (117..119 reserved)

    friend bool operator==(const TSavedGame&, const TSavedGame&) = default;
};

// "Erreur d'écriture", a line break, then " !Impossible de sauvegarder la partie actuelle!!".
extern const char* const kGameWriteError;
// The message for a file that is not one of our saved games: prefix + file name + suffix.
extern const char* const kInvalidGamePrefix;
extern const char* const kInvalidGameSuffix;
std::string InvalidGameMessage(const std::string& fileName);

// The record of the current settings and game, and its byte image.
TSavedGame CaptureSavedGame(const TGameState& game, const TSettings& settings);
SavedGameBytes EncodeSavedGame(const TSavedGame& saved);

// Decodes a file image. Answers nothing unless the image is exactly 120 bytes and every
// value is one the program can have written (ranges, card ownership; see the .cpp).
std::optional<TSavedGame> ParseSavedGame(const std::uint8_t* data, std::size_t size);

// Puts the stored settings and game fields back; every other field is left alone.
void ApplySavedGame(const TSavedGame& saved, TGameState& game, TSettings& settings);

// Writes the current game to `fileName`, replacing the old file only once the new one
// is complete. On failure reports kGameWriteError through onError and returns false.
bool SaveGame(const std::string& fileName, const TGameState& game, const TSettings& settings,
              const ErrorSink& onError);

enum class LoadResult {
    Loaded,    // the file's settings and game replaced those in memory
    Rejected,  // unreadable or not a valid saved game: reported, nothing changed, not written
    Missing,   // no such file: see MissingFile
};

// What a load does with a name that names no file.
enum class MissingFile {
    WriteGame,  // the game in memory is written under that name (the load command)
    Refuse,     // nothing is written, reported or changed (a name given from outside)
};

// Loads `fileName` into the settings and the game. On Loaded, and on Missing with
// WriteGame, the game's file name (settings.GameFileName) becomes `fileName`; on Rejected
// nothing changes at all. CL.CFG is never written here.
LoadResult LoadGame(const std::string& fileName, TGameState& game, TSettings& settings,
                    const ErrorSink& onError, MissingFile missing = MissingFile::WriteGame);
