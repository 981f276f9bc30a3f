// stage_loop.h: one stage from its first frame to its result.
#pragma once

#include <cstdint>

#include "stage/stage_run.h"

enum class StageResult : int32_t {
    LifeLost = 0,
    StageCleared = 1,
    Aborted = 255,
};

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
