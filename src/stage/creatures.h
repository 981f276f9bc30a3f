// creatures.h: creature movement and the heroine's contact with them.
#pragma once

#include <cstdint>

#include "stage/stage_state.h"

void update_creatures();
void touch_creatures();
