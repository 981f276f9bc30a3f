// zerla-sidplay: plays a PSID tune through the game's own SID player (its
// 6510 interpreter, 20 ms ticks and the emulated chip) into a WAV file, or
// prints the register writes the tune makes. Faster than real time.
//
//   zerla-sidplay TUNE.sid [--subtune N] [--seconds S] [--wav OUT] [--writes]
//
// The player starts as the game's does, with sub-tune 4; --subtune then
// selects another one. --writes prints one line per write, "TICK REG=VAL"
// (hexadecimal register and value; tick 0 is the init calls).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/cpu6510.h"
#include "audio/sid_emu.h"
#include "audio/sid_player.h"
#include "audio/sound.h"
#include "base/settings.h"
#include "platform/headless/headless.h"

namespace {

void usage()
{
    fprintf(stderr,
            "usage: zerla-sidplay TUNE.sid [--subtune N] [--seconds S] [--wav OUT] [--writes]\n"
            "  --subtune N   sub-tune to select after the game's start-up choice (4)\n"
            "  --seconds S   how long to play (default 30)\n"
            "  --wav OUT     write the emulated chip's sound, 44100 Hz 16-bit stereo\n"
            "  --writes      print the register writes, one \"TICK REG=VAL\" per line\n");
}

bool number_arg(const char* text, double most, double* out)
{
    char* end = nullptr;
    double v = strtod(text, &end);
    if (end == text || *end != 0 || v < 0 || v > most)
        return false;
    *out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* tune_path = nullptr;
    const char* wav_path = nullptr;
    bool print_writes = false;
    int subtune = -1;
    double seconds = 30;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        double v = 0;
        if (a == "--subtune" && i + 1 < argc && number_arg(argv[i + 1], 255, &v)) {
            subtune = static_cast<int>(v);
            i++;
        } else if (a == "--seconds" && i + 1 < argc && number_arg(argv[i + 1], 3600, &v)) {
            seconds = v;
            i++;
        } else if (a == "--wav" && i + 1 < argc) {
            wav_path = argv[++i];
        } else if (a == "--writes") {
            print_writes = true;
        } else if (a.size() > 0 && a[0] != '-' && !tune_path) {
            tune_path = argv[i];
        } else {
            usage();
            return 2;
        }
    }
    if (!tune_path || (!wav_path && !print_writes) || strlen(tune_path) > SidPathMax) {
        usage();
        return 2;
    }
    SidTune probe;
    if (!load_sid_tune(tune_path, &probe)) {
        fprintf(stderr, "zerla-sidplay: cannot read a PSID tune from %s\n", tune_path);
        return 1;
    }

    settings.hardsid_output = true;
    snprintf(settings.sid_file_path, sizeof settings.sid_file_path, "%s", tune_path);
    sid_player_use_timer(false);

    HeadlessConfig config;
    config.keep_audio = false;
    if (wav_path)
        config.wav_path = wav_path;
    headless_configure(config);
    constexpr int Rate = 44100;
    if (wav_path) {
        sound_startup();
        sound_set_option(SoundOptionMixRate, Rate);
        sound_init();
        sound_open_channels(32);
        sid_port_choose(SidTarget::Emulated);
        sid_emu_use_manual_clock(true);
    } else {
        sid_port_choose(SidTarget::Recorder);
    }
    sid_port_keep_writes(print_writes);

    start_sid_player();
    if (wav_path && sid_port_target() != SidTarget::Emulated) {
        fprintf(stderr, "zerla-sidplay: the emulated SID is not available\n");
        return 1;
    }
    if (subtune >= 0)
        select_subtune(subtune);

    // Printed and forgotten tick by tick: a long run keeps no list.
    auto print_new_writes = [](long tick) {
        for (const SidRegisterWrite& w : sid_recorded_writes())
            printf("%ld %02X=%02X\n", tick, w.reg, w.value);
        sid_clear_recorded_writes();
    };
    if (print_writes)
        print_new_writes(0);

    long ticks = static_cast<long>(seconds * 50 + 0.5);
    uint64_t cycles_done = 0;
    uint64_t frames_done = 0;
    for (long t = 1; t <= ticks && !sid_player_halted(); t++) {
        sid_player_tick();
        if (print_writes)
            print_new_writes(t);
        if (wav_path) {
            uint64_t cycles = static_cast<uint64_t>(t) * PalClockHz / 50;
            sid_emu_advance_manual_clock(static_cast<uint32_t>(cycles - cycles_done));
            cycles_done = cycles;
            uint64_t frames = static_cast<uint64_t>(t) * Rate / 50;
            headless_audio_pull(static_cast<int>(frames - frames_done));
            frames_done = frames;
        }
    }
    bool halted = sid_player_halted();
    stop_sid_player();
    if (print_writes)
        print_new_writes(ticks + 1);
    sound_close();
    return halted ? 1 : 0;
}
