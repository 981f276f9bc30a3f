// The cost of presenting one frame on the headless backend and of one
// read_input.
#include <benchmark/benchmark.h>

#include "platform/headless/headless.h"
#include "base/display.h"
#include "base/input.h"

static void BM_PresentFrameHeadless(benchmark::State& state)
{
    headless_configure(HeadlessConfig{});
    create_window_and_display();
    for (auto _ : state) {
        copy_frame_to_display();
        platform_flip();
    }
}
BENCHMARK(BM_PresentFrameHeadless);

static void BM_ReadInput(benchmark::State& state)
{
    for (auto _ : state) {
        read_input();
        benchmark::DoNotOptimize(input.keys[0]);
    }
}
BENCHMARK(BM_ReadInput);
