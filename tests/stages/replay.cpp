/*
 * Replays demo files through the stage code without drawing. prepare_stage_play builds the tile
 * classes and bob table that a world's graphics would otherwise provide, and the tests call it
 * before any replay. replay_demo reads the whole file, resets the game to a fresh stage start with
 * a chosen game_random seed, then steps one frame per four-byte record until the stage stops.
 */
#include "replay.h"

#include <cmath>
#include <cstdio>

#include "resources/world_graphics.h"
#include "stage/game_progress.h"
#include "stage/stage_data.h"
#include "stage/stage_world.h"
#include "resources/tile_class.h"

void prepare_stage_play()
{
    build_tile_class();
    for (int i = 0; i < 320; i++)
        bob_table[i] = static_cast<int32_t>(std::fabs(std::sin(i * 0.0392699095)) * 56);
}

uint32_t test_random_state(int i)
{
    // State 0 gives 1; any other i goes through a fixed multiply and add.
    return i == 0 ? 1u : 0x2545F491u * static_cast<uint32_t>(i) + 0x9E3779B9u;
}

DemoRun replay_demo(const std::string& path, uint32_t random_state)
{
    DemoRun run;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return run;
    std::vector<uint8_t> bytes;
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    fclose(f);
    // A file under two bytes, or with a stage outside 1 to LastStage, returns with read still
    // false.
    if (bytes.size() < 2 || bytes[1] < 1 || bytes[1] > LastStage)
        return run;
    run.read = true;
    run.world = bytes[0];
    run.stage = bytes[1];

    game.world = static_cast<WorldTheme>(run.world);
    game.stage_number = run.stage;
    game.stage_time = 69;
    game.score = 0;
    game.lives = 4;
    game.power_level = 0;
    game.cheat_mode = 0;
    diamond_count = 0;
    extra_life_threshold = 100;
    game_random_state = random_state;
    StageSequenceEntry entry = builtin_stage_sequence(run.stage);
    begin_stage(entry.data, entry.length);
    for (size_t k = 0;; k++) {
        // Past the end of the file every key reads as held, Escape too.
        uint8_t keys = StepLeft | StepRight | StepUp | StepEscape;
        // Records follow the two-byte header; a record is used only when all four of its bytes are
        // there, so a partial record is treated as past the end.
        size_t at = 2 + 4 * k;
        if (at + 3 < bytes.size())
            keys = demo_step_from_bytes(&bytes[at]);
        if (!step_stage_frame(keys))
            break;
    }
    run.result = stage_outcome();
    run.frames = stage_run.frame_counter;
    run.score = game.score;
    run.diamonds = diamond_count;
    for (int i = 0; i < stage_world.creature_count; i++) {
        const Creature& cr = stage_world.creatures[i];
        // A creature in ItemWalking mode is not counted as a stomp.
        if (!cr.alive && cr.mode != CreatureMode::ItemWalking)
            run.stomped++;
    }
    return run;
}
