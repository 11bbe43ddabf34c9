// Whole self-play games through the game's own sequencer and workers, run
// inline as the self-play tool runs them: the rounds per second, with the
// invariant checks after every turn and round, and without them.
#include <benchmark/benchmark.h>

#include "headless/HeadlessGame.h"

namespace {

void SelfPlayBench(benchmark::State& state) {
    HeadlessGameOptions options;
    options.Seed = 7;
    options.Checks = state.range(0) != 0;
    HeadlessGame play(options);
    for (auto _ : state) play.PlayGame();
    const HeadlessGameTotals& totals = play.Totals();
    state.counters["rounds/s"] =
        benchmark::Counter(static_cast<double>(totals.Rounds), benchmark::Counter::kIsRate);
    state.counters["rounds/game"] =
        static_cast<double>(totals.Rounds) / static_cast<double>(totals.Games);
}
BENCHMARK(SelfPlayBench)->ArgName("checks")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
