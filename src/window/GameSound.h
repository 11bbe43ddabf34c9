#pragma once

#include <memory>
#include <string>

#include "engine/SoundPort.h"
#include "settings/Settings_CL.h"

// The window's sound player as the window uses it: the three play modes of the
// workers, and the loading of the collection after the splash screen.
class IGameSound : public ISoundPort {
public:
    // A missing file is reported through onError; true when the sounds are in memory.
    virtual bool LoadCollection(const std::string& fileName, const ErrorSink& onError) = 0;
};

// The game's own player (TSoundSys over SDL2).
std::unique_ptr<IGameSound> MakeGameSound();
