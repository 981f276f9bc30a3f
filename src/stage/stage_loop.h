// stage_loop.h: one stage from its first frame to its result.
#pragma once

#include <cstdint>

enum class StageResult : int32_t {
    LifeLost = 0,
    StageCleared = 1,
    Aborted = 255,
};

extern int32_t diamond_count;
extern int32_t extra_life_threshold;

StageResult play_stage(const uint8_t* data, int length);
