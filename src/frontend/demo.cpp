// demo.cpp: plays back a recorded stage attempt; the built-in demos take
// turns in attract mode.
#include "frontend/demo.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "audio/sid_player.h"
#include "audio/sound.h"
#include "base/settings.h"
#include "frontend/title.h"
#include "frontend/world_music.h"
#include "resources/world_graphics.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/input.h"
#include "base/notice.h"
#include "stage/demo_file.h"
#include "stage/game_progress.h"
#include "stage/stage_data.h"
#include "stage/stage_loop.h"

namespace {

const char* const BuiltinDemos[3] = {"data\\level15.dmo", "data\\dj.dmo", "data\\level7.dmo"};
int demo_rotation = 0;

bool playable_world(int world)
{
    return world >= 0 && world <= 7 && world != static_cast<int>(WorldTheme::Keep) &&
           world != static_cast<int>(WorldTheme::SnowCave);
}

}  // namespace

const char* next_builtin_demo()
{
    return BuiltinDemos[demo_rotation++ % 3];
}

void play_demo(const char* name)
{
    if (!settings.hardsid_output)
        stop_music();

    const char* chosen = (name && *name) ? name : next_builtin_demo();
    snprintf(demo_path, sizeof demo_path, "%s", chosen);

    int world = 0, stage_number = 0;
    DemoHeaderRead read = read_demo_header(demo_path, &world, &stage_number);
    // Nothing recorded yet is no reason to end the game: the title says so.
    // A built-in demo missing is a broken installation.
    if (read == DemoHeaderRead::Missing && name && *name) {
        post_title_notice("NOTHING RECORDED YET", "PRESS R, PLAY, THEN U REPLAYS IT");
        game.stage_number = 1;
        return;
    }
    if (read == DemoHeaderRead::Missing) {
        // The attract demos come with the game: without one the
        // installation is broken, and recording would not help.
        char text[1400];
        snprintf(text, sizeof text, "Demo-File %s not found at %s\r\nInstallation seems to be corrupt - please reinstall",
                 demo_path, game_file_full_path(demo_path).c_str());
        fatal_error(text);
    }
    // A recording made on the player's own stage plays on the copy of that
    // stage kept beside it; without it, nothing plays rather than the
    // wrong map.
    const uint8_t* own_stage = nullptr;
    if (read == DemoHeaderRead::Ok && stage_number == OwnStageMarker) {
        static uint8_t recorded_stage[ExternalStageLength];
        std::string reason;
        if (read_demo_stage(demo_path, recorded_stage, &reason) != StageFileProblem::None) {
            std::string full = std::string(demo_path) + " was recorded on a stage of your own, and that stage (" +
                               game_file_full_path(demo_stage_name(demo_path).c_str()) + ") cannot be read: " + reason;
            for (size_t at; (at = full.find('\r')) != std::string::npos;)
                full.replace(at, 2, " ");
            post_notice("NOT PLAYED: THE RECORDING'S OWN STAGE\nIS MISSING", full.c_str());
            game.stage_number = 1;
            return;
        }
        own_stage = recorded_stage;
        stage_number = 1;
    }
    // A file too short for its header, or naming a world without pictures or
    // music of its own, plays nothing: back to the title.
    if (read == DemoHeaderRead::Short || !playable_world(world)) {
        game.stage_number = 1;
        return;
    }
    game.world = static_cast<WorldTheme>(world);
    game.stage_number = stage_number;

    demo_mode = DemoMode::Playback;
    load_world_graphics(game.world);
    if (!settings.hardsid_output) {
        const MusicEntry& m = MusicByWorld[world];
        start_music(m.file, m.failure);
    } else {
        int n = world_subtune(game.world, WorldEntry::Demo);
        if (n && current_subtune() != n)
            select_subtune(n);
    }

    game.stage_time = 69;
    if (own_stage) {
        play_stage(own_stage, ExternalStageLength);
    } else if (game.stage_number >= 1 && game.stage_number <= LastStage) {
        StageSequenceEntry stage = builtin_stage_sequence(game.stage_number);
        play_stage(stage.data, stage.length);
    }

    if (!settings.hardsid_output)
        stop_music();
    game.stage_number = 1;
    demo_mode = DemoMode::Off;
    // However the demo ended, an Escape the player still holds was meant
    // for the demo: the title must not take it for a quit.
    wait_for_release(KeyEscape);
}
