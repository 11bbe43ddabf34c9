#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/SoundPort.h"
#include "settings/Settings_CL.h"
#include "sound/SoundCollection.h"
#include "sound/Wave.h"

class IAudioOutput;

// The text of the error box shown when the sound collection file does not exist.
extern const char* const kSoundCollectionMissing;

// The name the main window loads the collection from, in the working directory.
inline constexpr const char* kSoundCollectionFileName = "CL_Sound.dat";

// The largest collection read: the game's own is under a megabyte, twenty short sounds; a
// larger file is not a collection of ours and is treated as a damaged one.
inline constexpr std::size_t kMaxSoundCollectionBytes = std::size_t{64} << 20;

// The game's sound player. The collection file is read whole, once; a sound is asked for by
// its number and played from memory in one of the three play modes. Play and Stop may be
// called from the GUI thread and from a worker thread at the same time.
class TSoundSys final : public ISoundPort {
public:
    TSoundSys();  // plays through SDL2, opened lazily at the first sound
    explicit TSoundSys(std::unique_ptr<IAudioOutput> output);
    ~TSoundSys() override;

    TSoundSys(const TSoundSys&) = delete;
    TSoundSys& operator=(const TSoundSys&) = delete;

    // Reads the whole file (a bare name is looked for in the working directory). A missing
    // file is reported once through onError with kSoundCollectionMissing; a file that exists
    // but cannot be read, is not a regular file or is larger than kMaxSoundCollectionBytes
    // fails silently. Returns true when the collection is in memory.
    bool LoadCollection(const std::string& fileName, const ErrorSink& onError);

    void Play(std::int16_t number, PlayMode mode) override;
    void Stop() override;

    // State, for tests.
    bool Loaded() const;
    bool IndexRead() const;
    std::int16_t SoundCount() const;
    std::int16_t LastNumber() const;
    // How many times a sound was copied into the play buffer.
    std::uint64_t CopyCount() const;

private:
    mutable std::mutex mutex_;
    std::unique_ptr<IAudioOutput> output_;
    std::vector<std::uint8_t> collection_;
    std::vector<std::uint8_t> playBuffer_;
    std::optional<WaveInfo> playInfo_;  // the play buffer's image, when it is playable
    SoundIndex index_;
    bool loaded_ = false;
    bool indexRead_ = false;
    std::int16_t soundCount_ = 0;
    std::int16_t lastNumber_ = -1;
    std::uint64_t copyCount_ = 0;
};
