// heroine.h: the heroine's movement, her surroundings and the camera.
#pragma once

#include <cstdint>

#include "stage/tile_class.h"

struct Heroine {
    double screen_x;  // left edge in the 320-pixel picture
    double y;         // play-field y of her top edge
    double vx;        // -1.25..1.25
    double vy;        // positive downwards
    int32_t hero_frame;  // 0 stand, 1-3 walk, 4 jump (right); 5..9 left; 25 dying
    int32_t walk_step;
    uint8_t was_moving;
    uint8_t up_held;
    uint8_t jump_armed;
};

struct Camera {
    double scroll_x;      // world x of the picture's left edge, never negative
    double background_x;  // offset into the 960-pixel background
    double cloud_x[2];    // never reset
};

// What surrounds her, from the last sense_surroundings.
struct Surroundings {
    TileClass below;
    TileClass above;
    TileClass right;
    TileClass left;
};

extern Heroine heroine;
extern Camera camera;
extern Surroundings sensed;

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
