// game_main.cpp: start-up in its fixed order, the outer loop, and the
// shut-down that a quit, a close request and a fatal error all end in.
#include "shell/game_main.h"

#include <string>

#include "audio/sid_player.h"
#include "audio/sound.h"
#include "base/display.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/input.h"
#include "base/preferences.h"
#include "base/settings.h"
#include "base/volume.h"
#include "base/window_events.h"
#include "frontend/highscore.h"
#include "platform/platform.h"
#include "resources/archive.h"
#include "resources/world_graphics.h"
#include "shell/main_flow.h"
#include "stage/stage_data.h"

namespace {

void start_sound_kit()
{
    sound_startup();
    sound_set_option(SoundOptionWindow, 0);
    sound_set_option(SoundOptionMixQuality, 0);
    sound_set_option(SoundOptionOutputMode, 10);
    sound_set_option(SoundOptionBufferLength, 200);
    sound_set_option(SoundOptionMixRate, settings.mixing_rate);
    sound_init();
    sound_open_channels(32);
}

// Everything start-up took, let go in the order of a quit from the title:
// the sound kit, the keyboard, the SID player, then the display. Each step
// is safe when its part was never started. A name being typed is saved
// first, so that closing the window keeps it.
void shut_down()
{
    save_unfinished_name_entry();
    save_volume_if_changed();
    sound_close();
    release_keyboard();
    stop_sid_player();
    release_display_surfaces();
}

int start_and_run(const char* command_line)
{
    std::string looked_in;
    locate_game_folders(&looked_in);
    if (!open_archive("data.lzs")) {
        std::string text = "Unable to open data.lzs\r\nInstallation seems to be corrupt - please reinstall";
        if (game_folders.installed)
            text += "\r\nLooked in: " + looked_in;
        end_program(RefusedStartStatus, "Zerla Realms - Fatal error", text.c_str());
    }
    if (command_line && *command_line)
        read_external_stage(command_line);
    read_settings();
    read_high_scores();
    {
        Preferences prefs;
        read_preferences(PreferencesFileName, &prefs);
        set_volume(prefs);
    }
    // The backend has said why on standard error; no window is a failure.
    if (!create_window_and_display())
        return 1;
    make_named_colours();
    load_world_graphics(game.world);
    load_fixed_images();
    init_input();
    start_sound_kit();
    load_effect_samples();
    start_sid_player();

    for (;;) {
        if (platform_peek_event()) {
            PlatformEvent event;
            platform_poll_event(&event);
            take_window_event(event);
            if (quit_requested())
                return quit_exit_code();
        } else if (quit_requested()) {
            return quit_exit_code();
        } else if (app_active) {
            main_flow();
            destroy_window();
        } else {
            PlatformEvent event;
            platform_wait_event(&event);
            take_window_event(event);
        }
    }
}

}  // namespace

int game_main(const char* command_line)
{
    reset_window_events();
    platform_catch_close_signals();
    end_by_unwinding(true);
    int code = 0;
    try {
        code = start_and_run(command_line);
        shut_down();
    } catch (const ProgramEnd& end) {
        shut_down();
        show_end_message();
        code = end.exit_code;
    }
    end_by_unwinding(false);
    return code;
}
