// tile_class.h: what each of the 256 tile codes does to the heroine; part
// of every world set, so rebuilt with it.
#pragma once

#include <cstdint>

enum class TileClass : int32_t {
    Solid = 1,
    Empty = 2,
    Deadly = 3,
    Exit = 5,
};

extern TileClass tile_class[256];

// Rebuilt whenever a world graphics set is loaded: every code Solid, then
// the Empty, Exit and Deadly codes.
void build_tile_class();
