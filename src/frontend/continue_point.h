// continue_point.h: where a game may be continued from, kept per player
// beside the high scores in a small optional file. A missing or damaged
// file simply means there is nothing to continue.
#pragma once

#include <string>

constexpr const char* ContinueFileName = "ZerlaRealms.continue";

// The first stage of the world stage_number lies in (1, 4, 5, 7, 10, 14
// or 16); the ending counts as the last world.
int world_start_stage(int stage_number);

// The stage a file's text offers, or 0 for none: only the first stage of
// a world past the first counts.
int continue_stage_from_text(const std::string& text);
std::string continue_text(int stage);

// 0 when the file is missing or damaged.
int read_continue_stage();
// Written through a temporary file; false when it could not be.
bool save_continue_stage(int stage);
