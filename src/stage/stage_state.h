// stage_state.h: all state of a running stage in one plain copy, so tools
// can branch from any frame.
#pragma once

#include <cstdint>

#include "shell/game_state.h"
#include "stage/heroine.h"
#include "stage/stage_loop.h"
#include "stage/stage_world.h"

struct StageSnapshot {
    StageWorld world;
    Heroine heroine;
    Camera camera;
    Surroundings sensed;
    StageRun run;
    GameProgress game;
    int32_t diamond_count;
    int32_t extra_life_threshold;
    uint32_t game_random_state;
    int32_t creature_clock;
    int32_t tile_page;
    int32_t background_tick;
    int32_t background_frame;
    uint8_t overlay_shown;
    uint8_t keys[4];  // Left, Right, Up, Escape as last read
};

void save_stage_state(StageSnapshot* snapshot);
void restore_stage_state(const StageSnapshot& snapshot);
