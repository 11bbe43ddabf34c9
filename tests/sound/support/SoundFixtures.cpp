/*
 * Builds sound bytes, temporary files and audio outputs for the sound tests. Tones are synthesised
 * in memory, wrapped as WAVE images and, for a collection, packed slot by slot. The fake output
 * starts and ends its sounds by a flag alone, while the spy passes calls on to another output;
 * both lock a mutex around their records, so a test can read them while another thread plays.
 */
#include "sound/support/SoundFixtures.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "sound/Wave.h"

std::vector<std::uint8_t> ToneWave(int milliseconds, double frequency, std::uint32_t rate) {
    // Widening to 64 bits keeps milliseconds times rate from overflowing; the division drops a
    // partial sample, so 2 ms at 22050 Hz gives 44.
    const auto n = static_cast<std::size_t>(std::int64_t(milliseconds) * rate / 1000);
    std::vector<std::int16_t> samples(n);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(6.283185307 * frequency * i / rate));
    return MakeWavePcm16Mono(samples, rate);
}

std::vector<std::uint8_t> ToneCollection(int filled, int milliseconds) {
    std::array<std::vector<std::uint8_t>, kSoundSlots> sounds;
    // Slot n sounds at 300 + 50n Hz, all for the same time; slots from `filled` on stay empty.
    // `filled` must not exceed kSoundSlots, as the index is unchecked.
    for (int n = 0; n < filled; ++n)
        sounds[static_cast<std::size_t>(n)] = ToneWave(milliseconds, 300.0 + 50 * n);
    return BuildSoundCollection(sounds);
}

TempFolder::TempFolder() {
    // mkdtemp replaces the X's in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "cl_sound_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name,
                              const std::vector<std::uint8_t>& bytes) const {
    const auto file = (path_ / name).string();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file;
}

GuardedBytes::GuardedBytes(const std::vector<std::uint8_t>& bytes) : size_(bytes.size()) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounded up to whole pages: with 4096-byte pages, 100 bytes take one page plus the guard and
    // start at offset 3996. Empty input takes no data page, and data_ then points at the guard
    // itself.
    const std::size_t dataPages = (bytes.size() + page - 1) / page;
    mapSize_ = (dataPages + 1) * page;
    void* map = mmap(nullptr, mapSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::runtime_error("mmap failed");
    map_ = static_cast<std::uint8_t*>(map);
    std::uint8_t* guard = map_ + dataPages * page;
    mprotect(guard, page, PROT_NONE);
    std::uint8_t* start = guard - bytes.size();
    if (!bytes.empty()) std::memcpy(start, bytes.data(), bytes.size());
    data_ = start;
}

GuardedBytes::~GuardedBytes() { munmap(map_, mapSize_); }

IAudioOutput::SoundId FakeOutput::Start(const std::uint8_t* image, const WaveInfo& info) {
    std::lock_guard lock(mutex_);
    started_.push_back({std::vector<std::uint8_t>(image, image + info.ImageSize), info});
    playing_ = true;
    // Ids count from 1 in order of starting.
    return started_.size();
}

bool FakeOutput::IsPlaying() {
    std::lock_guard lock(mutex_);
    return playing_;
}

void FakeOutput::WaitFinished(SoundId) {
    std::lock_guard lock(mutex_);
    ++waits_;
    playing_ = false;
}

void FakeOutput::Stop() {
    std::lock_guard lock(mutex_);
    ++stops_;
    playing_ = false;
}

void FakeOutput::SetPlaying(bool playing) {
    std::lock_guard lock(mutex_);
    playing_ = playing;
}

std::vector<FakeOutput::Started> FakeOutput::StartedSounds() {
    std::lock_guard lock(mutex_);
    return started_;
}

int FakeOutput::Waits() {
    std::lock_guard lock(mutex_);
    return waits_;
}

int FakeOutput::Stops() {
    std::lock_guard lock(mutex_);
    return stops_;
}

IAudioOutput::SoundId SpyOutput::Start(const std::uint8_t* image, const WaveInfo& info) {
    // Called before locking, so the spy's mutex is not held while the inner output works.
    const SoundId id = inner_.Start(image, info);
    std::lock_guard lock(mutex_);
    ids_.push_back(id);
    return id;
}

std::vector<IAudioOutput::SoundId> SpyOutput::Ids() {
    std::lock_guard lock(mutex_);
    return ids_;
}

std::string GameSoundFile() { return CL_GAME_SOUND_FILE; }
