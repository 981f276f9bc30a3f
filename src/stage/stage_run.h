// stage_run.h: the counters of the running stage that the heroine, the
// creatures, the items and the picture share with the stage loop.
#pragma once

#include <cstdint>

extern int32_t diamond_count;
extern int32_t extra_life_threshold;
extern uint8_t overlay_shown;

constexpr int FrameTimeSlots = 200;

// The state of one play_stage call.
struct StageRun {
    int32_t move_clock;
    int32_t walk_clock;
    int32_t gravity_clock;
    int32_t stage_clock;
    uint8_t dead;
    uint8_t finished;
    uint8_t death_started;
    int32_t frame_counter;  // frames played so far
    uint32_t frame_start;
    int32_t frame_times[FrameTimeSlots];
    float average_frame_time;
    uint8_t f1_released;
};

extern StageRun stage_run;
