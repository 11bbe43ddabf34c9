#pragma once

#include <cstdint>

enum class PlayMode : int { PlayAsync = 0, PlayWait = 1, PlayIfIdle = 2 };

// What the game asks of the sound player. Callers test SoundOn first.
class ISoundPort {
public:
    virtual ~ISoundPort() = default;
    virtual void Play(std::int16_t number, PlayMode mode) = 0;
    virtual void Stop() = 0;
};

// A player that plays nothing: for tests and the self-play tool.
class SilentSound final : public ISoundPort {
public:
    void Play(std::int16_t, PlayMode) override {}
    void Stop() override {}
};
