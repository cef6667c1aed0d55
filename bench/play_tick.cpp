// One play tick with the sea full: the play layer's steps, every enemy's behaviour tick, the
// actions they run and the frame's clean-up, with drawing off. A tick is two engine frames.
// The sea holds 65 fish (the game's cap), 130 or 260; "all_pairs" runs the fish-against-fish
// check over every pair (the way it was first written) instead of through the grid, in the
// same run. Goal: the tick at 260 fish at most 4.5 x the tick at 65.
//
//   taskset -c 3 build/bench/bench_play_tick
#include "bench/play_bench_setup.hpp"
#include <benchmark/benchmark.h>

namespace {

void BM_PlayTick(benchmark::State& state, bool allPairs) {
    playbench::FullSea sea(/*software=*/false, int(state.range(0)));
    if (!sea.ok()) {
        state.SkipWithError("the play layer could not be built");
        return;
    }
    sea.layer()->enemyCheckAllPairs = allPairs;
    for (auto _ : state) {
        state.PauseTiming();
        sea.topUp();
        state.ResumeTiming();
        sea.tick();
    }
    state.counters["enemies"] = sea.enemies();
    state.counters["pauses"] = sea.pauses();
}
BENCHMARK_CAPTURE(BM_PlayTick, grid, false)
    ->Arg(65)
    ->Arg(130)
    ->Arg(260)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_PlayTick, all_pairs, true)
    ->Arg(65)
    ->Arg(130)
    ->Arg(260)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
