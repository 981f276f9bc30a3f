// Solver time per stage: every proof must be quick to make again whenever
// a stage changes.
#include <benchmark/benchmark.h>

#include "../tools/zerla-solve/solver.cpp"

namespace {

void BM_SolveStage(benchmark::State& state)
{
    solver_init();
    SolveOptions o;
    int frames = 0;
    for (auto _ : state) {
        SolveResult r = solve_stage(static_cast<int>(state.range(0)), o);
        frames = r.frames;
        benchmark::DoNotOptimize(r.cleared);
        if (!r.cleared)
            state.SkipWithError("stage not cleared");
    }
    state.counters["run_frames"] = frames;
}

BENCHMARK(BM_SolveStage)->DenseRange(1, 19)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
