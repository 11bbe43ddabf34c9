#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatFloat = 3;

// What a RIFF WAVE image holds, as checked against the bytes it was read from.
struct WaveInfo {
    std::uint16_t FormatTag = 0;  // kWaveFormatPcm or kWaveFormatFloat
    std::uint16_t Channels = 0;
    std::uint32_t SampleRate = 0;
    std::uint16_t BitsPerSample = 0;
    std::uint16_t BlockAlign = 0;  // bytes of one frame
    std::size_t ImageSize = 0;     // the whole image: 8 + the RIFF chunk size
    std::size_t DataOffset = 0;    // first sample byte, from the start of the image
    std::size_t DataSize = 0;      // whole frames only

    std::size_t Frames() const { return BlockAlign ? DataSize / BlockAlign : 0; }
    double Seconds() const { return SampleRate ? double(Frames()) / SampleRate : 0.0; }
};

// Checks a WAVE image that starts at `bytes` and may run to at most `size` bytes: the RIFF
// header, every chunk up to the sample data, and a format we can play (PCM of 8, 16, 24 or
// 32 bits, or 32-bit float; 1 to 8 channels). Nothing is read outside [bytes, bytes + size).
// Returns nothing when the image is damaged, runs past the buffer or cannot be played.
std::optional<WaveInfo> ParseWave(const std::uint8_t* bytes, std::size_t size);

// A complete WAVE image of 16-bit PCM mono samples.
std::vector<std::uint8_t> MakeWavePcm16Mono(std::span<const std::int16_t> samples,
                                            std::uint32_t sampleRate);

// Little-endian helpers shared by the collection code.
std::uint16_t ReadLe16(const std::uint8_t* p);
std::uint32_t ReadLe32(const std::uint8_t* p);
std::uint64_t ReadLe64(const std::uint8_t* p);
void AppendLe16(std::vector<std::uint8_t>& out, std::uint16_t v);
void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t v);
void AppendLe64(std::vector<std::uint8_t>& out, std::uint64_t v);
