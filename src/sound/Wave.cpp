#include "sound/Wave.h"

#include <cstring>

std::uint16_t ReadLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadLe32(const std::uint8_t* p) {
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
    if (imageSize < kRiffHeader || imageSize > size) return std::nullopt;

    WaveInfo info;
    info.ImageSize = static_cast<std::size_t>(imageSize);
    bool haveFormat = false;
    std::uint64_t pos = kRiffHeader;
    while (pos + kChunkHeader <= imageSize) {
        const std::uint8_t* chunk = bytes + pos;
        const std::uint64_t chunkSize = ReadLe32(chunk + 4);
        const std::uint64_t body = pos + kChunkHeader;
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
            if (info.BlockAlign != info.Channels * (info.BitsPerSample / 8)) return std::nullopt;
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            if (!haveFormat) return std::nullopt;
            info.DataOffset = static_cast<std::size_t>(body);
            info.DataSize = static_cast<std::size_t>(chunkSize - chunkSize % info.BlockAlign);
            if (info.DataSize == 0) return std::nullopt;
            return info;
        }
        pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
    }
    return std::nullopt;
}

std::vector<std::uint8_t> MakeWavePcm16Mono(std::span<const std::int16_t> samples,
                                            std::uint32_t sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    AppendLe32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    AppendLe32(out, 16);
    AppendLe16(out, kWaveFormatPcm);
    AppendLe16(out, 1);           // channels
    AppendLe32(out, sampleRate);  // frames per second
    AppendLe32(out, sampleRate * 2);
    AppendLe16(out, 2);   // block align
    AppendLe16(out, 16);  // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    AppendLe32(out, dataBytes);
    for (std::int16_t s : samples) AppendLe16(out, static_cast<std::uint16_t>(s));
    return out;
}
