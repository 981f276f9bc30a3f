// The heroine's controls, jump, gravity, walls, camera, animation and
// deadly tiles.
#include "stage/heroine.h"

#include "audio/sound.h"
#include "base/input.h"
#include "stage/stage_state.h"
#include "stage/stage_world.h"


namespace {

// The cast truncates toward zero, so a negative value rounds up: -3.5 gives -3, not -4.
inline int trunc_int(double v) { return static_cast<int>(v); }

// The stop column ends the stage to the right; past the stored buffer the
// camera stops too, so a map without one cannot scroll into nothing.
bool is_stop_column(int column)
{
    // Column 40 past the first visible one marks the view's right edge (40 columns of 8 pixels
    // make the 320-pixel picture), so this also catches a map shorter than the view.
    if (column >= MapColumns)
        return true;
    return map_cell(column, 0) == StopTile;
}

bool alive() { return !stage_run.dead; }

}  // namespace

void reset_heroine()
{
    // Everything else starts at 0.
    heroine = Heroine{};
    // She starts 10 pixels down, in the air, and falls onto the map through gravity.
    heroine.y = 10;
    heroine.walk_step = 1;
    heroine.jump_armed = 1;
    camera.scroll_x = 0;
    camera.background_x = 0;
}

// Must run before steer_heroine, since it compares this frame's keys with was_moving and up_held
// from the previous steering step.
void restart_paces()
{
    bool sideways = key_down(KeyLeft) || key_down(KeyRight);
    // Zeroing move_clock makes the next frame a steering frame (stage_frame steers only when
    // move_clock % 8 == 0), so a fresh press answers at once instead of after up to 7 frames.
    if (sideways && !heroine.was_moving) {
        stage_run.move_clock = 0;
        stage_run.walk_clock = 0;
    }
    if (!sideways && heroine.was_moving)
        stage_run.move_clock = 0;
    if (key_down(KeyUp) && !heroine.up_held)
        stage_run.move_clock = 0;
}

void steer_heroine()
{
    bool left = key_down(KeyLeft), right = key_down(KeyRight), up = key_down(KeyUp);
    heroine.was_moving = left || right;
    // Right wins when both keys are held; each steering step adds 0.25, so 0 reaches the top speed
    // of 1.25 in five steps.
    if (right && heroine.vx < 1.25)
        heroine.vx += 0.25;
    else if (left && heroine.vx > -1.25)
        heroine.vx -= 0.25;
    // With neither key held, speed bleeds off 0.25 per step; because every change is a multiple of
    // 0.25, it lands exactly on 0.
    if (!left && !right) {
        if (heroine.vx < 0)
            heroine.vx += 0.25;
        else if (heroine.vx > 0)
            heroine.vx -= 0.25;
    }
    heroine.up_held = up;
    // jump_armed is cleared here and set again only by release_jump, so holding Up gives one jump
    // until the key comes up.
    if (up && sensed.below == TileClass::Solid && heroine.jump_armed) {
        heroine.jump_armed = 0;
        heroine.vy = -3.0;
        stage_run.gravity_clock = 0;
        heroine.hero_frame = 4;
        play_effect(SoundEffect::Jump, 28);
    }
}

void release_jump()
{
    // A short press gives a low jump.
    if (heroine.vy < -1 && alive())
        heroine.vy = -1.0;
    heroine.jump_armed = 1;
}

void apply_gravity_and_walls()
{
    // Gravity adds 0.5 on every 7th gravity_clock tick and stops once the fall speed reaches 4.
    if (stage_run.gravity_clock % 7 == 0 && sensed.below == TileClass::Empty && heroine.vy < 4)
        heroine.vy += 0.5;
    if (sensed.below == TileClass::Solid) {
        if (heroine.vy > 0)
            heroine.vy = 0;
        // Snaps her down to a multiple of 8 (13.5 becomes 8), and the surroundings are sensed
        // again because her y has changed.
        heroine.y = trunc_int(heroine.y / 8) * 8;
        sense_surroundings();
    }
    if (sensed.right == TileClass::Solid && heroine.vx > 0)
        heroine.vx = 0;
    if (sensed.left == TileClass::Solid && heroine.vx < 0)
        heroine.vx = 0;
    // A head bump turns the rise into a fall of 1 pixel per frame.
    if (sensed.above == TileClass::Solid && heroine.vy < 0)
        heroine.vy = 1.0;
}

void move_heroine()
{
    Heroine& h = heroine;
    Camera& c = camera;
    // Keeps her from walking right past 295 pixels on screen.
    if (h.screen_x > 295 && h.vx > 0)
        h.vx = 0;
    else
        h.screen_x += h.vx;

    // Past x 160 she stays put while the camera scrolls by her speed, the background by a sixth of
    // it; this stops when the right edge of the view reaches the stop column.
    if (h.screen_x > 160 && !is_stop_column(trunc_int(c.scroll_x) / 8 + 40)) {
        h.screen_x -= h.vx;
        c.scroll_x += h.vx;
        c.cloud_x[0] += 0.5;
        c.cloud_x[1] += 0.25;
        c.background_x += h.vx / 6;
    }

    // Near the left edge the camera scrolls back first; once scroll reaches 0 she walks on to
    // screen x 0 and stops there.
    if (h.screen_x < 32) {
        bool follow = true;
        if (h.vx < 0) {
            if (c.scroll_x > 0) {
                h.screen_x -= h.vx;
                c.scroll_x += h.vx;
            }
            if (c.scroll_x <= 0) {
                c.scroll_x = 0;
                if (h.screen_x > 0) {
                    h.screen_x += h.vx;
                } else {
                    h.vx = 0;
                    h.screen_x = 0;
                }
                follow = false;
            }
        }
        if (follow && c.scroll_x > 16)
            c.background_x += h.vx * 0.25;
    }

    h.y += h.vy;
}

void animate_heroine()
{
    Heroine& h = heroine;
    const bool left = key_down(KeyLeft), right = key_down(KeyRight);
    const bool on_something = sensed.below != TileClass::Empty;
    const int walk_clock = stage_run.walk_clock;

    // Frames 0 to 4 face right and 5 to 9 face left; at rest she keeps the side she faces.
    if (h.vx == 0 && h.vy == 0 && alive())
        h.hero_frame = h.hero_frame < 5 ? 0 : 5;
    // Every 14 walk_clock ticks the walk frame swings back and forth: 1, 2, 3, 2, 1, 2 and on,
    // with walk_step turning at each end.
    if (h.vx > 0 && walk_clock % 14 == 0 && on_something) {
        if (h.hero_frame < 1 || h.hero_frame > 3) {
            h.hero_frame = 1;
            h.walk_step = 1;
        } else if (h.hero_frame == 1) {
            h.walk_step = 1;
        } else if (h.hero_frame == 3) {
            h.walk_step = -1;
        }
        h.hero_frame += h.walk_step;
    }
    if (h.vx < 0 && walk_clock % 14 == 0 && on_something) {
        if (h.hero_frame < 6 || h.hero_frame > 8) {
            h.hero_frame = 6;
            h.walk_step = 1;
        } else if (h.hero_frame == 6) {
            h.walk_step = 1;
        } else if (h.hero_frame == 8) {
            h.walk_step = -1;
        }
        h.hero_frame += h.walk_step;
    }
    if (alive()) {
        // Pressing against her motion shows the turning frame, 8 or 3, until her speed changes
        // sign.
        if (left && !right && h.vx > 0)
            h.hero_frame = 8;
        if (right && h.vx < 0)
            h.hero_frame = 3;
        if (sensed.below == TileClass::Empty)
            h.hero_frame = h.hero_frame < 5 ? 4 : 9;
        if (left && sensed.below == TileClass::Empty)
            h.hero_frame = 9;
        if (right && sensed.below == TileClass::Empty)
            h.hero_frame = 4;
    }
}

void check_deadly_tiles()
{
    // Above y 24 no tile kills her.
    if (heroine.y <= 24)
        return;
    double xs = heroine_xs();
    // Besides her feet, two points 8 and 16 pixels left of her tile-aligned x are probed at her
    // own height.
    if (sensed.below == TileClass::Deadly || probe_side(xs - 8, heroine.y) == TileClass::Deadly ||
        probe_side(xs - 16, heroine.y) == TileClass::Deadly)
        stage_run.dead = 1;
}
