// demo.cpp: plays back a recorded stage attempt; the built-in demos take
// turns in attract mode.
#include "frontend/demo.h"

#include <cstdio>
#include <cstring>

#include "audio/sid_player.h"
#include "audio/sound.h"
#include "frontend/settings.h"
#include "resources/world_graphics.h"
#include "shell/fatal.h"
#include "shell/files.h"
#include "shell/game_state.h"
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

    FILE* f = open_game_file(demo_path, "rb");
    if (!f) {
        char text[400];
        snprintf(text, sizeof text, "Demo-File %s not found - please record a demo first!", demo_path);
        fatal_error(text);
    }
    uint8_t header[2];
    size_t got = fread(header, 1, 2, f);
    fclose(f);
    // A file too short for its header, or naming a world without pictures or
    // music of its own, plays nothing: back to the title.
    if (got < 2 || !playable_world(header[0])) {
        game.stage_number = 1;
        return;
    }
    game.world = static_cast<WorldTheme>(header[0]);
    game.stage_number = header[1];

    demo_mode = DemoMode::Playback;
    load_world_graphics();
    if (!settings.hardsid_output) {
        const MusicEntry& m = MusicByWorld[header[0]];
        start_music(m.file, m.failure);
    } else if (game.world == WorldTheme::Water) {
        if (current_subtune() != 1)
            select_subtune(1);
    } else if (game.world == WorldTheme::Cave) {
        if (current_subtune() != 2)
            select_subtune(2);
    }

    game.stage_time = 69;
    if (game.stage_number >= 1 && game.stage_number <= LastStage) {
        StageSequenceEntry stage = builtin_stage_sequence(game.stage_number);
        play_stage(stage.data, stage.length);
    }

    if (!settings.hardsid_output)
        stop_music();
    game.stage_number = 1;
    demo_mode = DemoMode::Off;
}
