// The SDL2 output under the dummy driver, alone and behind TSoundSys. Only lower bounds of
// time are asserted: the machine may be slow, never faster than the sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "sound/SdlAudioOutput.h"
#include "sound/UnitSound.h"
#include "sound/Wave.h"
#include "sound/support/SoundFixtures.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Tone {
    std::vector<std::uint8_t> Image;
    WaveInfo Info;
    explicit Tone(int milliseconds) : Image(ToneWave(milliseconds)) {
        Info = *ParseWave(Image.data(), Image.size());
    }
};

TEST(SdlOutput, OpensLazilyAndWaitsForTheWholeSound) {
    SdlAudioOutput output;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // nothing started before the first sound
    const Tone tone(300);
    const auto start = Clock::now();
    const auto id = output.Start(tone.Image.data(), tone.Info);
    ASSERT_NE(id, 0u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(output.DriverName(), "dummy");
    EXPECT_TRUE(output.IsPlaying());
    EXPECT_FALSE(output.DevicePaused());
    output.WaitFinished(id);
    EXPECT_GE(SecondsSince(start), 0.300);
    EXPECT_FALSE(output.IsPlaying());
    EXPECT_TRUE(output.DevicePaused());  // idle: the device does not run
    EXPECT_EQ(output.QueuedBytes(), 0u);
}

TEST(SdlOutput, ClosesTheDeviceWhenIdleAndReopensIt) {
    SdlAudioOutput output(20ms);
    const Tone tone(50);
    output.WaitFinished(output.Start(tone.Image.data(), tone.Info));
    const auto deadline = Clock::now() + 20s;
    while (output.DeviceOpen() && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(output.DeviceOpen());
    EXPECT_FALSE(output.IsPlaying());
    const auto start = Clock::now();
    const auto id = output.Start(tone.Image.data(), tone.Info);  // opened again
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(output.DeviceOpen());
    output.WaitFinished(id);
    EXPECT_GE(SecondsSince(start), 0.050);
}

TEST(SdlOutput, NewSoundCutsOffThePlayingOne) {
    SdlAudioOutput output;
    const Tone longTone(2000), shortTone(100);
    const auto first = output.Start(longTone.Image.data(), longTone.Info);
    ASSERT_NE(first, 0u);
    const auto second = output.Start(shortTone.Image.data(), shortTone.Info);
    ASSERT_NE(second, 0u);
    // The queue holds the short sound alone: the long one was cleared, not appended to.
    const SDL_AudioSpec spec = output.DeviceSpec();
    const double frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8.0 * spec.channels;
    EXPECT_LE(output.QueuedBytes(), 0.101 * spec.freq * frameBytes + 64);
    output.WaitFinished(first);  // returns at once: that sound is over
    EXPECT_TRUE(output.IsPlaying());
    output.WaitFinished(second);
    EXPECT_FALSE(output.IsPlaying());
}

TEST(SdlOutput, StopEndsAWaitOnAnotherThread) {
    SdlAudioOutput output;
    const Tone tone(30000);
    const auto id = output.Start(tone.Image.data(), tone.Info);
    ASSERT_NE(id, 0u);
    std::thread waiter([&] { output.WaitFinished(id); });
    std::this_thread::sleep_for(50ms);
    output.Stop();
    waiter.join();  // would hang for 30 s if Stop did not wake the waiter
    EXPECT_FALSE(output.IsPlaying());
    EXPECT_EQ(output.QueuedBytes(), 0u);
    EXPECT_TRUE(output.DevicePaused());
}

TEST(SdlOutput, UnknownDriverFallsBackToDummy) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlAudioOutput output;
        EXPECT_TRUE(output.Open());
        EXPECT_FALSE(output.Silent());
        EXPECT_EQ(output.DriverName(), "dummy");
        const Tone tone(200);
        const auto start = Clock::now();
        output.WaitFinished(output.Start(tone.Image.data(), tone.Info));
        EXPECT_GE(SecondsSince(start), 0.200);  // the wait still lasts as long as the sound
    }
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// TSoundSys over the real output, watched by a spy.
struct RealPlayer {
    SdlAudioOutput Sdl;
    SpyOutput* Spy = nullptr;
    std::unique_ptr<TSoundSys> Sound;
    TempFolder Folder;

    explicit RealPlayer(const std::vector<std::uint8_t>& collection) {
        auto spy = std::make_unique<SpyOutput>(Sdl);
        Spy = spy.get();
        Sound = std::make_unique<TSoundSys>(std::move(spy));
        EXPECT_TRUE(Sound->LoadCollection(Folder.Write("CL_Sound.dat", collection), nullptr));
    }
};

std::vector<std::uint8_t> CollectionOf(std::initializer_list<int> milliseconds) {
    std::array<std::vector<std::uint8_t>, kSoundSlots> sounds;
    std::size_t n = 0;
    for (int ms : milliseconds) {
        sounds[n] = ToneWave(ms, 300.0 + 100 * double(n));
        ++n;
    }
    return BuildSoundCollection(sounds);
}

TEST(SdlSoundPlayer, PlayWaitLastsTheSoundTwiceInARow) {
    RealPlayer p(CollectionOf({250, 400}));
    for (std::int16_t n : {1, 1, 0}) {  // the second 1 is played without copying
        const auto start = Clock::now();
        p.Sound->Play(n, PlayMode::PlayWait);
        EXPECT_GE(SecondsSince(start), n == 1 ? 0.400 : 0.250) << n;
        EXPECT_FALSE(p.Sdl.IsPlaying());
    }
    EXPECT_EQ(p.Sound->CopyCount(), 2u);
}

TEST(SdlSoundPlayer, PlayIfIdleIsDroppedAndThePlayingSoundFinishes) {
    RealPlayer p(CollectionOf({300, 200}));
    const auto start = Clock::now();
    p.Sound->Play(0, PlayMode::PlayAsync);
    p.Sound->Play(1, PlayMode::PlayIfIdle);  // the end-of-game sound while a turn's sound plays
    const auto ids = p.Spy->Ids();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(p.Sound->LastNumber(), 1);  // prepared, not played
    p.Sdl.WaitFinished(ids[0]);
    EXPECT_GE(SecondsSince(start), 0.300);   // it was not cut off
    p.Sound->Play(1, PlayMode::PlayIfIdle);  // now idle: it plays
    EXPECT_EQ(p.Spy->Ids().size(), 2u);
    EXPECT_NE(p.Spy->Ids().back(), 0u);
}

TEST(SdlSoundPlayer, PlayAsyncCutsOffAWaitingPlay) {
    RealPlayer p(CollectionOf({20000, 100}));
    std::thread worker([&] { p.Sound->Play(0, PlayMode::PlayWait); });
    while (p.Spy->Ids().empty()) std::this_thread::sleep_for(1ms);
    p.Sound->Play(1, PlayMode::PlayAsync);  // the worker's 20 s sound is cut off...
    worker.join();                          // ...and its wait ends with it
    const auto ids = p.Spy->Ids();
    ASSERT_EQ(ids.size(), 2u);
    p.Sdl.WaitFinished(ids[1]);
    EXPECT_FALSE(p.Sdl.IsPlaying());
}

}  // namespace
