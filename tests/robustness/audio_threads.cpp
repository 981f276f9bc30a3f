// zerla-audio-threads SID_FILE XM_FILE [SECONDS]: the sound's threads as
// the game runs them, for ThreadSanitizer (make test-tsan). The pretend
// sound device pulls the mix on a thread of its own in real time while
// the main thread, at 85 frames a second, starts and stops music, plays
// effects on the shared channels and asks where the module stands; then
// the SID player's timer thread ticks the play routine every 20 ms into
// the emulated chip, which the device's thread clocks, while the main
// thread changes the sub-tune (its init routine) every few frames; the
// same with the register recorder; a stop and restart of the player.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/sid_player.h"
#include "audio/sound.h"
#include "base/settings.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

int run_music_and_effects(const char* module_path, const char* effect_path, int frames)
{
    uint32_t effect = load_raw_sample(effect_path, 1, 0);
    if (!effect) {
        fprintf(stderr, "zerla-audio-threads: cannot read %s\n", effect_path);
        return 1;
    }
    int busy_frames = 0;
    for (int frame = 0; frame < frames; frame++) {
        if (frame % 85 == 0) {
            if (frame > 0)
                stop_music();
            start_music(module_path, "zerla-audio-threads: the module cannot be read");
        }
        if (frame % 7 == 0)
            play_sample(effect, 28 + frame % 3, 255, 8000 + frame, 64, frame % 129 - 64);
        busy_frames += sound_channel_busy(28);
        double seconds = 0;
        int order = 0;
        sound_module_position(1, &seconds, &order);
        platform_flip();
    }
    stop_music();
    printf("music and effects: %d frames, channel 28 busy in %d\n", frames, busy_frames);
    return busy_frames > 0 ? 0 : 1;
}

int run_sid(SidTarget target, int frames)
{
    sid_port_choose(target);
    sid_player_use_timer(true);
    start_sid_player();
    if (!sid_player_timer_running()) {
        fprintf(stderr, "zerla-audio-threads: the timer did not start\n");
        return 1;
    }
    for (int frame = 0; frame < frames; frame++) {
        if (frame % 17 == 0)
            select_subtune(1 + (frame / 17) % 7);
        platform_flip();
    }
    const int last = current_subtune();
    stop_sid_player();
    const size_t writes = sid_recorded_writes().size();
    printf("%s: %d frames, last sub-tune %d, halted %d", target == SidTarget::Emulated ? "emulated" : "recorder",
           frames, last, sid_player_halted() ? 1 : 0);
    if (target == SidTarget::Recorder)
        printf(", %zu register writes", writes);
    printf("\n");
    // The recorder saw the play routine's writes (a tune writes a dozen or
    // more a tick): the timer really ticked.
    return target == SidTarget::Recorder && writes < static_cast<size_t>(frames) * 4 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: zerla-audio-threads SID_FILE XM_FILE [SECONDS]\n");
        return 2;
    }
    const int frames = 85 * (argc == 4 ? atoi(argv[3]) : 5);

    HeadlessConfig config;
    config.pace_85hz = true;
    config.keep_audio = false;
    config.real_time_audio = true;
    headless_configure(config);
    if (!platform_open_window(false))
        return 1;
    sound_startup();
    sound_set_option(SoundOptionBufferLength, 200);
    sound_set_option(SoundOptionMixRate, 22050);
    sound_init();
    sound_open_channels(32);

    // The effect is the start of the module file, played as raw bytes.
    int failed = run_music_and_effects(argv[2], argv[2], frames);

    settings.hardsid_output = true;
    snprintf(settings.sid_file_path, sizeof settings.sid_file_path, "%s", argv[1]);
    failed |= run_sid(SidTarget::Emulated, frames);
    failed |= run_sid(SidTarget::Recorder, frames / 2);
    failed |= run_sid(SidTarget::Emulated, frames / 2);
    sound_close();
    platform_close_window();
    printf("gaps in the sound: %llu frames\n", static_cast<unsigned long long>(headless_audio_gap_frames()));
    return failed;
}
