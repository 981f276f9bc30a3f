// zerla-sid-threads SID_FILE [SECONDS]: the SID player's two threads as the
// game runs them, for ThreadSanitizer (make test-tsan): the timer thread
// ticks the play routine every 20 ms while the main thread mixes the
// emulated chip at 85 frames a second and changes the sub-tune (its init
// routine) every few frames, then the same with the register recorder and
// finally a stop and restart of the player.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/sid_player.h"
#include "audio/sound.h"
#include "frontend/settings.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

int run(SidTarget target, int frames)
{
    sid_port_choose(target);
    sid_player_use_timer(true);
    start_sid_player();
    if (!sid_player_timer_running()) {
        fprintf(stderr, "zerla-sid-threads: the timer did not start\n");
        return 1;
    }
    for (int frame = 0; frame < frames; frame++) {
        if (frame % 17 == 0)
            select_subtune(1 + (frame / 17) % 7);
        sound_poll();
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
    // The recorder saw the play routine's writes: the timer really ticked.
    return target == SidTarget::Recorder && writes < 1000 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: zerla-sid-threads SID_FILE [SECONDS]\n");
        return 2;
    }
    const int frames = 85 * (argc == 3 ? atoi(argv[2]) : 5);

    HeadlessConfig config;
    config.pace_85hz = true;
    config.keep_audio = false;
    headless_configure(config);
    if (!platform_open_window(false))
        return 1;
    sound_startup();
    sound_set_option(SoundOptionBufferLength, 200);
    sound_set_option(SoundOptionMixRate, 22050);
    sound_init();
    sound_open_channels(32);

    settings.hardsid_output = true;
    snprintf(settings.sid_file_path, sizeof settings.sid_file_path, "%s", argv[1]);
    int failed = run(SidTarget::Emulated, frames);
    failed |= run(SidTarget::Recorder, frames / 2);
    failed |= run(SidTarget::Emulated, frames / 2);
    sound_close();
    platform_close_window();
    return failed;
}
