// The game's player as the game links it (without SDL2): loading the collection leaves SDL2
// out of the process, the first sound brings it in and is played through it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "sound/SdlLibrary.h"
#include "sound/UnitSound.h"

namespace {

bool SdlInProcess() {
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);  // only drops the reference NOLOAD took
    return handle != nullptr;
}

TEST(SdlLibrary, LoadedAtTheFirstSoundOnly) {
    ASSERT_FALSE(SdlInProcess()) << "the test program itself links SDL2";
    TSoundSys sound;
    std::vector<std::string> errors;
    ASSERT_TRUE(sound.LoadCollection(CL_GAME_SOUND_FILE,
                                     [&](const std::string& e) { errors.push_back(e); }));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(SdlLibraryRequested());
    EXPECT_FALSE(SdlInProcess());

    sound.Play(1, PlayMode::PlayWait);
    EXPECT_TRUE(SdlLibraryRequested());
    EXPECT_TRUE(SdlInProcess());
    const SdlLibrary* sdl = LoadSdlLibrary();
    ASSERT_NE(sdl, nullptr);
    // The sound went through SDL's audio subsystem, under the dummy driver of the tests.
    EXPECT_STREQ(sdl->GetCurrentAudioDriver(), "dummy");
}

}  // namespace
