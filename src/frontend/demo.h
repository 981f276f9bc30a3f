// demo.h: demo recording and playback.
#pragma once

#include <cstdint>

enum class DemoMode : int32_t {
    Off = 0,
    Recording = 1,
    Playback = 2,
};

extern DemoMode demo_mode;
extern char demo_path[256];

// Plays one demo; an empty name picks the next built-in one.
void play_demo(const char* name);
// The built-in demos take turns: level15, dj, level7.
const char* next_builtin_demo();
