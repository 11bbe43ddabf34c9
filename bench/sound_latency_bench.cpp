// The sound player's timing under SDL (the dummy driver unless SDL_AUDIODRIVER says otherwise):
// how long PlayWait takes against each sound's length, how soon PlayAsync's first samples are
// taken by the device, and how often SDL's threads wake while the player is idle.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "sound/SdlAudioOutput.h"
#include "sound/UnitSound.h"
#include "sound/Wave.h"

namespace {

using Clock = std::chrono::steady_clock;

// The collection in the working directory, else the one the build put beside the program.
std::string GameSoundFile() {
    if (std::filesystem::exists(kSoundCollectionFileName)) return kSoundCollectionFileName;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return (exe.parent_path().parent_path() / "game" / kSoundCollectionFileName).string();
}

struct GameSounds {
    std::vector<std::uint8_t> Bytes;
    SoundIndex Index;
    GameSounds() {
        std::ifstream in(GameSoundFile(), std::ios::binary);
        Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        Index = ReadSoundIndex(Bytes.data(), Bytes.size());
    }
    std::optional<WaveInfo> Info(int n) const {
        const auto offset = Index[std::size_t(n)];
        if (offset < 0 || std::size_t(offset) >= Bytes.size()) return std::nullopt;
        return ParseWave(Bytes.data() + offset, Bytes.size() - std::size_t(offset));
    }
    const std::uint8_t* Image(int n) const { return Bytes.data() + Index[std::size_t(n)]; }
};

const GameSounds& Sounds() {
    static const GameSounds sounds;
    return sounds;
}

// PlayWait through TSoundSys: wall time against the WAVE's own length.
void BM_PlayWaitOverrun(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    const auto info = Sounds().Info(number);
    if (!info) {
        state.SkipWithError("no game sound collection");
        return;
    }
    TSoundSys sound;
    sound.LoadCollection(GameSoundFile(), nullptr);
    sound.Play(static_cast<std::int16_t>(number), PlayMode::PlayAsync);  // opens the device
    sound.Stop();
    double overrun = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        sound.Play(static_cast<std::int16_t>(number), PlayMode::PlayWait);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        overrun += took - info->Seconds();
        state.SetIterationTime(took);
    }
    state.counters["length_ms"] = info->Seconds() * 1000;
    state.counters["overrun_ms"] = overrun * 1000 / double(state.iterations());
}
BENCHMARK(BM_PlayWaitOverrun)
    ->DenseRange(0, 10)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// From Start to the first samples leaving the queue for the device.
void BM_FirstSamplesLatency(benchmark::State& state) {
    const auto info = Sounds().Info(0);
    if (!info) {
        state.SkipWithError("no game sound collection");
        return;
    }
    SdlAudioOutput output;
    output.Open();
    for (auto _ : state) {
        output.Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // paused and idle first
        const auto start = Clock::now();
        output.Start(Sounds().Image(0), *info);
        const std::uint32_t queued = output.QueuedBytes();
        while (output.QueuedBytes() >= queued) std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    output.Stop();
    const SDL_AudioSpec spec = output.DeviceSpec();
    state.counters["device_hz"] = spec.freq;
    state.counters["device_frames"] = spec.samples;
    state.SetLabel(output.DriverName());
}
BENCHMARK(BM_FirstSamplesLatency)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// Start alone: decode, convert and queue one sound (sound 0, asked for after every turn).
void BM_StartCost(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    const auto info = Sounds().Info(number);
    if (!info) {
        state.SkipWithError("no game sound collection");
        return;
    }
    SdlAudioOutput output;
    output.Open();
    for (auto _ : state) benchmark::DoNotOptimize(output.Start(Sounds().Image(number), *info));
    output.Stop();
}
BENCHMARK(BM_StartCost)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

long ContextSwitchesOfProcess() {
    long total = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream status(std::string("/proc/self/task/") + entry->d_name + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
    }
    closedir(tasks);
    return total;
}

// Thread wake-ups per second of the whole process once a sound has ended: with the device
// kept open and paused (range 0), or closed after 50 ms of silence (range 1, what the player
// does after a few seconds).
void BM_IdleWakeupsPerSecond(benchmark::State& state) {
    const bool closes = state.range(0) == 1;
    SdlAudioOutput output(closes ? std::chrono::milliseconds(50) : std::chrono::hours(1));
    const auto info = Sounds().Info(0);
    if (!info || !output.Open()) {
        state.SkipWithError("no sound or no device");
        return;
    }
    output.WaitFinished(output.Start(Sounds().Image(0), *info));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    double perSecond = 0;
    for (auto _ : state) {
        const long before = ContextSwitchesOfProcess();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        perSecond = double(ContextSwitchesOfProcess() - before - 1);  // minus our own sleep
    }
    state.counters["wakeups_per_s"] = perSecond;
    state.SetLabel(std::string(output.DeviceOpen() ? "device open, paused" : "device closed") +
                   ", " + output.DriverName());
}
BENCHMARK(BM_IdleWakeupsPerSecond)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Reopening a device closed for idleness: the first sound after a quiet spell pays this.
void BM_ReopenAfterIdle(benchmark::State& state) {
    const auto info = Sounds().Info(0);
    SdlAudioOutput output(std::chrono::milliseconds(1));
    if (!info || !output.Open()) {
        state.SkipWithError("no sound or no device");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        output.Stop();
        while (output.DeviceOpen()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.ResumeTiming();
        benchmark::DoNotOptimize(output.Start(Sounds().Image(0), *info));
    }
    output.Stop();
}
BENCHMARK(BM_ReopenAfterIdle)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
