// heroine.h: the heroine's movement, her surroundings and the camera.
#pragma once

#include <cstdint>

#include "resources/tile_class.h"
#include "stage/stage_state.h"

// Stage start: her place and speeds, scroll and background back to 0; the
// clouds keep their offsets.
void reset_heroine();

// Probes (a measured like XS: from the left edge of the picture's first
// map column).
TileClass probe_feet(double a, double y);
TileClass probe_head(double a, double y);
TileClass probe_side(double a, double y);
// XS: her x measured from the left edge of column trunc(scroll_x / 8).
double heroine_xs();
void sense_surroundings();

void restart_paces();
void steer_heroine();
void release_jump();
void apply_gravity_and_walls();
void move_heroine();
void animate_heroine();
void check_deadly_tiles();
