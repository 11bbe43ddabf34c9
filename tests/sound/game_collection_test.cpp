// The collection the build made for the game.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "sound/SdlAudioOutput.h"
#include "sound/UnitSound.h"
#include "sound/Wave.h"
#include "sound/support/SoundFixtures.h"

namespace {

// Checks the collection file built for the game, first as raw bytes and then through the player.
// Two tests read the whole file into memory and go through its index and WAVE images directly, so
// that they judge the data without TSoundSys; the last plays the same file over a spied SDL
// output. A file that cannot be opened gives an empty vector here, which the size assertion of the
// index test reports with the path.
std::vector<std::uint8_t> ReadGameFile() {
    std::ifstream in(GameSoundFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GameCollection, IndexFillsSlotsZeroToTen) {
    const auto bytes = ReadGameFile();
    ASSERT_GT(bytes.size(), kSoundIndexBytes) << GameSoundFile();
    // Eight 0xFF bytes are -1 as a signed 64-bit offset, the mark of an empty slot. Slot 11 starts
    // at byte 88; the size assertion above keeps these reads inside the vector.
    for (std::size_t slot = 11; slot < kSoundSlots; ++slot)
        for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(bytes[8 * slot + i], 0xFF) << slot;
    const SoundIndex index = ReadSoundIndex(bytes.data(), bytes.size());
    EXPECT_EQ(CountFilledSlots(index), 11);
}

TEST(GameCollection, EverySoundDecodesAndIsShortAndClean) {
    const auto bytes = ReadGameFile();
    const SoundIndex index = ReadSoundIndex(bytes.data(), bytes.size());
    SDL_AudioSpec device{};
    device.freq = 48000;
    device.format = AUDIO_F32SYS;
    device.channels = 2;
    std::set<std::vector<std::uint8_t>> distinct;
    for (int n = 0; n <= 10; ++n) {
        // A negative offset turns into a huge unsigned value here, so the one comparison below
        // stops the test for an empty slot too.
        const auto offset = static_cast<std::size_t>(index[std::size_t(n)]);
        ASSERT_LT(offset, bytes.size());
        const auto info = ParseWave(bytes.data() + offset, bytes.size() - offset);
        ASSERT_TRUE(info) << n;
        EXPECT_EQ(info->FormatTag, kWaveFormatPcm);
        EXPECT_EQ(info->Channels, 1);
        EXPECT_EQ(info->BitsPerSample, 16);
        EXPECT_TRUE(info->SampleRate == 22050 || info->SampleRate == 44100);
        EXPECT_GT(info->Seconds(), 0.03) << n;
        EXPECT_LE(info->Seconds(), 1.5) << n;
        // Silent first and last samples and no full-scale clipping: no clicks.
        const std::uint8_t* data = bytes.data() + offset + info->DataOffset;
        // One channel of 16 bits puts frame i at byte 2 * i. The cast restores the sign: 0xFFFF is
        // -1, not 65535.
        const auto sample = [&](std::size_t i) { return std::int16_t(ReadLe16(data + 2 * i)); };
        EXPECT_LE(std::abs(sample(0)), 64) << n;
        EXPECT_LE(std::abs(sample(info->Frames() - 1)), 64) << n;
        int peak = 0;
        for (std::size_t i = 0; i < info->Frames(); ++i)
            peak = std::max(peak, std::abs(int(sample(i))));
        EXPECT_LT(peak, 32000) << n;
        EXPECT_GT(peak, 2000) << n;
        std::vector<std::uint8_t> out;
        EXPECT_TRUE(DecodeWaveForDevice(bytes.data() + offset, *info, device, out)) << n;
        // Only the bytes from the sample data onwards are compared, so two slots holding the same
        // sound collapse into one entry and the count falls below 11.
        distinct.insert(std::vector<std::uint8_t>(bytes.begin() + long(offset + info->DataOffset),
                                                  bytes.begin() + long(offset + info->ImageSize)));
    }
    EXPECT_EQ(distinct.size(), 11u);
}

TEST(GameCollection, PlayerPlaysEveryNumberTheGameAsksFor) {
    SdlAudioOutput sdl;
    auto spy = std::make_unique<SpyOutput>(sdl);
    SpyOutput* ids = spy.get();
    TSoundSys sound(std::move(spy));
    ASSERT_TRUE(sound.LoadCollection(GameSoundFile(), nullptr));
    // Number 4 is filled but left out, hence 11 sounds counted and ten started.
    for (std::int16_t n : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10}) sound.Play(n, PlayMode::PlayAsync);
    sound.Stop();
    EXPECT_EQ(sound.SoundCount(), 11);
    const auto started = ids->Ids();
    ASSERT_EQ(started.size(), 10u);
    for (auto id : started) EXPECT_NE(id, 0u);
    const auto start = std::chrono::steady_clock::now();
    sound.Play(0, PlayMode::PlayWait);
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.1);
}

}  // namespace
