#pragma once

#include <chrono>

#include "settings/Settings_CL.h"

// How long the three waits of a phase worker last. The intervals are read from
// the settings at each wait, so a changed delay takes effect at once. Tests and
// the self-play tool shrink them through Scale (0: no waiting at all); the
// player never reaches it.
struct Pacing {
    double Scale = 1.0;

    static constexpr int kFixedMs = 200;

    std::chrono::milliseconds Scaled(int ms) const {
        return std::chrono::milliseconds(static_cast<long long>(ms * Scale));
    }
    std::chrono::milliseconds Player(const TSettings& s) const {
        return Scaled(s.PlayerDelay * kDelayStepMs);
    }
    std::chrono::milliseconds Card(const TSettings& s) const {
        return Scaled(s.CardDelay * kDelayStepMs);
    }
    std::chrono::milliseconds Fixed() const { return Scaled(kFixedMs); }
};
