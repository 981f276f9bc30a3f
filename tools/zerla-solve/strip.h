// strip.h: a whole stage drawn by the game's own stage picture as one long
// PNG, for review.
#pragma once

#include <string>

// Stage 1..19, or 0 for the title map. False when the file cannot be written.
// wrap > 0 cuts the strip into pieces that wide, stacked.
bool write_stage_strip(int stage, const std::string& path, int wrap = 0);
// The running stage's picture now, with its status line.
bool write_screen_shot(const std::string& path);
