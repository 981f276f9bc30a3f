// Audio costs: the 6510 interpreter's speed, one frame of mixing with music
// and three effects, and one SID tick with the emulated chip.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/cpu6510.h"
#include "audio/sid_emu.h"
#include "audio/sid_player.h"
#include "audio/sound.h"
#include "bench_support.h"
#include "base/settings.h"
#include "platform/headless/headless.h"

namespace {

// The shared third-party test inputs sit beside the repository.
std::string testdata(const char* name)
{
    std::filesystem::path here(__FILE__);
    return (here.parent_path().parent_path().parent_path() / "shared" / "testdata" / name).string();
}

void put(uint16_t at, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t b : bytes)
        cpu.ram[at++] = b;
}

}  // namespace

// A loop of the kinds of instructions a play routine is made of: indexed
// loads and stores, arithmetic, shifts, a subroutine call and branches.
static void BM_Cpu6510Instructions(benchmark::State& state)
{
    sid_port_open(SidTarget::Silent);
    cpu_power_on();
    put(0x1000, {
        0xA2, 0x00,        // LDX #0
        0xA0, 0x40,        // LDY #$40         outer:
        0xBD, 0x00, 0x20,  // LDA $2000,X      inner:
        0x18,              // CLC
        0x65, 0x10,        // ADC $10
        0x85, 0x10,        // STA $10
        0x4A,              // LSR A
        0x9D, 0x00, 0x21,  // STA $2100,X
        0x20, 0x40, 0x10,  // JSR $1040
        0xE8,              // INX
        0xD0, 0xEE,        // BNE inner
        0x88,              // DEY
        0xD0, 0xEB,        // BNE outer
        0x60,              // RTS
    });
    put(0x1040, {0xB1, 0x12, 0x91, 0x14, 0x60});  // LDA ($12),Y; STA ($14),Y; RTS
    uint64_t before = cpu_instruction_count();
    for (auto _ : state)
        cpu_call(0x1000, 0, 0, 0);
    state.SetItemsProcessed(static_cast<int64_t>(cpu_instruction_count() - before));
}
BENCHMARK(BM_Cpu6510Instructions);

// One presented frame's worth (44100 / 85 frames) of mixing: an 18-channel
// module and three effects, as the device pulls it.
static void BM_SoundPollFrameMusicAndThreeEffects(benchmark::State& state)
{
    HeadlessConfig config;
    config.keep_audio = false;
    headless_configure(config);
    sound_startup();
    sound_set_option(SoundOptionMixQuality, 0);
    sound_set_option(SoundOptionBufferLength, 200);
    sound_set_option(SoundOptionMixRate, 44100);
    sound_init();
    sound_open_channels(32);
    std::string raw = "/tmp/zerla-bench-effect.raw";
    {
        std::ofstream out(raw, std::ios::binary);
        for (int i = 0; i < 20000; i++)
            out.put(static_cast<char>(128 + (i * 7 % 100) - 50));
    }
    uint32_t sample = load_raw_sample(raw.c_str(), 1, 0);
    uint32_t module = load_module(testdata("xm/drozerix_-_crush.xm").c_str());
    if (!sample || !module) {
        state.SkipWithError("test inputs missing");
        sound_close();
        return;
    }
    play_module(module, 1);
    constexpr int FrameSamples = 44100 / 85;
    int frame = 0;
    double cpu_start = thread_cpu_seconds();
    for (auto _ : state) {
        if (frame++ % 85 == 0) {
            play_sample(sample, 28, 255, 6000, 64, 0);
            play_sample(sample, 29, 255, 12000, 64, 0);
            play_sample(sample, 30, 255, 8000, 64, 0);
        }
        headless_audio_pull(FrameSamples);
    }
    // Share of one core: processor time spent over the playing time mixed.
    double cpu = thread_cpu_seconds() - cpu_start;
    state.counters["core_percent"] = 100.0 * cpu / (static_cast<double>(state.iterations()) / 85.0);
    state.SetItemsProcessed(state.iterations() * FrameSamples);
    sound_close();
    std::filesystem::remove(raw);
}
BENCHMARK(BM_SoundPollFrameMusicAndThreeEffects)->Unit(benchmark::kMicrosecond);

namespace {

bool start_emulated_player(benchmark::State& state)
{
    HeadlessConfig config;
    config.keep_audio = false;
    headless_configure(config);
    sound_startup();
    sound_set_option(SoundOptionMixRate, 44100);
    sound_init();
    sound_open_channels(32);
    settings.hardsid_output = true;
    snprintf(settings.sid_file_path, sizeof settings.sid_file_path, "%s", testdata("sid/nepzenek.sid").c_str());
    sid_port_choose(SidTarget::Emulated);
    sid_emu_use_manual_clock(true);
    sid_player_use_timer(false);
    start_sid_player();
    if (sid_port_target() != SidTarget::Emulated || sid_tune().init_address == 0) {
        state.SkipWithError("no emulated SID or no tune");
        return false;
    }
    select_subtune(1);
    return true;
}

void stop_emulated_player()
{
    stop_sid_player();
    sid_player_use_timer(true);
    sid_port_choose(SidTarget::Automatic);
    sid_emu_use_manual_clock(false);
    sound_close();
    sid_port_open(SidTarget::Silent);
}

}  // namespace

// What the timer thread does every 20 ms: the play routine, its writes
// stamped and queued for the emulated chip.
static void BM_SidTickEmulated(benchmark::State& state)
{
    if (!start_emulated_player(state))
        return;
    int ticks = 0;
    double paused = 0;
    double cpu_start = thread_cpu_seconds();
    for (auto _ : state) {
        sid_player_tick();
        sid_emu_advance_manual_clock(PalClockHz / 50);
        // Keep the queue drained outside the timing, as the mixer would.
        if (++ticks % 50 == 0) {
            state.PauseTiming();
            double t = thread_cpu_seconds();
            headless_audio_pull(44100);
            paused += thread_cpu_seconds() - t;
            state.ResumeTiming();
        }
    }
    double cpu = thread_cpu_seconds() - cpu_start - paused;
    state.counters["percent_of_20ms"] = 100.0 * cpu / (static_cast<double>(state.iterations()) * 0.020);
    stop_emulated_player();
}
BENCHMARK(BM_SidTickEmulated)->Unit(benchmark::kMicrosecond);

// A tick together with the main thread's share of it: clocking the chip
// through the 20 ms of output (882 frames) it covers.
static void BM_SidTickWithChipOutput(benchmark::State& state)
{
    if (!start_emulated_player(state))
        return;
    double cpu_start = thread_cpu_seconds();
    for (auto _ : state) {
        sid_player_tick();
        sid_emu_advance_manual_clock(PalClockHz / 50);
        headless_audio_pull(882);
    }
    double cpu = thread_cpu_seconds() - cpu_start;
    state.counters["percent_of_20ms"] = 100.0 * cpu / (static_cast<double>(state.iterations()) * 0.020);
    stop_emulated_player();
}
BENCHMARK(BM_SidTickWithChipOutput)->Unit(benchmark::kMicrosecond);
