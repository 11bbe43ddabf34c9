// How long the stakes and the deal of one round take at the default pacing
// (player 600 ms, fixed 200 ms): 2 x 600 + 4 x (600 + 5 x 200) ms of stakes,
// then 2 x 600 ms after the deal.
#include <benchmark/benchmark.h>

#include "engine/BeginPlay_Thread_CL.h"
#include "engine/Distrib_CL.h"
#include "headless/HeadlessMainThread.h"
#include "headless/HeadlessTable.h"

namespace {

// The shuffle alone: 622 passes of two draws, once per round.
void BM_ShuffleDeck(benchmark::State& state) {
    std::array<CardNo, kCardCount> deck{};
    std::uint32_t seed = 1;
    for (auto _ : state) {
        ShuffleDeck(deck, seed++);
        benchmark::DoNotOptimize(deck);
    }
}
BENCHMARK(BM_ShuffleDeck);

void BM_RoundSetupAtDefaultPace(benchmark::State& state) {
    for (auto _ : state) {
        TGameState game;
        TSettings settings;
        HeadlessMainThread main(HeadlessMainThread::Mode::Inline);
        SilentSound sound;
        HeadlessTable table(game, settings, sound);
        ResetSeatPoints(game, settings);
        game.SetupPending = true;
        TBeginThread worker({game, settings, main, table, sound, Pacing{1.0}}, [] { return 1u; });
        worker.RunHere();
    }
    state.counters["expected_ms"] = 2 * 600 + 4 * (600 + 5 * 200) + 2 * 600;
}
BENCHMARK(BM_RoundSetupAtDefaultPace)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
