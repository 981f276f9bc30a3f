// world_theme.h: the worlds a stage can be set in; each has its own
// graphics set, music and SID sub-tune.
#pragma once

#include <cstdint>

enum class WorldTheme : int32_t {
    Water = 0,
    Snow = 1,
    Cave = 2,
    Title = 3,
    Keep = 4,
    IceCave = 5,
    SnowCave = 6,
    Lava = 7,
};
