// How soon an effect is heard, on the real SDL2 sound device (SDL's dummy
// device where there is none): from play_sample on the game's thread to
// the device's pull that mixes it, plus the one device buffer that plays
// before that pull's sound. Goal: within 15 ms at 44.1 kHz.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "audio/sound.h"
#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

bool open_kit()
{
    sound_startup();
    sound_set_option(SoundOptionMixQuality, 0);
    sound_set_option(SoundOptionOutputMode, 10);
    sound_set_option(SoundOptionBufferLength, 200);
    sound_set_option(SoundOptionMixRate, 44100);
    sound_init();
    return sound_device_open();
}

}  // namespace

static void BM_EffectLatency(benchmark::State& state)
{
    if (!open_kit()) {
        // No sound device on this machine: SDL's dummy one pulls at the
        // same pace.
        sound_close();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!open_kit()) {
            state.SkipWithError("no sound device, not even SDL's dummy one");
            return;
        }
    }
    sound_open_channels(32);
    // One sample point: the channel is free again as soon as a pull has
    // mixed it.
    const char* path = "/tmp/zerla-latency-blip.raw";
    if (FILE* f = fopen(path, "wb")) {
        fputc(0xFF, f);
        fclose(f);
    }
    uint32_t blip = load_raw_sample(path, 1, 0);
    remove(path);
    if (!blip) {
        state.SkipWithError("cannot make the sample");
        sound_close();
        return;
    }
    const int rate = sound_output_rate();
    const int buffer_frames = platform_audio_period_frames();
    const double buffer_ms = 1000.0 * buffer_frames / rate;
    std::mt19937 rng(3);
    std::vector<double> to_mix_ms;
    for (auto _ : state) {
        // Frames fall anywhere in the device's cycle.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 12000));
        Clock::time_point start = Clock::now();
        play_sample(blip, 29, 255, rate, 64, 0);
        while (sound_channel_busy(29) && Clock::now() - start < std::chrono::seconds(1))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds + buffer_ms / 1000);
        to_mix_ms.push_back(seconds * 1000);
    }
    sound_close();
    std::sort(to_mix_ms.begin(), to_mix_ms.end());
    double mean = 0;
    for (double ms : to_mix_ms)
        mean += ms / static_cast<double>(to_mix_ms.size());
    state.SetLabel(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    state.counters["buffer_frames"] = buffer_frames;
    state.counters["buffer_ms"] = buffer_ms;
    state.counters["heard_ms_mean"] = mean + buffer_ms;
    state.counters["heard_ms_p95"] = to_mix_ms[to_mix_ms.size() * 95 / 100] + buffer_ms;
    state.counters["heard_ms_max"] = to_mix_ms.back() + buffer_ms;
}
BENCHMARK(BM_EffectLatency)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
