// main_flow.cpp: the title cycle, a game from stage 1 to the ending, and
// the world changes with their pictures and music on the way.
#include "shell/main_flow.h"

#include "audio/sid_player.h"
#include "audio/sound.h"
#include "base/settings.h"
#include "base/window_events.h"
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

}  // namespace

void main_flow()
{
    bool quitting = false;
    while (!quitting) {
        // Title cycle.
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

        // New game.
        game.stage_number = 1;
        game.power_level = 0;
        game.score = 0;
        game.lives = game.cheat_mode ? 99 : 4;
        game.world = WorldTheme::Water;
        if (!quitting)
            main_flow_calls.load_world_graphics();
        if (!hardsid_mode())
            main_flow_calls.stop_music();
        if (!quitting) {
            if (hardsid_mode())
                select_subtune_unless_current(1);
            else
                start_world_music(WorldTheme::Water);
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
