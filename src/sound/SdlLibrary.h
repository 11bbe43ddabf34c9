#pragma once

#include <SDL.h>

// The SDL2 functions the player calls, looked up in the shared library the first time a sound
// needs them rather than linked into the program. SDL2 pulls some fifty libraries in with it
// (the sound servers' clients, their codecs): loaded at start-up they lengthen the time to the
// first window and stay resident in a game that has not played a sound yet.
struct SdlLibrary {
    decltype(&SDL_RWFromConstMem) RWFromConstMem;
    decltype(&SDL_LoadWAV_RW) LoadWAV_RW;
    decltype(&SDL_FreeWAV) FreeWAV;
    decltype(&SDL_BuildAudioCVT) BuildAudioCVT;
    decltype(&SDL_ConvertAudio) ConvertAudio;
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_SetHintWithPriority) SetHintWithPriority;
    decltype(&SDL_ResetHint) ResetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_GetAudioDeviceStatus) GetAudioDeviceStatus;
    decltype(&SDL_QueueAudio) QueueAudio;
    decltype(&SDL_ClearQueuedAudio) ClearQueuedAudio;
    decltype(&SDL_GetQueuedAudioSize) GetQueuedAudioSize;
    decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
};

// Loads SDL2 on the first call (thread-safe) and returns its functions; nullptr when the library
// or one of the functions is missing, and on every later call then too: the player stays silent.
// The library is never unloaded (SDL may still have threads of its own at exit).
const SdlLibrary* LoadSdlLibrary();

// Whether LoadSdlLibrary has already been called (for tests: nothing loads SDL before a sound).
bool SdlLibraryRequested();
