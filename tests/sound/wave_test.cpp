// The RIFF WAVE reader and writer, with every image placed against an unreadable page.
#include "sound/Wave.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sound/SdlAudioOutput.h"
#include "sound/support/SoundFixtures.h"

namespace {

// The bytes are copied against the guard page for this one call, so a read past the end faults
// inside ParseWave. The copy is unmapped on return: check the result against the original bytes.
std::optional<WaveInfo> ParseGuarded(const std::vector<std::uint8_t>& bytes) {
    const GuardedBytes guarded(bytes);
    return ParseWave(guarded.Data(), guarded.Size());
}

// Little-endian, low byte first: 0x1234 is stored as 34 12. The caller must keep the offset within
// the vector.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, static_cast<std::uint16_t>(v));
    Put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

TEST(Wave, WrittenImageReadsBack) {
    const std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32768};
    const auto image = MakeWavePcm16Mono(samples, 44100);
    ASSERT_EQ(image.size(), 44u + 10u);
    const auto info = ParseGuarded(image);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->FormatTag, kWaveFormatPcm);
    EXPECT_EQ(info->Channels, 1);
    EXPECT_EQ(info->SampleRate, 44100u);
    EXPECT_EQ(info->BitsPerSample, 16);
    EXPECT_EQ(info->ImageSize, image.size());
    EXPECT_EQ(info->DataOffset, 44u);
    EXPECT_EQ(info->Frames(), 5u);
    EXPECT_EQ(ReadLe16(image.data() + 44 + 6), 32767);
    // ReadLe16 gives the unsigned value, so -32768 comes back as 0x8000.
    EXPECT_EQ(ReadLe16(image.data() + 44 + 8), 0x8000);
}

TEST(Wave, WrittenImageOfEverySizeHasItsHeaderAndSamples) {
    // The first 36 bytes for 8000 Hz mono: rate 0x1F40, then 0x3E80 = 16000 bytes a second, 2
    // bytes a frame, 16 bits. Bytes 4 to 7 hold the RIFF size, which varies with the sample count,
    // so the loop skips them and they are checked on their own.
    const std::uint8_t header[36] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                     'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                                     0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0};
    for (const std::size_t count : {0u, 1u, 2u, 3u, 255u, 4096u}) {
        SCOPED_TRACE(count);
        std::vector<std::int16_t> samples(count);
        // The values wrap modulo 65536 and 7919 is odd, so all samples of a run differ (-30000,
        // -22081, ...) and a misplaced one shows.
        for (std::size_t i = 0; i < count; ++i) samples[i] = std::int16_t(i * 7919 - 30000);
        const auto image = MakeWavePcm16Mono(samples, 8000);
        ASSERT_EQ(image.size(), 44 + 2 * count);
        for (std::size_t i = 0; i < 36; ++i) {
            if (i < 4 || i >= 8) {
                EXPECT_EQ(image[i], header[i]) << "byte " << i;
            }
        }
        EXPECT_EQ(ReadLe32(image.data() + 4), 36 + 2 * count);
        EXPECT_EQ(std::memcmp(image.data() + 36, "data", 4), 0);
        EXPECT_EQ(ReadLe32(image.data() + 40), 2 * count);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(ReadLe16(image.data() + 44 + 2 * i), std::uint16_t(samples[i])) << i;
        }
        // An image without samples has nothing to play.
        const auto info = ParseGuarded(image);
        ASSERT_EQ(info.has_value(), count > 0);
        if (info) {
            EXPECT_EQ(info->Frames(), count);
        }
    }
}

TEST(Wave, EveryShortenedImageIsRefusedWithoutReadingPastIt) {
    const auto image = ToneWave(2);
    // The image is 132 bytes, 44 of header and 44 samples. Each prefix gets its own guard page
    // right at the cut; the whole image is parsed last to show that it was valid before
    // shortening.
    for (std::size_t length = 0; length < image.size(); ++length) {
        const std::vector<std::uint8_t> prefix(image.begin(), image.begin() + long(length));
        EXPECT_FALSE(ParseGuarded(prefix)) << length;
    }
    EXPECT_TRUE(ParseGuarded(image));
}

TEST(Wave, ExtraChunksAndOddPaddingAreSkipped) {
    // RIFF, fmt, an odd-sized LIST chunk with its pad byte, then data.
    auto base = ToneWave(5, 440, 8000);
    const std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    std::vector<std::uint8_t> image;
    image.reserve(base.size() + list.size() + 1);
    // The first 36 bytes are the RIFF header (12) and the fmt chunk (24). The LIST chunk declares
    // 3 bytes but takes 8 + 3 + 1 = 12, moving the samples from 44 to 56; a reader that ignored
    // the pad byte would look for the data chunk one byte early.
    image.insert(image.end(), base.begin(), base.begin() + 36);
    image.insert(image.end(), list.begin(), list.end());
    image.insert(image.end(), base.begin() + 36, base.end());
    image.push_back(0x55);  // bytes after the image are not part of it
    // Set once the size is final: 137 bytes, less the trailing one and the 8-byte header, give
    // 128.
    Put32(image, 4, static_cast<std::uint32_t>(image.size() - 1 - 8));
    const auto info = ParseGuarded(image);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->ImageSize, image.size() - 1);
    EXPECT_EQ(info->DataOffset, 44u + 12u);
    EXPECT_EQ(info->Frames(), 40u);
}

TEST(Wave, DamagedOrUnplayableImagesAreRefused) {
    const auto good = ToneWave(10);
    struct Case {
        const char* Name;
        std::size_t At;
        std::uint32_t Value;
        bool Wide;
    };
    // Each case overwrites one field of the good image, 4 bytes if Wide, else 2. That image is 484
    // bytes, so a RIFF size of 484 claims 8 too many. Sizes near 2^32 catch sums done in 32 bits:
    // 20 + 0xFFFFFFFE would wrap to 18 and seem in range.
    const Case cases[] = {
        {"RIFF size past the buffer", 4, std::uint32_t(good.size()), true},
        {"RIFF size 0xFFFFFFFF", 4, 0xFFFFFFFF, true},
        {"RIFF size too small for WAVE", 4, 2, true},
        {"not WAVE", 8, 0x45564157 + 1, true},
        {"fmt chunk past the image", 16, 0xFFFFFFFE, true},
        {"fmt chunk too short", 16, 8, true},
        {"data past the image", 40, 0xFFFFFF00, true},
        {"no data", 40, 0, true},
        {"format 2 (ADPCM)", 20, 2, false},
        {"format 0xFFFE (extensible)", 20, 0xFFFE, false},
        {"zero channels", 22, 0, false},
        {"nine channels", 22, 9, false},
        {"zero rate", 24, 0, true},
        {"12 bits", 34, 12, false},
        {"block align wrong", 32, 4, false},
    };
    for (const auto& c : cases) {
        auto image = good;
        if (c.Wide)
            Put32(image, c.At, c.Value);
        else
            Put16(image, c.At, static_cast<std::uint16_t>(c.Value));
        EXPECT_FALSE(ParseGuarded(image)) << c.Name;
    }
    auto dataFirst = good;  // data before fmt
    // Swaps the 24-byte fmt chunk with the data chunk; the total length is unchanged, so the RIFF
    // size still holds and only the order is wrong.
    std::rotate(dataFirst.begin() + 12, dataFirst.begin() + 36, dataFirst.end());
    EXPECT_FALSE(ParseGuarded(dataFirst));
    EXPECT_FALSE(ParseWave(nullptr, 100));
}

TEST(Wave, FloatAndStereoImagesAreAccepted) {
    auto image = ToneWave(10, 440, 22050);
    // The same bytes read as 32-bit float mono: a different but valid description.
    Put16(image, 20, kWaveFormatFloat);
    // Byte rate, frame size and bit depth change together to fit the format: at 4 bytes a frame,
    // the 440 data bytes make 110 frames.
    Put32(image, 28, 22050 * 4);
    Put16(image, 32, 4);
    Put16(image, 34, 32);
    auto info = ParseGuarded(image);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Frames(), (image.size() - 44) / 4);
    // ... and as 16-bit stereo.
    image = ToneWave(10, 440, 22050);
    // Two 16-bit channels need a 4-byte frame. The byte rate keeps its mono value, 44100, and the
    // image must still be accepted.
    Put16(image, 22, 2);
    Put16(image, 32, 4);
    info = ParseGuarded(image);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Channels, 2);
}

TEST(Wave, SdlDecodesWithinTheCheckedImage) {
    const auto image = ToneWave(100, 440, 22050);
    const GuardedBytes guarded(image);
    const auto info = ParseWave(guarded.Data(), guarded.Size());
    ASSERT_TRUE(info);
    // Same rate, format and channels as the image, so on a little-endian machine there is nothing
    // to convert and the data chunk must come back byte for byte.
    SDL_AudioSpec target{};
    target.freq = 22050;
    target.format = AUDIO_S16SYS;
    target.channels = 1;
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(DecodeWaveForDevice(guarded.Data(), *info, target, out));
    EXPECT_EQ(out.size(), info->DataSize);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), image.begin() + 44));
}

TEST(Wave, ConversionKeepsTheWholeSound) {
    // Resampling must not cut the end off: the converted length matches the duration.
    const auto image = ToneWave(500, 440, 22050);
    const auto info = ParseWave(image.data(), image.size());
    ASSERT_TRUE(info);
    struct Target {
        int Rate;
        SDL_AudioFormat Format;
        Uint8 Channels;
    };
    for (const Target t : {Target{44100, AUDIO_S16SYS, 2}, Target{48000, AUDIO_F32SYS, 2},
                           Target{48000, AUDIO_S16SYS, 1}, Target{8000, AUDIO_S32SYS, 6}}) {
        SDL_AudioSpec target{};
        target.freq = t.Rate;
        target.format = t.Format;
        target.channels = t.Channels;
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(DecodeWaveForDevice(image.data(), *info, target, out)) << t.Rate;
        // Bytes in one frame across all channels: 4 for 16-bit stereo, so half a second at 44100
        // Hz should come to 88200 bytes. The 2 ms of slack below is 16 frames at 8000 Hz.
        const double frameBytes = SDL_AUDIO_BITSIZE(t.Format) / 8.0 * t.Channels;
        const double seconds = out.size() / frameBytes / t.Rate;
        EXPECT_NEAR(seconds, info->Seconds(), 0.002) << t.Rate << " Hz, " << int(t.Channels);
    }
}

}  // namespace
