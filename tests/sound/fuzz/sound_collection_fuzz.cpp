// libFuzzer target: any bytes as a sound collection, through the readers, SDL's decoder and
// the player itself. Built with AddressSanitizer: a read past the input is a crash.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "sound/AudioOutput.h"
#include "sound/SdlAudioOutput.h"
#include "sound/SoundCollection.h"
#include "sound/UnitSound.h"
#include "sound/Wave.h"

namespace {

SDL_AudioSpec DeviceLike() {
    SDL_AudioSpec spec{};
    spec.freq = 48000;
    spec.format = AUDIO_F32SYS;
    spec.channels = 2;
    return spec;
}

void CheckImage(const std::uint8_t* image, std::size_t available) {
    const auto info = ParseWave(image, available);
    if (!info) return;
    if (info->ImageSize > available || info->DataOffset + info->DataSize > info->ImageSize)
        std::abort();
    std::vector<std::uint8_t> out;
    DecodeWaveForDevice(image, *info, DeviceLike(), out);
}

// Decodes what the player hands over, as the SDL output would, without a device.
class DecodingOutput final : public IAudioOutput {
public:
    SoundId Start(const std::uint8_t* image, const WaveInfo& info) override {
        std::vector<std::uint8_t> out;
        return DecodeWaveForDevice(image, info, DeviceLike(), out) ? 1 : 0;
    }
    bool IsPlaying() override { return false; }
    void WaitFinished(SoundId) override {}
    void Stop() override {}
};

// The collection lives in an anonymous memory file: nothing is left on disk.
int CollectionFile() {
    static const int fd = memfd_create("cl_sound_fuzz", 0);
    return fd;
}

std::string CollectionPath() { return "/proc/self/fd/" + std::to_string(CollectionFile()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckImage(data, size);
    const SoundIndex index = ReadSoundIndex(data, size);
    for (std::int64_t offset : index)
        if (offset >= 0 && static_cast<std::uint64_t>(offset) < size)
            CheckImage(data + offset, size - static_cast<std::size_t>(offset));

    if (ftruncate(CollectionFile(), 0) != 0 ||
        (size > 0 && pwrite(CollectionFile(), data, size, 0) != static_cast<ssize_t>(size)))
        std::abort();
    TSoundSys sound(std::make_unique<DecodingOutput>());
    if (!sound.LoadCollection(CollectionPath(), nullptr)) std::abort();
    for (std::int16_t n = -1; n <= kSoundSlots; ++n) sound.Play(n, PlayMode::PlayAsync);
    if (sound.SoundCount() != CountFilledSlots(index)) std::abort();
    return 0;
}
