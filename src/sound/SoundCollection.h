#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// "CL_Sound.dat": an index of 20 signed 64-bit little-endian file offsets (-1 = empty slot)
// followed by complete RIFF WAVE images, each starting at the offset of its slot.
inline constexpr int kSoundSlots = 20;
inline constexpr std::size_t kSoundIndexBytes = 8 * kSoundSlots;
inline constexpr std::int64_t kEmptySoundSlot = -1;

using SoundIndex = std::array<std::int64_t, kSoundSlots>;

// An index whose slots are all empty.
SoundIndex EmptySoundIndex();

// Reads the slots covered by the first bytes of a collection; a collection shorter than the
// index fills only the slots it holds whole, the others stay empty.
SoundIndex ReadSoundIndex(const std::uint8_t* bytes, std::size_t size);

// The number of slots that are not empty.
int CountFilledSlots(const SoundIndex& index);

// Lays out a collection: the index, then the sounds in slot order. An empty image leaves
// its slot empty.
std::vector<std::uint8_t> BuildSoundCollection(
    const std::array<std::vector<std::uint8_t>, kSoundSlots>& sounds);
