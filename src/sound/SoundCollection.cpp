/*
 * Converts between the leading bytes of a sound collection and its table of slot offsets, and
 * builds whole collections from separate sounds. The offsets are passed on as read, so whoever
 * uses one must check it against the collection's size.
 */
#include "sound/SoundCollection.h"

#include "sound/Wave.h"

SoundIndex EmptySoundIndex() {
    SoundIndex index;
    index.fill(kEmptySoundSlot);
    return index;
}

SoundIndex ReadSoundIndex(const std::uint8_t* bytes, std::size_t size) {
    SoundIndex index = EmptySoundIndex();
    for (std::size_t slot = 0; slot < index.size() && 8 * (slot + 1) <= size; ++slot)
        index[slot] = static_cast<std::int64_t>(ReadLe64(bytes + 8 * slot));
    return index;
}

int CountFilledSlots(const SoundIndex& index) {
    int count = 0;
    for (std::int64_t offset : index) count += offset != kEmptySoundSlot;
    return count;
}

std::vector<std::uint8_t> BuildSoundCollection(
    const std::array<std::vector<std::uint8_t>, kSoundSlots>& sounds) {
    std::vector<std::uint8_t> out;
    std::uint64_t next = kSoundIndexBytes;
    for (const auto& sound : sounds) {
        // Sounds of 100, 0 and 50 bytes get the offsets 160, -1 and 260, as an empty one doesn't
        // move next.
        AppendLe64(out, sound.empty() ? static_cast<std::uint64_t>(kEmptySoundSlot) : next);
        next += sound.size();
    }
    for (const auto& sound : sounds) out.insert(out.end(), sound.begin(), sound.end());
    return out;
}
