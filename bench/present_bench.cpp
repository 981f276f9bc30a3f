// Showing a picture in a window: our scaler against a memcpy of the scaled
// picture, at the factors a window (3) and full screens (2, 4, 5) give.
// Goal: about one memcpy of what it writes.
//
// As in the game, the target is not in this processor's cache: the window
// system or the graphics driver read the last one. Both sides write into
// one of a ring of targets larger than the last-level cache.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "bench_support.h"
#include "platform/platform.h"
#include "platform/sdl2/scale_picture.h"

namespace {

constexpr size_t RingBytes = 96u << 20;

struct TargetRing {
    std::vector<std::vector<uint8_t>> targets;
    size_t next = 0;

    explicit TargetRing(size_t bytes)
    {
        for (size_t total = 0; total < RingBytes; total += bytes)
            targets.emplace_back(bytes, 0);
    }
    uint8_t* take()
    {
        next = (next + 1) % targets.size();
        return targets[next].data();
    }
};

double memcpy_seconds(size_t bytes)
{
    static std::map<size_t, double> known;
    auto found = known.find(bytes);
    if (found != known.end())
        return found->second;
    std::vector<uint8_t> source(bytes, 1);
    TargetRing ring(bytes);
    double best = best_batch_seconds(40, [&] {
        uint8_t* target = ring.take();
        memcpy(target, source.data(), bytes);
        benchmark::DoNotOptimize(target);
    });
    known[bytes] = best;
    return best;
}

void scale_bench(benchmark::State& state, bool packed)
{
    const int factor = static_cast<int>(state.range(0));
    const auto format = static_cast<ScaledFormat>(state.range(1));
    std::vector<uint16_t> picture(PictureWidth * PictureHeight);
    std::mt19937 rng(7);
    for (uint16_t& p : picture)
        p = static_cast<uint16_t>(rng());
    const int pitch = PictureWidth * factor * (format == ScaledFormat::Rgb565 ? 2 : 4);
    const size_t bytes = static_cast<size_t>(pitch) * PictureHeight * factor;
    TargetRing ring(bytes);
    auto scale = packed ? scale_picture : scale_picture_plain;
    double best = best_batch_seconds(state, [&] {
        uint8_t* target = ring.take();
        scale(picture.data(), PictureWidth * 2, factor, target, pitch, format);
        benchmark::DoNotOptimize(target);
    });
    state.counters["memcpy_scaled"] = best / memcpy_seconds(bytes);
    state.counters["us"] = best * 1e6;
}

void BM_ScalePicture(benchmark::State& state) { scale_bench(state, true); }
BENCHMARK(BM_ScalePicture)
    ->ArgNames({"factor", "format"})
    ->ArgsProduct({{2, 3, 4, 5}, {static_cast<int>(ScaledFormat::Xrgb8888)}})
    ->Args({3, static_cast<int>(ScaledFormat::Rgb565)});

// The one-pixel-at-a-time form, for scale.
void BM_ScalePicturePlain(benchmark::State& state) { scale_bench(state, false); }
BENCHMARK(BM_ScalePicturePlain)->ArgNames({"factor", "format"})->Args({3, static_cast<int>(ScaledFormat::Xrgb8888)});

}  // namespace
