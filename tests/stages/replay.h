// replay.h: plays a demo file's keys through the stage code without
// drawing, as demo playback feeds them to the stage loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stage/stage_loop.h"

struct DemoRun {
    bool read = false;  // the file was there and had a header
    int world = -1;
    int stage = -1;
    StageResult result = StageResult::Aborted;
    int frames = 0;
    int score = 0;
    int diamonds = 0;  // diamonds and bonus blocks taken
    int stomped = 0;
};

// Tile classes and the bob table, which the game builds with a world's
// graphics, for tests that run no graphics.
void prepare_stage_play();
DemoRun replay_demo(const std::string& path, uint32_t random_state);
// A few game_random states beside the one at program start.
uint32_t test_random_state(int i);
