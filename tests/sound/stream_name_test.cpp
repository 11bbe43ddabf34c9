// What the sound server is told about the game's stream. A program of its own: SDL's hints last
// for the whole process, and here none may have been set before the first sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "sound/SdlAudioOutput.h"

namespace {

// The value each hint was given, and whether SDL's audio had already started when it was.
struct HintLog {
    struct Change {
        std::string Value;
        bool AudioStarted;
    };
    std::map<std::string, Change> Last;

    static void Record(void* self, const char* name, const char*, const char* value) {
        if (value == nullptr) return;  // the call made on registration, hint unset
        static_cast<HintLog*>(self)->Last[name] = {value, SDL_WasInit(SDL_INIT_AUDIO) != 0};
    }
};

TEST(StreamName, NamedAndGivenItsRoleBeforeTheAudioStarts) {
    ASSERT_EQ(std::getenv("SDL_APP_NAME"), nullptr);
    const struct {
        const char* Hint;
        const char* Expected;
    } cases[] = {
        {SDL_HINT_APP_NAME, "Jeu du Corbelune"},
        {SDL_HINT_AUDIO_DEVICE_APP_NAME, "Jeu du Corbelune"},
        {SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Jeu du Corbelune"},
        {SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "Game"},
    };
    HintLog log;
    for (const auto& c : cases) SDL_AddHintCallback(c.Hint, &HintLog::Record, &log);
    {
        SdlAudioOutput output;
        ASSERT_TRUE(output.Open());
        EXPECT_EQ(output.DriverName(), "dummy");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Hint);
            ASSERT_EQ(log.Last.count(c.Hint), 1u);
            EXPECT_EQ(log.Last[c.Hint].Value, c.Expected);
            EXPECT_FALSE(log.Last[c.Hint].AudioStarted);
            EXPECT_STREQ(SDL_GetHint(c.Hint), c.Expected);  // still in force once it opened
        }
    }
    for (const auto& c : cases) SDL_DelHintCallback(c.Hint, &HintLog::Record, &log);
}

}  // namespace
