// creatures.h: creature movement and the heroine's contact with them.
#pragma once

#include <cstdint>

// +1 at the end of every update_creatures; never reset.
extern int32_t creature_clock;

void update_creatures();
void touch_creatures();
