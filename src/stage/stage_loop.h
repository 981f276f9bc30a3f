// stage_loop.h: one stage from its first frame to its result.
#pragma once

#include <cstdint>

#include "stage/demo_file.h"
#include "stage/stage_state.h"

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

// One frame without drawing or input devices: these keys held, every other
// key up. False when the loop ends.
bool step_stage_frame(uint8_t keys);

// One stage with its closing sequence. On the last life (outside demo
// playback) that is the game over; the name entry comes after it, from
// the main flow.
StageResult play_stage(const uint8_t* data, int length);

// The closing sequences, each from the loop's end.
void play_tally();
void play_game_over();
