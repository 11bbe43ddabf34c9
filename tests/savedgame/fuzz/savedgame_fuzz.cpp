// libFuzzer target for the saved-game reader: any byte buffer is either refused or gives a
// record that re-encodes to a file the reader accepts again with the same values.
#include <cstdint>
#include <cstdlib>

#include "savedgame/SavedGame_CL.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<TSavedGame> saved = ParseSavedGame(data, size);
    if (!saved) return 0;
    TGameState game;
    TSettings settings;
    ApplySavedGame(*saved, game, settings);
    const SavedGameBytes again = EncodeSavedGame(CaptureSavedGame(game, settings));
    const std::optional<TSavedGame> back = ParseSavedGame(again.data(), again.size());
    if (!back) std::abort();
    // The name may lose bytes that have no character (they come back as '?'); every other
    // field survives exactly, and a second round changes nothing at all.
    TSavedGame a = *saved, b = *back;
    a.PlayerName.clear();
    b.PlayerName.clear();
    if (!(a == b) || EncodeSavedGame(*back) != again) std::abort();
    return 0;
}
