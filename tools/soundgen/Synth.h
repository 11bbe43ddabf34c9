#pragma once

#include <cstdint>
#include <vector>

// The game's sounds, made from sine partials, filtered noise and envelopes. Every sound is
// 16-bit mono at kSoundRate, faded in and out, and the same on every run.
inline constexpr std::uint32_t kSoundRate = 44100;
inline constexpr int kGeneratedSounds = 11;  // numbers 0..10

// The samples of sound `number` (0..10).
std::vector<std::int16_t> SynthesiseSound(int number);
