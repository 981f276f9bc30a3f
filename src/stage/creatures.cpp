// Creatures: walkers, flyers, bobbers and the power-up item, and what
// happens when the heroine meets one.
#include "stage/creatures.h"

#include <cmath>

#include "audio/sound.h"
#include "resources/world_graphics.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "stage/heroine.h"
#include "stage/stage_state.h"
#include "stage/stage_world.h"


namespace {

// Truncates toward zero, so an x of -4 gives column 0, not -1.
inline int trunc_int(double v) { return static_cast<int>(v); }

// Deadly ground is ground to a creature.
inline bool blocks_creature(int column, int row)
{
    TileClass c = tile_class[map_cell(column, row)];
    return c == TileClass::Solid || c == TileClass::Deadly;
}

inline bool is_spike_code(int column, int row)
{
    uint8_t code = map_cell(column, row);
    // Checked only on the foot row ahead, so a walker turns before stepping onto a tile with code
    // 8 to 11.
    return code >= 8 && code <= 11;
}

inline void turn_round(Creature& r)
{
    r.vx = -r.vx;
    // Frames below 20 face one way and 20 and up the other; turning shifts by 20, so frame 3
    // becomes 23.
    r.frame = r.frame >= 20 ? r.frame - 20 : r.frame + 20;
}

void move_creature(Creature& r)
{
    const StageWorld& w = stage_world;
    // Cells are 8 pixels square; the body covers rows row..row+2, the feet stand on row+3, and
    // col2 is the column of the right edge.
    const int col = trunc_int(r.x / 8);
    const int row = trunc_int(r.y / 8);
    const int col2 = trunc_int((r.x + r.width) / 8);

    bool below = blocks_creature(col, row + 3) || blocks_creature(col + 1, row + 3) ||
                 blocks_creature(col + 2, row + 3);
    bool right = is_spike_code(col2, row + 3) || blocks_creature(col2, row) || blocks_creature(col2, row + 1) ||
                 blocks_creature(col2, row + 2);
    bool left = is_spike_code(col, row + 3) || blocks_creature(col, row) || blocks_creature(col, row + 1) ||
                blocks_creature(col, row + 2);

    // Bricks and floors come in increasing x; none further than 24 pixels
    // away can count.
    for (int i = first_at_or_after(w.bricks, w.brick_count, r.x - 24); i < w.brick_count; i++) {
        const Brick& b = w.bricks[i];
        if (b.x > r.x + 24)
            break;
        if (b.state >= 5)
            continue;
        if (r.x + 16 >= b.x && r.x - 16 <= b.x && b.y - 24 <= r.y && r.y <= b.y)
            below = true;
        // A brick within 24 pixels across and the creature's height up or down blocks both sides,
        // so the creature turns.
        if (std::fabs(r.x - b.x) < 24 && std::fabs(r.y - b.y) < r.height)
            right = left = true;
    }
    const double near_low = r.x - 24, near_high = r.x + 24;
    // Every bonus block is checked; the bounds test only skips the ones too far away.
    for (int i = 0; i < w.bonus_block_count; i++) {
        const BonusBlock& b = w.bonus_blocks[i];
        if (b.x < near_low || b.x > near_high)
            continue;  // none of the tests can hold
        if (std::fabs(r.x - b.x) < 12 && std::fabs(r.y + 18 - b.y) < 8)
            below = true;
        if (r.x + 20 <= b.x && b.x <= r.x + 24 && b.y - 6 <= r.y && r.y <= b.y)
            right = true;
        if (r.x - 24 <= b.x && b.x <= r.x - 20 && b.y - 6 <= r.y && r.y <= b.y + 16)
            left = true;
    }
    for (int i = first_at_or_after(w.crumble_floors, w.crumble_floor_count, r.x - 24); i < w.crumble_floor_count;
         i++) {
        const CrumbleFloor& f = w.crumble_floors[i];
        if (f.x > r.x + 24)
            break;
        if (f.state >= 5)
            continue;
        if (r.x - 14 <= f.x && f.x <= r.x + 8 && f.y - 24 <= r.y && r.y <= f.y)
            below = true;
    }

    switch (r.mode) {
    case CreatureMode::Walking:
    case CreatureMode::ItemWalking:
        // A creature falls for more than five frames before it stops turning at walls.
        if ((left || right) && r.air_time <= 5)
            turn_round(r);
        if (below) {
            r.air_time = 0;
        } else {
            r.air_time++;
            if (r.air_time > 5) {
                if (r.vy < 4)
                    r.vy += 0.25;
                if (r.y > 240) {
                    r.frame = 0;
                    r.alive = 0;
                }
            } else {
                turn_round(r);
            }
        }
        break;
    case CreatureMode::Bobbing:
        // The phase steps through 320 entries of bob_table and wraps.
        r.y = r.base_y - bob_table[r.phase % 320];
        r.phase = (r.phase + 1) % 320;
        break;
    case CreatureMode::Flying:
        if (left || right) {
            r.vx = -r.vx;
            // A turning flyer restarts at frame 0 or 20 rather than keeping its animation step.
            r.frame = r.frame < 20 ? 20 : 0;
        }
        // A flyer falls only once a stomp has set air_time to 6.
        if (r.air_time > 5) {
            if (r.vy < 4)
                r.vy += 0.25;
            if (r.y > 240) {
                r.frame = 0;
                r.alive = 0;
                r.vy = 0;
            }
        }
        break;
    }
    r.x += r.vx;
    r.y += r.vy;
}

void take_item(Creature& r)
{
    game.score += 200;
    r.alive = 0;
    r.frame = 4;
    r.vx = 0;
    game.power_level++;
    play_effect(SoundEffect::Upgrade, 28);
    play_effect(SoundEffect::Upgrade, 30);
}

}  // namespace

void update_creatures()
{
    StageWorld& w = stage_world;
    // Animation steps every tenth tick: frames cycle 0..3 or 20..23, so 23 goes to 20 and 20 to
    // 21.
    if (creature_clock % 10 == 0) {
        for (int i = 0; i < w.creature_count; i++) {
            Creature& r = w.creatures[i];
            if (!r.alive)
                continue;
            r.frame = r.frame >= 20 ? 20 + (r.frame - 19) % 4 : (r.frame + 1) % 4;
        }
    }
    // Dead creatures still move, so a stomped flyer drops off the screen.
    for (int i = 0; i < w.creature_count; i++)
        move_creature(w.creatures[i]);
    creature_clock++;
}

void touch_creatures()
{
    StageWorld& w = stage_world;
    // The heroine's stage x: her screen x plus the scroll.
    const double hx = heroine.screen_x + camera.scroll_x;
    for (int i = 0; i < w.creature_count; i++) {
        Creature& r = w.creatures[i];
        // The heroine's values are read afresh: a stomp changes her vy.
        const double y = heroine.y;
        // A stomp needs her feet (y + 16) within 8 pixels of the creature's y while she falls,
        // within 20 pixels across, on a live creature with stomp_kind 0.
        if (std::fabs((y + 16) - r.y) < 8 && heroine.vy > 0 && std::fabs(r.x - hx) < 20 && r.alive &&
            r.stomp_kind == 0) {
            if (r.mode == CreatureMode::ItemWalking) {
                take_item(r);
                continue;
            }
            r.vx = 0;
            r.alive = 0;
            r.frame = r.frame < 20 ? 4 : 24;
            if (r.mode == CreatureMode::Flying)
                r.air_time = 6;
            // Holding Up bounces her higher: -3 instead of -2.
            heroine.vy = key_down(KeyUp) ? -3.0 : -2.0;
            game.score += 100;
            play_effect(SoundEffect::Smash, 28);
            play_effect(SoundEffect::Smash, 30);
        } else if (std::fabs(r.x - hx) < 20 && std::fabs(r.y - y) < 16 && r.alive) {
            if (r.mode == CreatureMode::ItemWalking)
                take_item(r);
            else
                stage_run.dead = 1;
        }
    }
}
