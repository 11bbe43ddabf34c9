// Play and Stop from two threads at once, as the window and the round-end worker do.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sound/SdlAudioOutput.h"
#include "sound/UnitSound.h"
#include "sound/support/SoundFixtures.h"

namespace {

TEST(SoundConcurrency, PlayAndStopFromTwoThreads) {
    TempFolder folder;
    std::array<std::vector<std::uint8_t>, kSoundSlots> sounds;
    for (int n = 0; n <= 10; ++n) sounds[std::size_t(n)] = ToneWave(15 + 5 * n, 300.0 + 60 * n);
    SdlAudioOutput sdl;
    auto spy = std::make_unique<SpyOutput>(sdl);
    SpyOutput* ids = spy.get();
    TSoundSys sound(std::move(spy));
    ASSERT_TRUE(
        sound.LoadCollection(folder.Write("CL_Sound.dat", BuildSoundCollection(sounds)), nullptr));

    // The worker: waits on the sounds of the round end; the window: turn sounds and stops.
    std::thread worker([&] {
        for (int i = 0; i < 60; ++i)
            sound.Play(static_cast<std::int16_t>(i % 2 ? 2 : 10), PlayMode::PlayWait);
    });
    std::thread window([&] {
        for (int i = 0; i < 300; ++i) {
            sound.Play(static_cast<std::int16_t>(i % 11),
                       i % 3 == 0 ? PlayMode::PlayIfIdle : PlayMode::PlayAsync);
            if (i % 7 == 0) sound.Stop();
            std::this_thread::yield();
        }
    });
    window.join();
    worker.join();
    sound.Stop();

    EXPECT_FALSE(sdl.IsPlaying());
    EXPECT_EQ(sdl.QueuedBytes(), 0u);
    EXPECT_GE(ids->Ids().size(), 60u);
    EXPECT_EQ(sound.SoundCount(), 11);
    EXPECT_GE(sound.LastNumber(), 0);
    EXPECT_LE(sound.LastNumber(), 10);
}

}  // namespace
