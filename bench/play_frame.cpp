// A play tick plus drawing, with the sea full, on SDL's software renderer at 800 x 480. One
// iteration is the two engine frames of a tick, each drawn; per_frame halves it. "general" draws
// with the renderer's fast paths off (every picture blended, every frame cleared, every copy
// through SDL's general copy), the way it first drew, in the same run.
//
//   build/bench/bench_play_frame
#include "bench/play_bench_setup.hpp"
#include <benchmark/benchmark.h>

namespace {

void BM_PlayFrame(benchmark::State& state, bool fastPaths) {
    playbench::FullSea sea(/*software=*/true);
    if (!sea.ok()) {
        state.SkipWithError("the play layer could not be built");
        return;
    }
    if (auto* r = sea.softwareRenderer())
        r->setFastPaths(fastPaths);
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
BENCHMARK_CAPTURE(BM_PlayFrame, fast, true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_PlayFrame, general, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
