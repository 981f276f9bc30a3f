// Diamonds, bonus blocks, bricks, crumbling floors and pop diamonds: what
// the heroine takes, how the items animate, and the points.
#include "stage/items.h"

#include "audio/sound.h"
#include "render/blit.h"
#include "stage/game_progress.h"
#include "stage/heroine.h"
#include "stage/stage_state.h"
#include "stage/stage_world.h"

namespace {

void extra_life()
{
    // Each extra life also raises the diamond threshold by 100.
    game.lives++;
    extra_life_threshold += 100;
}

void release_pop_diamond(const BonusBlock& b)
{
    for (PopDiamond& p : stage_world.pop_diamonds) {
        // A pop diamond whose y is past 200 is idle and may be reused; when none is idle, nothing
        // is released.
        if (p.y > 200) {
            p.x = b.x + 8;
            p.y = b.y;
            p.vy = -3.0;
            return;
        }
    }
}

// The power-up item stands on its block and walks off to the right.
void release_item(const BonusBlock& b)
{
    StageWorld& w = stage_world;
    // When every creature slot is taken, the block gives no item.
    if (w.creature_count >= MaxCreatures)
        return;
    Creature& c = w.creatures[w.creature_count++];
    c = Creature{};
    c.x = b.x + 8;
    c.y = b.y - 18;
    c.vx = 0.6;
    c.vy = 0;
    c.type = PowerUpItemType;
    c.mode = CreatureMode::ItemWalking;
    c.stomp_kind = 0;
    c.frame = 0;
    c.width = 24;
    c.height = 18;
    c.air_time = 0;
    c.alive = 1;
}

}  // namespace

void collect_items()
{
    StageWorld& w = stage_world;
    const double scroll = camera.scroll_x;
    const double xs = heroine.screen_x;
    const double y = heroine.y;
    const double vy = heroine.vy;

    // The loop stops at the first diamond more than 24 pixels right of her, so this relies on the
    // diamonds being kept in x order.
    for (int i = first_at_or_after(w.diamonds, w.diamond_count, xs + scroll - 24); i < w.diamond_count; i++) {
        Diamond& d = w.diamonds[i];
        if (d.x > xs + scroll + 24)
            break;
        // Frame 255 marks a diamond already taken; animate_items_by leaves it there.
        if (d.frame >= 255)
            continue;
        double dx = d.x - scroll;
        // Overlap test in screen pixels: with her at 100 and scroll 0, a diamond at x 90 is in
        // reach because 106 >= 100 and 90 <= 118.
        if (dx + 16 >= xs && dx <= xs + 18 && d.y + 10 >= y && y + 26 >= d.y) {
            game.score += 40;
            diamond_count++;
            d.frame = 255;
            if (extra_life_threshold != 0 && diamond_count % extra_life_threshold == 0)
                extra_life();
            play_effect(SoundEffect::Star, 29);
        }
    }

    for (int i = 0; i < w.bonus_block_count; i++) {
        BonusBlock& b = w.bonus_blocks[i];
        // State 10 and above means the block was already taken.
        if (b.state >= 10)
            continue;
        double dx = b.x - scroll;
        // The block pays out only while she moves up or not at all, that is, when she hits it from
        // below.
        if (dx + 24 >= xs && dx <= xs + 18 && b.y + 14 >= y && y + 12 >= b.y && vy <= 0) {
            game.score += 90;
            diamond_count++;
            b.state = 10;
            if (diamond_count % 100 == 0)
                extra_life();
            play_effect(SoundEffect::Star, 29);
            release_pop_diamond(b);
            if (b.has_item)
                release_item(b);
        }
    }

    // Bricks break only when she is powered up; state 1 starts the crumble, animate_items_by
    // carries it to 5, and sensing ignores states of 5 and above.
    if (game.power_level > 0) {
        for (int i = first_at_or_after(w.bricks, w.brick_count, xs + scroll - 24); i < w.brick_count; i++) {
            Brick& b = w.bricks[i];
            if (b.x > xs + scroll + 24)
                break;
            if (b.state != 0)
                continue;
            double dx = b.x - scroll;
            if (dx + 16 >= xs && dx <= xs + 16 && b.y + 16 >= y && b.y + 8 <= y && vy <= 0) {
                b.state = 1;
                game.score += 40;
                play_effect(SoundEffect::Crumble, 28);
            }
        }
    }
}

void animate_items() { animate_items_by(stage_run.stage_clock); }

// Every 8 ticks diamond frames cycle 0 to 9, untaken blocks cycle states 0 to 7, bricks and floors
// in states 1 to 4 move one state on, and the shared tile page turns.
void animate_items_by(int clock)
{
    StageWorld& w = stage_world;
    if (clock % 8 == 0) {
        for (int i = 0; i < w.diamond_count; i++)
            if (w.diamonds[i].frame < 255)
                w.diamonds[i].frame = (w.diamonds[i].frame + 1) % 10;
        for (int i = 0; i < w.brick_count; i++)
            if (w.bricks[i].state >= 1 && w.bricks[i].state <= 4)
                w.bricks[i].state++;
        for (int i = 0; i < w.bonus_block_count; i++) {
            int& s = w.bonus_blocks[i].state;
            if (s < 8)
                s = (s + 1) % 8;
            else if (s <= 17)
                s++;
        }
        // Every tile of the map changes picture together.
        tile_page = (tile_page + 1) % 4;
        for (int i = 0; i < w.crumble_floor_count; i++)
            if (w.crumble_floors[i].state >= 1 && w.crumble_floors[i].state <= 4)
                w.crumble_floors[i].state++;
    }
    // Taken blocks also advance every 3rd tick, so state 10 reaches 18 faster than by the 8-tick
    // steps alone; at 18 they stop.
    if (clock % 3 == 0) {
        for (int i = 0; i < w.bonus_block_count; i++) {
            int& s = w.bonus_blocks[i].state;
            if (s >= 10 && s <= 17)
                s++;
        }
    }
}

void move_pop_diamonds()
{
    for (PopDiamond& p : stage_world.pop_diamonds) {
        // Gravity adds 0.2 per frame up to 8: a diamond launched at -3 peaks after 15 frames, then
        // falls until past 200 frees its slot.
        if (p.y < 200) {
            if (p.vy < 8)
                p.vy += 0.2;
            p.y += p.vy;
        }
    }
}
