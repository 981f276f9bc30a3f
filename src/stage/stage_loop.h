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

// How a frame is driven. play_stage draws, presents and reads the keyboard;
// tools set both off and put the keys into input.keys themselves.
struct FrameDriver {
    bool present;     // draw, copy to the display, flip, mix
    bool live_input;  // read_input (and wait for End/Delete release)
};

// Off: play_stage and its closing sequences compose no pictures (they
// still present and pace every frame). For tools that want only the
// outcome; nothing drawn has any effect on play.
extern bool draw_pictures;

// Start of a stage: this call's state, the heroine, load_stage, the labels.
void begin_stage(const uint8_t* data, int length);
// One pass of the frame loop; false when the loop ends (Escape, death fall
// finished, exit reached, End in cheat mode).
bool stage_frame(const FrameDriver& driver);
// What the loop's end means, before any closing sequence: Escape down in
// the last key state, dead, or cleared.
StageResult stage_outcome();

// Key bits for run_stage_frames: the four keys a demo stores.
enum : uint8_t {
    StepLeft = 1,
    StepRight = 2,
    StepUp = 4,
    StepEscape = 8,
};
// One frame without drawing or input devices: these keys held, every other
// key up. False when the loop ends.
bool step_stage_frame(uint8_t keys);

StageResult play_stage(const uint8_t* data, int length);

// The closing sequences, each from the loop's end.
void play_tally();
void play_game_over();
