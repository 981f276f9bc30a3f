// demo.h: demo recording and playback.
#pragma once

#include "stage/demo_file.h"

// Plays one demo; an empty name picks the next built-in one.
void play_demo(const char* name);
// The built-in demos take turns: level15, dj, level7.
const char* next_builtin_demo();
