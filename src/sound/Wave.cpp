/*
 * Reads and writes little-endian integers byte by byte, whatever the byte order of the machine,
 * and checks and builds WAVE images. ParseWave walks the chunks from the RIFF header to the sample
 * data and returns offsets and sizes into the caller's bytes, not a copy of them.
 * MakeWavePcm16Mono goes the other way, with a fixed header followed by the samples. The read
 * helpers check no bounds: a caller must first know that the bytes are there.
 */
#include "sound/Wave.h"

#include <algorithm>
#include <cstring>

std::uint16_t ReadLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadLe32(const std::uint8_t* p) {
    // Each byte is widened before its shift; in plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::uint64_t ReadLe64(const std::uint8_t* p) {
    return std::uint64_t(ReadLe32(p)) | (std::uint64_t(ReadLe32(p + 4)) << 32);
}

void AppendLe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    AppendLe16(out, static_cast<std::uint16_t>(v));
    AppendLe16(out, static_cast<std::uint16_t>(v >> 16));
}

void AppendLe64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    AppendLe32(out, static_cast<std::uint32_t>(v));
    AppendLe32(out, static_cast<std::uint32_t>(v >> 32));
}

namespace {

// The 5 counts the literal's closing zero, which isn't compared; a tag of any other length doesn't
// compile.
bool Tag(const std::uint8_t* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

bool PlayableFormat(std::uint16_t tag, std::uint16_t bits) {
    if (tag == kWaveFormatPcm) return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (tag == kWaveFormatFloat) return bits == 32;
    return false;
}

}  // namespace

std::optional<WaveInfo> ParseWave(const std::uint8_t* bytes, std::size_t size) {
    constexpr std::size_t kRiffHeader = 12, kChunkHeader = 8, kFmtMin = 16;
    if (bytes == nullptr || size < kRiffHeader) return std::nullopt;
    if (!Tag(bytes, "RIFF") || !Tag(bytes + 8, "WAVE")) return std::nullopt;
    // 64-bit arithmetic throughout: no 32-bit size read from the image can wrap around.
    const std::uint64_t imageSize = std::uint64_t(ReadLe32(bytes + 4)) + 8;
    // The image may end before the buffer does, because in a collection other sounds can follow
    // it.
    if (imageSize < kRiffHeader || imageSize > size) return std::nullopt;

    WaveInfo info;
    info.ImageSize = static_cast<std::size_t>(imageSize);
    bool haveFormat = false;
    std::uint64_t pos = kRiffHeader;
    // A tail of fewer than 8 bytes can't hold a chunk header, so it ends the walk without a
    // result.
    while (pos + kChunkHeader <= imageSize) {
        const std::uint8_t* chunk = bytes + pos;
        const std::uint64_t chunkSize = ReadLe32(chunk + 4);
        const std::uint64_t body = pos + kChunkHeader;
        // The loop condition keeps body at or below imageSize, so this subtraction can't wrap.
        if (chunkSize > imageSize - body) return std::nullopt;  // runs past the image
        if (Tag(chunk, "fmt ")) {
            if (haveFormat || chunkSize < kFmtMin) return std::nullopt;
            const std::uint8_t* f = bytes + body;
            info.FormatTag = ReadLe16(f);
            info.Channels = ReadLe16(f + 2);
            info.SampleRate = ReadLe32(f + 4);
            info.BlockAlign = ReadLe16(f + 12);
            info.BitsPerSample = ReadLe16(f + 14);
            if (!PlayableFormat(info.FormatTag, info.BitsPerSample)) return std::nullopt;
            if (info.Channels < 1 || info.Channels > 8) return std::nullopt;
            if (info.SampleRate < 1000 || info.SampleRate > 384000) return std::nullopt;
            // Frames must be packed: 16-bit stereo needs a block align of 4. Together with the
            // checks above this also rules out zero, by which the data size is divided below.
            if (info.BlockAlign != info.Channels * (info.BitsPerSample / 8)) return std::nullopt;
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            // The format has to come before the data, since BlockAlign is needed to cut the size
            // to whole frames.
            if (!haveFormat) return std::nullopt;
            info.DataOffset = static_cast<std::size_t>(body);
            // A partial last frame is dropped: 1003 bytes at 4 bytes a frame become 1000.
            info.DataSize = static_cast<std::size_t>(chunkSize - chunkSize % info.BlockAlign);
            if (info.DataSize == 0) return std::nullopt;
            return info;
        }
        // A 5-byte body at 20 has a pad byte at 25, so the next header is at 26.
        pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
    }
    return std::nullopt;
}

std::vector<std::uint8_t> MakeWavePcm16Mono(std::span<const std::int16_t> samples,
                                            std::uint32_t sampleRate) {
    constexpr std::size_t kHeaderBytes = 44;
    // The RIFF size (36 + the sample bytes) must fit its 32-bit field: longer input is cut.
    constexpr std::size_t kMaxSamples = (0xFFFFFFFFu - (kHeaderBytes - 8)) / 2;
    const std::size_t count = std::min(samples.size(), kMaxSamples);
    const auto dataBytes = static_cast<std::uint32_t>(count * 2);
    // Sized once and filled in place: every byte written below lies inside it.
    std::vector<std::uint8_t> out(kHeaderBytes + std::size_t(dataBytes));
    std::uint8_t* p = out.data();
    // Writes the low bytes of v, lowest first, and moves p on. The calls below must keep the order
    // of the header's fields and fill exactly 44 bytes before the samples.
    const auto put = [&p](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) *p++ = static_cast<std::uint8_t>(v >> (8 * i));
    };
    const auto tag = [&p](const char (&t)[5]) {
        for (int i = 0; i < 4; ++i) *p++ = static_cast<std::uint8_t>(t[i]);
    };
    tag("RIFF");
    put(36 + std::uint64_t(dataBytes), 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(kWaveFormatPcm, 2);
    put(1, 2);                            // channels
    put(sampleRate, 4);                   // frames per second
    put(std::uint64_t(sampleRate) * 2, 4);  // bytes per second
    put(2, 2);                            // block align
    put(16, 2);                           // bits per sample
    tag("data");
    put(dataBytes, 4);
    for (std::size_t i = 0; i < count; ++i) put(static_cast<std::uint16_t>(samples[i]), 2);
    return out;
}
