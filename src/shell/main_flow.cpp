// main_flow.cpp: the title cycle, a game from stage 1 to the ending, and
// the world changes with their pictures and music on the way.
#include "shell/main_flow.h"

#include "audio/sid_player.h"
#include "audio/sound.h"
#include "base/settings.h"
#include "base/window_events.h"
#include "base/volume.h"
#include "frontend/continue_point.h"
#include "frontend/demo.h"
#include "frontend/highscore.h"
#include "frontend/world_music.h"
#include "resources/world_graphics.h"
#include "stage/stage_data.h"

namespace {

void load_current_world() { load_world_graphics(game.world); }

}  // namespace

const MainFlowCalls RealMainFlowCalls = {
    run_title_screen, play_demo,  play_stage,     enter_high_score, load_current_world,
    start_music,      stop_music, select_subtune, current_subtune,
    read_continue_stage, save_continue_stage,
};

MainFlowCalls main_flow_calls = RealMainFlowCalls;

namespace {

bool hardsid_mode() { return settings.hardsid_output; }

void select_subtune_unless_current(int n)
{
    if (n && main_flow_calls.current_subtune() != n)
        main_flow_calls.select_subtune(n);
}

void start_world_music(WorldTheme world)
{
    const MusicEntry& m = MusicByWorld[static_cast<int>(world) & 7];
    if (m.file)
        main_flow_calls.start_music(m.file, m.failure);
}

// The world a game is in at stage_number, and the SID sub-tune playing
// there, as if it had come from stage 1.
void world_reached(int stage_number, WorldTheme* world, int* subtune)
{
    *world = WorldTheme::Water;
    *subtune = world_subtune(WorldTheme::Water, WorldEntry::Game);
    for (int s = 2; s <= stage_number; s++) {
        int w = world_change_for_stage(s);
        if (w < 0)
            continue;
        *world = static_cast<WorldTheme>(w);
        if (int t = world_subtune(*world, WorldEntry::Game))
            *subtune = t;
    }
}

}  // namespace

void main_flow()
{
    bool quitting = false;
    while (!quitting) {
        // Title cycle. Volume keys pressed since are kept now, between
        // screens rather than in a frame.
        save_volume_if_changed();
        game.world = WorldTheme::Title;
        main_flow_calls.load_world_graphics();
        if (hardsid_mode())
            select_subtune_unless_current(4);
        else
            main_flow_calls.start_music(TitleMusic.file, TitleMusic.failure);

        TitleChoice choice = main_flow_calls.run_title_screen(title_map, TitleMapLength);
        if (choice == TitleChoice::PlayDemo) {
            main_flow_calls.play_demo("");
            continue;
        }
        if (choice == TitleChoice::PlayUserDemo) {
            main_flow_calls.play_demo("record.dmo");
            continue;
        }
        quitting = choice == TitleChoice::Quit;

        // New game; continued, it starts at the remembered world's first
        // stage with the usual lives and no score.
        int continue_point = main_flow_calls.read_continue_stage();
        int first_stage = choice == TitleChoice::ContinueGame && continue_point > 1 ? continue_point : 1;
        int first_subtune = 1;
        game.stage_number = first_stage;
        game.power_level = 0;
        game.score = 0;
        game.lives = game.cheat_mode ? 99 : 4;
        world_reached(first_stage, &game.world, &first_subtune);
        if (!quitting)
            main_flow_calls.load_world_graphics();
        if (!hardsid_mode())
            main_flow_calls.stop_music();
        if (!quitting) {
            if (hardsid_mode())
                select_subtune_unless_current(first_subtune);
            else
                start_world_music(game.world);
        }

        bool ending_played = false;
        while (game.lives > 0 && !ending_played && !quitting) {
            game.stage_time = 69;
            StageResult result = StageResult::Aborted;
            bool counted = true;
            if (game.stage_number == EndingStage) {
                main_flow_calls.enter_high_score();
                ending_played = true;
                game.stage_number = 1;
                game.lives = 0;
                counted = false;
            } else {
                StageSequenceEntry stage = stage_sequence(game.stage_number);
                result = main_flow_calls.play_stage(stage.data, stage.length);
                if (result == StageResult::Aborted)
                    break;
                if (result == StageResult::LifeLost) {
                    // The last life: the stage showed the game over, the
                    // hall of fame follows.
                    if (game.lives == 1)
                        main_flow_calls.enter_high_score();
                    game.power_level = 0;
                    game.lives--;
                } else if (result == StageResult::StageCleared) {
                    game.stage_number++;
                }
            }
            int new_world = world_change_for_stage(game.stage_number);
            if (new_world >= 0)
                game.world = static_cast<WorldTheme>(new_world);
            // A world past the first reached: a later game may continue from
            // its first stage. Only further than before is worth a write.
            if (counted && result == StageResult::StageCleared) {
                int reached = world_start_stage(game.stage_number);
                if (reached > 1 && reached > continue_point) {
                    main_flow_calls.save_continue_stage(reached);
                    continue_point = reached;
                }
            }
            save_volume_if_changed();
            // The window has gone: the flow ends without another frame.
            if (take_waiting_window_events() || quit_requested())
                return;
            if (counted && result == StageResult::StageCleared && new_world >= 0) {
                main_flow_calls.load_world_graphics();
                if (hardsid_mode()) {
                    select_subtune_unless_current(world_subtune(game.world, WorldEntry::Game));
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
}
