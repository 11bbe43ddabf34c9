#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "sound/AudioOutput.h"
#include "sound/SoundCollection.h"

// A WAVE image of a sine tone, 16-bit mono.
std::vector<std::uint8_t> ToneWave(int milliseconds, double frequency = 440.0,
                                   std::uint32_t rate = 22050);

// A collection with a tone of its own length in each of the first `filled` slots.
std::vector<std::uint8_t> ToneCollection(int filled, int milliseconds = 50);

// A folder of its own for each test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return path_; }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::filesystem::path path_;
};

// Bytes placed so that they end exactly where an unreadable page begins: any read past the
// end faults.
class GuardedBytes {
public:
    explicit GuardedBytes(const std::vector<std::uint8_t>& bytes);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    std::uint8_t* map_ = nullptr;
    std::size_t mapSize_ = 0;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Records what the player asks of its output; "playing" is whatever the test says.
class FakeOutput final : public IAudioOutput {
public:
    struct Started {
        std::vector<std::uint8_t> Image;
        WaveInfo Info;
    };

    SoundId Start(const std::uint8_t* image, const WaveInfo& info) override;
    bool IsPlaying() override;
    void WaitFinished(SoundId id) override;
    void Stop() override;

    void SetPlaying(bool playing);
    std::vector<Started> StartedSounds();
    int Waits();
    int Stops();

private:
    std::mutex mutex_;
    std::vector<Started> started_;
    bool playing_ = false;
    int waits_ = 0;
    int stops_ = 0;
};

// Forwards to another output and records the id each Start returned.
class SpyOutput final : public IAudioOutput {
public:
    explicit SpyOutput(IAudioOutput& inner) : inner_(inner) {}
    SoundId Start(const std::uint8_t* image, const WaveInfo& info) override;
    bool IsPlaying() override { return inner_.IsPlaying(); }
    void WaitFinished(SoundId id) override { inner_.WaitFinished(id); }
    void Stop() override { inner_.Stop(); }
    std::vector<SoundId> Ids();

private:
    IAudioOutput& inner_;
    std::mutex mutex_;
    std::vector<SoundId> ids_;
};

// The collection the build made for the game, and the seconds of each of its sounds.
std::string GameSoundFile();
