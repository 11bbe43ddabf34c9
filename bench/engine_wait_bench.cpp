// How quickly a stop ends a worker's wait, and what a waiting worker costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "headless/HeadlessMainThread.h"
#include "headless/HeadlessTable.h"
#include "engine/PhaseWorker.h"

namespace {


// One long player wait; records when it returned and its own CPU time.
class WaitingWorker final : public PhaseWorker {
public:
    using PhaseWorker::PhaseWorker;
    // Written on the worker's thread and read on the benchmark's, hence atomic. It uses the same
    // steady clock as the moment of the stop, so the two can be subtracted.
    std::atomic<long long> returnedAtNs{0};
    std::atomic<long long> cpuNs{0};

protected:
    void Execute() override {
        WaitPlayer();
        returnedAtNs = std::chrono::steady_clock::now().time_since_epoch().count();
        timespec ts{};
        // This clock belongs to the calling thread, so it has to be read here, inside the worker.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        cpuNs = ts.tv_sec * 1000000000LL + ts.tv_nsec;
    }
};

// The order of members matters: the table is built from game, settings and sound, so they come
// before it and are destroyed after it.
struct Frame {
    TGameState game;
    TSettings settings;
    HeadlessMainThread main{HeadlessMainThread::Mode::Queued};
    SilentSound sound;
    HeadlessTable table{game, settings, sound};
};

void BM_StopLatency(benchmark::State& state) {
    std::vector<double> latenciesUs;
    for (auto _ : state) {
        Frame f;
        f.settings.PlayerDelay = 15;
        WaitingWorker worker({f.game, f.settings, f.main, f.table, f.sound, Pacing{1.0}});
        bool ended = false;
        worker.Start([&] { ended = true; });
        // Gives the new thread time to reach its wait; otherwise the figure would include starting
        // the thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto raised = std::chrono::steady_clock::now().time_since_epoch().count();
        // The flag is raised before the notification, so that the woken worker finds it set.
        f.game.StopRequested = true;
        worker.NotifyStop();
        f.main.ProcessUntil([&] { return ended; }, std::chrono::seconds(10));
        latenciesUs.push_back(static_cast<double>(worker.returnedAtNs - raised) / 1000.0);
    }
    std::sort(latenciesUs.begin(), latenciesUs.end());
    // With 1000 sorted samples this is index 500, the upper of the two middle values.
    state.counters["median_us"] = latenciesUs[latenciesUs.size() / 2];
    state.counters["worst_us"] = latenciesUs.back();
}
// The time column also covers the setup and the 2 ms sleep; the latency itself is in the counters.
BENCHMARK(BM_StopLatency)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_CpuWhileWaiting10s(benchmark::State& state) {
    for (auto _ : state) {
        Frame f;
        f.settings.PlayerDelay = 1;
        // 150 ms scaled to 10 s.
        WaitingWorker worker({f.game, f.settings, f.main, f.table, f.sound, Pacing{10000.0 / 150.0}});
        bool ended = false;
        worker.Start([&] { ended = true; });
        // The limit of 30 s leaves ample room beyond the 10 s wait.
        f.main.ProcessUntil([&] { return ended; }, std::chrono::seconds(30));
        state.counters["worker_cpu_us"] = static_cast<double>(worker.cpuNs) / 1000.0;
    }
}
BENCHMARK(BM_CpuWhileWaiting10s)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
