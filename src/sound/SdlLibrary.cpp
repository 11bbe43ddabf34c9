/*
 * Binds SDL2 at run time: opens the shared library, fills one table of function pointers by symbol
 * name and hands out that table, or null if anything is missing. The first request does the work,
 * and later ones get the same result, failure included.
 */
#include "sound/SdlLibrary.h"

#include <dlfcn.h>

#include <atomic>

namespace {

// Guards no other data, so relaxed ordering is enough. It tells that a load was asked for, not
// that it succeeded.
std::atomic<bool> requested{false};

// Fn is deduced from the table field, which has the type declared in SDL's header. The compiler
// cannot check that the name belongs to that field, so the two must be matched by hand.
template <class Fn>
bool Find(void* handle, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    return fn != nullptr;
}

const SdlLibrary* Load() {
    // The run-time name of SDL2's ABI, then the development link for unusual installations.
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) handle = dlopen("libSDL2.so", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    // Static, because callers keep the returned pointer after this function ends.
    static SdlLibrary sdl{};
    // The chain stops at the first missing symbol and the half-filled table is then withheld. A
    // field added to SdlLibrary needs its own Find here, or it stays null although loading
    // succeeds.
    const bool all = Find(handle, "SDL_RWFromConstMem", sdl.RWFromConstMem) &&
                     Find(handle, "SDL_LoadWAV_RW", sdl.LoadWAV_RW) &&
                     Find(handle, "SDL_FreeWAV", sdl.FreeWAV) &&
                     Find(handle, "SDL_BuildAudioCVT", sdl.BuildAudioCVT) &&
                     Find(handle, "SDL_ConvertAudio", sdl.ConvertAudio) &&
                     Find(handle, "SDL_SetHint", sdl.SetHint) &&
                     Find(handle, "SDL_SetHintWithPriority", sdl.SetHintWithPriority) &&
                     Find(handle, "SDL_ResetHint", sdl.ResetHint) &&
                     Find(handle, "SDL_InitSubSystem", sdl.InitSubSystem) &&
                     Find(handle, "SDL_QuitSubSystem", sdl.QuitSubSystem) &&
                     Find(handle, "SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
                     Find(handle, "SDL_CloseAudioDevice", sdl.CloseAudioDevice) &&
                     Find(handle, "SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
                     Find(handle, "SDL_GetAudioDeviceStatus", sdl.GetAudioDeviceStatus) &&
                     Find(handle, "SDL_QueueAudio", sdl.QueueAudio) &&
                     Find(handle, "SDL_ClearQueuedAudio", sdl.ClearQueuedAudio) &&
                     Find(handle, "SDL_GetQueuedAudioSize", sdl.GetQueuedAudioSize) &&
                     Find(handle, "SDL_GetCurrentAudioDriver", sdl.GetCurrentAudioDriver);
    return all ? &sdl : nullptr;
}

}  // namespace

const SdlLibrary* LoadSdlLibrary() {
    requested.store(true, std::memory_order_relaxed);
    static const SdlLibrary* const library = Load();
    return library;
}

bool SdlLibraryRequested() { return requested.load(std::memory_order_relaxed); }
