#pragma once

#include <cstdint>

#include "sound/Wave.h"

// Where the sound player sends its sounds: SDL2 in the game, a recorder in tests.
// Implementations are safe to call from several threads at once.
class IAudioOutput {
public:
    using SoundId = std::uint64_t;  // 0: nothing was started

    virtual ~IAudioOutput() = default;

    // Cuts off whatever plays and starts the image, already checked by ParseWave. The samples
    // are copied before the call returns, so the caller may reuse the bytes at once.
    virtual SoundId Start(const std::uint8_t* image, const WaveInfo& info) = 0;

    // A sound is playing: samples are still queued or in the device's buffer.
    virtual bool IsPlaying() = 0;

    // Returns once sound `id` has been heard to its end, cut off, or stopped.
    virtual void WaitFinished(SoundId id) = 0;

    // Cuts off whatever plays.
    virtual void Stop() = 0;
};
