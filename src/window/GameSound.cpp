/*
 * Forwards the window's sound calls unchanged to a TSoundSys held by value, keeping that type out
 * of the header.
 */
#include "window/GameSound.h"

#include "sound/UnitSound.h"

namespace {

class SystemSound final : public IGameSound {
public:
    bool LoadCollection(const std::string& fileName, const ErrorSink& onError) override {
        return player_.LoadCollection(fileName, onError);
    }
    void Play(std::int16_t number, PlayMode mode) override { player_.Play(number, mode); }
    void Stop() override { player_.Stop(); }

private:
    TSoundSys player_;
};

}  // namespace

// Each call builds a separate player, which the caller owns.
std::unique_ptr<IGameSound> MakeGameSound() { return std::make_unique<SystemSound>(); }
