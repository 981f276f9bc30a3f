// stage_state.h: everything the stage code keeps about the running stage,
// as one value, so that tools can save it at any frame and branch from it.
// A field added to the stage goes in here, and saving copies it with the
// rest.
#pragma once

#include <cstdint>

#include "stage/game_progress.h"
#include "stage/stage_types.h"

struct StageState {
    StageWorld world;
    Heroine heroine;
    Camera camera;
    Surroundings sensed = {TileClass::Empty, TileClass::Empty, TileClass::Empty, TileClass::Empty};
    StageRun run;
    int32_t diamond_count = 0;  // diamonds towards the next life, kept between stages
    int32_t extra_life_threshold = 100;
    uint32_t game_random_state = 1;  // the run-time library's generator, never reseeded
    int32_t creature_clock = 0;      // +1 at every update_creatures, never reset
    int32_t background_tick = 0;     // +1 at every stage or map picture, never reset
    uint8_t overlay_shown = 0;       // F1's frame-time overlay
};

extern StageState stage;

// The names the stage code knows each part by.
inline StageWorld& stage_world = stage.world;
inline Heroine& heroine = stage.heroine;
inline Camera& camera = stage.camera;
inline Surroundings& sensed = stage.sensed;
inline StageRun& stage_run = stage.run;
inline int32_t& diamond_count = stage.diamond_count;
inline int32_t& extra_life_threshold = stage.extra_life_threshold;
inline uint32_t& game_random_state = stage.game_random_state;
inline int32_t& creature_clock = stage.creature_clock;
inline int32_t& background_tick = stage.background_tick;
inline uint8_t& overlay_shown = stage.overlay_shown;

// A whole save: the stage, the game in progress, the two picture counters
// the lower layers keep (the tile page and the background frame) and the
// four keys a demo stores, as last read.
struct StageSnapshot {
    StageState stage;
    GameProgress game;
    int32_t tile_page;
    int32_t background_frame;
    uint8_t keys[4];
};

void save_stage_state(StageSnapshot* snapshot);
void restore_stage_state(const StageSnapshot& snapshot);
