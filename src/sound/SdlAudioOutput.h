#pragma once

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/AudioOutput.h"
#include "sound/SdlLibrary.h"

// The names the sound server is given for the game's stream. The role is PipeWire's media
// role for a game (the value SDL's PipeWire client passes on as media.role).
inline constexpr const char* kStreamAppName = "Jeu du Corbelune";
inline constexpr const char* kStreamRole = "Game";

// Decodes a checked WAVE image with SDL (reading only its ImageSize bytes) and converts it to
// `target`'s format, rate and channels. Returns false, leaving `out` empty, when SDL refuses it.
bool DecodeWaveForDevice(const std::uint8_t* image, const WaveInfo& info,
                         const SDL_AudioSpec& target, std::vector<std::uint8_t>& out);

// Plays sounds through an SDL2 audio device fed by SDL_QueueAudio. Only the SDL audio
// subsystem is used; the library is loaded, the subsystem started and the device opened at the
// first sound (no library: every call does nothing). When no device
// opens, the `dummy` driver is tried once, so that waits still last as long as the sound;
// when even that fails every call does nothing. The device is paused whenever nothing plays,
// and closed once nothing has played for `closeWhenIdle`: a paused SDL2 device still wakes its
// thread every buffer period, a closed one costs nothing. The next sound opens it again.
// A small watcher thread notices the end of each sound, pauses the device and wakes the
// callers of WaitFinished; it sleeps on a condition while nothing plays.
class SdlAudioOutput final : public IAudioOutput {
public:
    explicit SdlAudioOutput(std::chrono::milliseconds closeWhenIdle = std::chrono::seconds(3));
    ~SdlAudioOutput() override;

    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    SoundId Start(const std::uint8_t* image, const WaveInfo& info) override;
    bool IsPlaying() override;
    void WaitFinished(SoundId id) override;
    void Stop() override;

    // For tests and benchmarks. Open() opens the device now rather than at the first sound.
    bool Open();
    bool Silent();
    std::string DriverName();
    SDL_AudioSpec DeviceSpec();
    bool DevicePaused();  // also true when the device is closed
    bool DeviceOpen();
    std::uint32_t QueuedBytes();

private:
    using Clock = std::chrono::steady_clock;

    bool OpenLocked();
    bool StartSubsystem(const char* forcedDriver);
    bool OpenDevice();
    void Watch();
    Clock::duration BytesToTime(std::uint32_t bytes) const;

    const std::chrono::milliseconds closeWhenIdle_;
    std::mutex mutex_;
    std::condition_variable changed_;
    enum class State { NotOpened, Open, Silent } state_ = State::NotOpened;
    const SdlLibrary* sdl_ = nullptr;  // set by the first OpenLocked
    bool subsystemStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    Clock::duration devicePeriod_{};
    std::vector<std::uint8_t> converted_;
    Clock::time_point earliestEnd_{};
    SoundId lastId_ = 0;
    SoundId playingId_ = 0;  // 0 while nothing plays
    bool quit_ = false;
    std::thread watcher_;
};
