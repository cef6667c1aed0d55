// One play tick with the sea full: the play layer's steps, every enemy's behaviour tick, the
// actions they run and the frame's clean-up, with drawing off. A tick is two engine frames.
//
//   build/bench/bench_play_tick
#include "bench/play_bench_setup.hpp"
#include <benchmark/benchmark.h>

namespace {

void BM_PlayTick(benchmark::State& state) {
    playbench::FullSea sea(/*software=*/false);
    if (!sea.ok()) {
        state.SkipWithError("the play layer could not be built");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        sea.topUp();
        state.ResumeTiming();
        sea.tick();
    }
    state.counters["enemies"] = sea.enemies();
    state.counters["pauses"] = sea.pauses();
}
BENCHMARK(BM_PlayTick)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
