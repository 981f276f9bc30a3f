// demo_state.h: whether the stage loop records or plays a demo, and which
// file. Set by the title screen and demo playback, read by the stage loop.
#pragma once

#include <cstdint>

enum class DemoMode : int32_t {
    Off = 0,
    Recording = 1,
    Playback = 2,
};

extern DemoMode demo_mode;
extern char demo_path[256];
