// A play tick plus drawing, with the sea full, on SDL's software renderer at 800 x 480. One
// iteration is the two engine frames of a tick, each drawn; per_frame halves it.
//
//   build/bench/bench_play_frame
#include "bench/play_bench_setup.hpp"
#include <benchmark/benchmark.h>

namespace {

void BM_PlayFrame(benchmark::State& state) {
    playbench::FullSea sea(/*software=*/true);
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
    state.counters["per_frame"] = benchmark::Counter(
        double(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayFrame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
