// shell.cpp: start-up in its fixed order, the outer loop, the main flow from
// title to stages to ending, and shutting down.
#include "shell/shell.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/sid_player.h"
#include "audio/sound.h"
#include "frontend/demo.h"
#include "frontend/highscore.h"
#include "frontend/settings.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "resources/archive.h"
#include "resources/world_graphics.h"
#include "shell/display.h"
#include "shell/fatal.h"
#include "shell/files.h"
#include "shell/input.h"
#include "shell/window_messages.h"
#include "stage/stage_data.h"

// The real screens and music calls, in MainFlowCalls member order; main_flow_calls starts as a
// copy, so scripted calls can replace it and this table can put it back.
const MainFlowCalls RealMainFlowCalls = {
    run_title_screen, play_demo,  play_stage,     enter_high_score, load_world_graphics,
    start_music,      stop_music, select_subtune, current_subtune,
};

MainFlowCalls main_flow_calls = RealMainFlowCalls;

namespace {

// With HardSID output set, the flow switches sub-tunes through select_subtune rather than stopping
// and starting music files.
bool hardsid_mode() { return settings.hardsid_output; }

void select_subtune_unless_current(int n)
{
    // Selecting only on a change leaves a sub-tune that is already playing alone; going from Water
    // to Snow, both sub-tune 1, makes no call.
    if (main_flow_calls.current_subtune() != n)
        main_flow_calls.select_subtune(n);
}

// Sub-tune on entering a world during a game; Title and Lava keep theirs.
void select_subtune_for_world(WorldTheme world)
{
    // Title is given sub-tune 4 by main_flow itself; Lava and any world not listed keep whatever
    // sub-tune is playing.
    switch (world) {
    case WorldTheme::Water:
    case WorldTheme::Snow: select_subtune_unless_current(1); break;
    case WorldTheme::Cave: select_subtune_unless_current(2); break;
    case WorldTheme::IceCave: select_subtune_unless_current(5); break;
    default: break;
    }
}

void start_world_music(WorldTheme world)
{
    // The mask keeps the index in 0..7 whatever the enum value (9 gives entry 1); an entry with no
    // file starts no music.
    const MusicEntry& m = MusicByWorld[static_cast<int>(world) & 7];
    if (m.file)
        main_flow_calls.start_music(m.file, m.failure);
}

// The flow stops at once when the window has gone (a close request handled
// between stages).
bool flow_must_stop() { return quit_requested(); }

// Handed to the shutdown calls in game_main, so a close handled in the middle of a frame closes
// sound and keyboard as main_flow's own exits do.
void close_devices()
{
    sound_close();
    release_keyboard();
}

}  // namespace

// Also reached from destroy_window through the shutdown calls, so a window closed by the player
// stops the SID player and frees the surfaces.
void release_display()
{
    stop_sid_player();
    release_display_surfaces();
}

// destroy_window does its work once, so this is harmless after a close request already destroyed
// the window; the first destroy posts quit code 0, which the outer loop then returns.
void close_down()
{
    release_display();
    destroy_window();
}

void main_flow()
{
    bool quitting = false;
    while (!quitting) {
        // Title cycle.
        game.world = WorldTheme::Title;
        // game.world is set to Title before the load, and the title music starts on every pass,
        // demos included.
        main_flow_calls.load_world_graphics();
        if (hardsid_mode())
            select_subtune_unless_current(4);
        else
            main_flow_calls.start_music(TitleMusic.file, TitleMusic.failure);

        TitleChoice choice = main_flow_calls.run_title_screen(title_map, TitleMapLength);
        // Both demo choices go back to the title without touching lives, score or stage.
        if (choice == TitleChoice::PlayDemo) {
            main_flow_calls.play_demo("");
            continue;
        }
        if (choice == TitleChoice::PlayUserDemo) {
            main_flow_calls.play_demo("record.dmo");
            continue;
        }
        // Quit still runs the new-game setup below, but skips graphics, music and the stage loop;
        // the outer while then ends.
        quitting = choice == TitleChoice::Quit;

        // New game.
        game.stage_number = 1;
        game.power_level = 0;
        game.score = 0;
        game.lives = game.cheat_mode ? 99 : 4;
        game.world = WorldTheme::Water;
        if (!quitting)
            main_flow_calls.load_world_graphics();
        // Title music is stopped even when quitting, so no music file is left playing after the
        // flow.
        if (!hardsid_mode())
            main_flow_calls.stop_music();
        if (!quitting) {
            if (hardsid_mode())
                select_subtune_unless_current(1);
            else
                main_flow_calls.start_music(MusicByWorld[0].file, MusicByWorld[0].failure);
        }

        bool ending_played = false;
        // Ends on no lives left, the ending played, an aborted stage (break below) or quit.
        while (game.lives > 0 && !ending_played && !quitting) {
            game.stage_time = 69;
            StageResult result = StageResult::Aborted;
            bool counted = true;
            // Reaching EndingStage means the last stage was cleared; lives set to 0 end the game,
            // and counted false keeps the ending from loading a world.
            if (game.stage_number == EndingStage) {
                main_flow_calls.enter_high_score();
                ending_played = true;
                game.stage_number = 1;
                game.lives = 0;
                counted = false;
            } else {
                StageSequenceEntry stage = stage_sequence(game.stage_number);
                result = main_flow_calls.play_stage(stage.data, stage.length);
                // An aborted stage skips the world change and message handling and goes straight
                // back to the title.
                if (result == StageResult::Aborted)
                    break;
                if (result == StageResult::LifeLost) {
                    game.power_level = 0;
                    game.lives--;
                } else if (result == StageResult::StageCleared) {
                    game.stage_number++;
                }
            }
            // A negative value means the stage keeps the current world.
            int new_world = world_change_for_stage(game.stage_number);
            if (new_world >= 0)
                game.world = static_cast<WorldTheme>(new_world);
            // Window events are handled only here, between stages; when the window has gone the
            // devices are closed here and game_main calls close_down.
            if (process_pending_messages() || flow_must_stop()) {
                // The window has gone: shut the flow down without another frame.
                sound_close();
                release_keyboard();
                stop_sid_player();
                return;
            }
            // Only a clear that lands on a stage with a world change reloads graphics and switches
            // music; a lost life or the ending never does.
            if (counted && result == StageResult::StageCleared && new_world >= 0) {
                main_flow_calls.load_world_graphics();
                if (hardsid_mode()) {
                    select_subtune_for_world(game.world);
                } else {
                    main_flow_calls.stop_music();
                    start_world_music(game.world);
                }
            }
        }

        // End of game.
        if (!hardsid_mode() && !quitting)
            main_flow_calls.stop_music();
    }

    // Closes the devices after a quit from the title; game_main then calls close_down.
    sound_close();
    release_keyboard();
    stop_sid_player();
}

namespace {

void start_sound_kit()
{
    sound_startup();
    // Options are set between sound_startup and sound_init; the mix rate comes from the player's
    // settings.
    sound_set_option(SoundOptionWindow, 0);
    sound_set_option(SoundOptionMixQuality, 0);
    sound_set_option(SoundOptionOutputMode, 10);
    sound_set_option(SoundOptionBufferLength, 200);
    sound_set_option(SoundOptionMixRate, settings.mixing_rate);
    sound_init();
    sound_open_channels(32);
}

}  // namespace

int game_main(const char* command_line)
{
    reset_window_messages();
    // Registered before the window exists, so any later close request can release the display,
    // close devices and save an unfinished name entry.
    shutdown_calls = {release_display, close_devices, save_unfinished_name_entry};
    platform_catch_close_signals();

    std::string looked_in;
    locate_game_folders(&looked_in);
    // A missing archive ends start-up with a message box and exit code -1; the folders searched
    // are listed only for an installed game.
    if (!open_archive("data.lzs")) {
        std::string text = "Unable to open data.lzs\r\nInstallation seems to be corrupt - please reinstall";
        if (game_folders.installed)
            text += "\r\nLooked in: " + looked_in;
        platform_message_box("Fatal error", text.c_str(), false);
        return -1;
    }
    // A non-empty command line names a stage file to play as stage 1.
    if (command_line && *command_line)
        read_external_stage(command_line);
    read_settings();
    read_high_scores();
    // The backend has said why on standard error; no window is a failure.
    if (!create_window_and_display())
        return 1;
    make_named_colours();
    load_world_graphics();
    load_fixed_images();
    init_input();
    start_sound_kit();
    load_effect_samples();
    start_sid_player();

    // Waiting events are handled first; while the app is active the whole main flow runs, and
    // while inactive the loop blocks until the next event.
    for (;;) {
        if (platform_peek_event()) {
            PlatformEvent event;
            platform_poll_event(&event);
            window_procedure(event);
            if (quit_requested())
                return quit_exit_code();
        } else if (quit_requested()) {
            return quit_exit_code();
        } else if (app_active) {
            main_flow();
            // close_down destroys the window, which posts quit code 0, so the next pass returns
            // it.
            close_down();
        } else {
            PlatformEvent event;
            platform_wait_event(&event);
            window_procedure(event);
        }
    }
}
