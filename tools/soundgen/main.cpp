// Writes the game's sound collection: cl_soundgen <output file>
#include <cstdio>

#include "Synth.h"
#include "settings/AtomicFile.h"
#include "settings/Settings_CL.h"
#include "sound/SoundCollection.h"
#include "sound/Wave.h"

// Builds the whole collection in memory before the single write, so the output path is not touched
// until every sound is ready. Returns 2 for wrong usage and 1 for a failed write.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    std::array<std::vector<std::uint8_t>, kSoundSlots> sounds;
    // The sound number is also its slot; slots from kGeneratedSounds up stay empty.
    for (int n = 0; n < kGeneratedSounds; ++n)
        sounds[static_cast<std::size_t>(n)] = MakeWavePcm16Mono(SynthesiseSound(n), kSoundRate);
    const auto collection = BuildSoundCollection(sounds);
    if (!WriteFileAtomically(argv[1], collection.data(), collection.size())) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
