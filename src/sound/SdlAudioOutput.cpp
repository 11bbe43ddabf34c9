#include "sound/SdlAudioOutput.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int kWantedRate = 44100;
constexpr Uint16 kWantedSamples = 512;  // about 12 ms per device buffer
constexpr auto kMinQueuePoll = std::chrono::milliseconds(2);

// How the desktop's volume controls list the game's stream. The sound servers' clients read
// the application's name when the subsystem starts (PulseAudio connects then) and the stream's
// name and role when the device opens, so all are given before either. Normal priority: the
// same variables set in the environment still win.
void NameTheStream(const SdlLibrary& sdl) {
    sdl.SetHint(SDL_HINT_APP_NAME, kStreamAppName);
    sdl.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kStreamAppName);
    sdl.SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, kStreamAppName);
    sdl.SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, kStreamRole);
}

}  // namespace

bool DecodeWaveForDevice(const std::uint8_t* image, const WaveInfo& info,
                         const SDL_AudioSpec& target, std::vector<std::uint8_t>& out) {
    out.clear();
    const SdlLibrary* sdl = LoadSdlLibrary();
    if (sdl == nullptr) return false;
    if (image == nullptr || info.ImageSize == 0 || info.ImageSize > INT_MAX) return false;
    // The read stream covers the checked image only, so SDL cannot read past it.
    SDL_RWops* rw = sdl->RWFromConstMem(image, static_cast<int>(info.ImageSize));
    if (rw == nullptr) return false;
    SDL_AudioSpec wav{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (sdl->LoadWAV_RW(rw, 1, &wav, &samples, &length) == nullptr) return false;

    SDL_AudioCVT cvt{};
    const int build = sdl->BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, target.format,
                                        target.channels, target.freq);
    const int mult = std::max(cvt.len_mult, 1);
    if (build < 0 || length == 0 || length > static_cast<Uint32>(INT_MAX / mult)) {
        sdl->FreeWAV(samples);
        return false;
    }
    out.resize(std::size_t(length) * std::size_t(mult));
    std::memcpy(out.data(), samples, length);
    sdl->FreeWAV(samples);
    if (build == 0) {
        out.resize(length);
        return true;
    }
    cvt.buf = out.data();
    cvt.len = static_cast<int>(length);
    if (sdl->ConvertAudio(&cvt) != 0 || cvt.len_cvt <= 0) {
        out.clear();
        return false;
    }
    out.resize(static_cast<std::size_t>(cvt.len_cvt));
    return true;
}

SdlAudioOutput::SdlAudioOutput(std::chrono::milliseconds closeWhenIdle)
    : closeWhenIdle_(closeWhenIdle) {}

SdlAudioOutput::~SdlAudioOutput() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (watcher_.joinable()) watcher_.join();
    if (device_ != 0) sdl_->CloseAudioDevice(device_);
    if (subsystemStarted_) sdl_->QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioOutput::StartSubsystem(const char* forcedDriver) {
    if (subsystemStarted_) sdl_->QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted_ = false;
    // The program keeps its own handling of SIGINT and SIGTERM.
    sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    NameTheStream(*sdl_);
    if (forcedDriver != nullptr)
        sdl_->SetHintWithPriority(SDL_HINT_AUDIODRIVER, forcedDriver, SDL_HINT_OVERRIDE);
    subsystemStarted_ = sdl_->InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (forcedDriver != nullptr) sdl_->ResetHint(SDL_HINT_AUDIODRIVER);
    return subsystemStarted_;
}

bool SdlAudioOutput::OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kWantedSamples;
    want.callback = nullptr;  // fed by SDL_QueueAudio
    // Any change allowed: the device keeps its own format and we convert each sound once,
    // with SDL_ConvertAudio, rather than through SDL's stream resampler.
    device_ = sdl_->OpenAudioDevice(nullptr, 0, &want, &spec_, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device_ != 0 && spec_.freq > 0) {  // opened paused
        devicePeriod_ = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(double(spec_.samples) / spec_.freq));
        return true;
    }
    if (device_ != 0) sdl_->CloseAudioDevice(device_);
    device_ = 0;
    return false;
}

bool SdlAudioOutput::OpenLocked() {
    if (state_ == State::Silent) return false;
    if (state_ == State::Open) {
        if (device_ != 0 || OpenDevice()) return true;
        state_ = State::Silent;  // the device went away while closed for idleness
        return false;
    }
    state_ = State::Silent;
    sdl_ = LoadSdlLibrary();
    if (sdl_ == nullptr) return false;
    if ((StartSubsystem(nullptr) && OpenDevice()) || (StartSubsystem("dummy") && OpenDevice())) {
        state_ = State::Open;
        watcher_ = std::thread([this] { Watch(); });
    } else if (subsystemStarted_) {
        sdl_->QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
    return state_ == State::Open;
}

SdlAudioOutput::Clock::duration SdlAudioOutput::BytesToTime(std::uint32_t bytes) const {
    const double frameBytes = double(SDL_AUDIO_BITSIZE(spec_.format) / 8) * spec_.channels;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(bytes / (frameBytes * spec_.freq)));
}

IAudioOutput::SoundId SdlAudioOutput::Start(const std::uint8_t* image, const WaveInfo& info) {
    std::lock_guard lock(mutex_);
    if (!OpenLocked()) return 0;
    if (!DecodeWaveForDevice(image, info, spec_, converted_)) return 0;
    sdl_->ClearQueuedAudio(device_);
    // SDL_QueueAudio copies the samples: converted_ and the caller's bytes may be reused at
    // once, and nothing of a sound still playing is ever overwritten or freed.
    if (sdl_->QueueAudio(device_, converted_.data(), static_cast<Uint32>(converted_.size())) != 0) {
        sdl_->PauseAudioDevice(device_, 1);
        playingId_ = 0;
        changed_.notify_all();
        return 0;
    }
    sdl_->PauseAudioDevice(device_, 0);
    // No sound ends before its length has elapsed, whatever the driver's own clock says.
    earliestEnd_ = Clock::now() + BytesToTime(static_cast<std::uint32_t>(converted_.size()));
    playingId_ = ++lastId_;
    changed_.notify_all();
    return playingId_;
}

bool SdlAudioOutput::IsPlaying() {
    std::lock_guard lock(mutex_);
    return playingId_ != 0;
}

void SdlAudioOutput::WaitFinished(SoundId id) {
    if (id == 0) return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return playingId_ != id || quit_; });
}

void SdlAudioOutput::Stop() {
    std::lock_guard lock(mutex_);
    if (device_ == 0) return;
    sdl_->ClearQueuedAudio(device_);
    sdl_->PauseAudioDevice(device_, 1);
    playingId_ = 0;
    changed_.notify_all();
}

// Sleeps until the sound's length has elapsed, then until the queue is empty (checking it
// about as often as it should empty), then gives the device one buffer period to play its
// last samples before pausing it and waking the waiters.
void SdlAudioOutput::Watch() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (playingId_ == 0) {
            if (device_ == 0) {
                changed_.wait(lock, [&] { return quit_ || device_ != 0; });
            } else if (!changed_.wait_for(lock, closeWhenIdle_,
                                          [&] { return quit_ || playingId_ != 0; })) {
                sdl_->CloseAudioDevice(device_);  // SDL's audio thread never takes our mutex
                device_ = 0;
            }
            continue;
        }
        const SoundId id = playingId_;
        const auto superseded = [&] { return quit_ || playingId_ != id; };
        if (Clock::now() < earliestEnd_) {
            changed_.wait_until(lock, earliestEnd_, superseded);
            continue;
        }
        const Uint32 queued = sdl_->GetQueuedAudioSize(device_);
        if (queued > 0) {
            changed_.wait_for(lock, std::max<Clock::duration>(BytesToTime(queued), kMinQueuePoll),
                              superseded);
            continue;
        }
        if (changed_.wait_for(lock, devicePeriod_, superseded)) continue;
        sdl_->PauseAudioDevice(device_, 1);
        playingId_ = 0;
        changed_.notify_all();
    }
}

bool SdlAudioOutput::Open() {
    std::lock_guard lock(mutex_);
    return OpenLocked();
}

bool SdlAudioOutput::Silent() {
    std::lock_guard lock(mutex_);
    return state_ == State::Silent;
}

std::string SdlAudioOutput::DriverName() {
    std::lock_guard lock(mutex_);
    const char* name = state_ == State::Open ? sdl_->GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

SDL_AudioSpec SdlAudioOutput::DeviceSpec() {
    std::lock_guard lock(mutex_);
    return spec_;
}

bool SdlAudioOutput::DevicePaused() {
    std::lock_guard lock(mutex_);
    return device_ == 0 || sdl_->GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING;
}

bool SdlAudioOutput::DeviceOpen() {
    std::lock_guard lock(mutex_);
    return device_ != 0;
}

std::uint32_t SdlAudioOutput::QueuedBytes() {
    std::lock_guard lock(mutex_);
    return device_ != 0 ? sdl_->GetQueuedAudioSize(device_) : 0;
}
