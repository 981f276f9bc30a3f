// The stage picture, back to front: background, clouds, map, items,
// creatures, heroine; the status line and the performance overlay.
#include "stage/stage_picture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "render/blit.h"
#include "resources/world_graphics.h"
#include "base/display.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "stage/heroine.h"
#include "stage/stage_state.h"
#include "stage/stage_world.h"

// Composes the stage picture back to front. draw_stage_frame lays down the background, clouds on
// two themes, the map, the item lists, the creatures and the heroine. draw_map_view does the same
// without creatures and heroine. Positions are world x minus the truncated scroll_x, and
// play-field y plus the 30 rows above the play field. render_status_labels must run before
// draw_status_line, which blits the two images it fills. The drawing calls advance
// background_frame and background_tick themselves, so drawing changes saved state too.
uint16_t status_label_image[StatusLabelWidth * LabelHeight];
uint16_t version_label[VersionLabelWidth * LabelHeight];

namespace {

constexpr int PlayFieldTop = 30;
// Table entry counts taken from the graphic arrays' sizes, used to reject out-of-range types,
// frames and slots before indexing.
constexpr int CreatureStrips = sizeof CreatureFrames / sizeof CreatureFrames[0];
constexpr int CreatureStripFrames = sizeof CreatureFrames[0] / sizeof CreatureFrames[0][0];
constexpr int HeroSlots = sizeof HeroFrames / sizeof HeroFrames[0];

// Truncates towards zero, so -0.5 becomes 0, not -1.
inline int trunc_int(double v) { return static_cast<int>(v); }

bool world_is(WorldTheme a, WorldTheme b, WorldTheme c) { return game.world == a || game.world == b || game.world == c; }

void draw_background()
{
    // An out-of-range frame falls back to the first background picture.
    int frame = background_frame >= 0 && background_frame < BackgroundFrameCount ? background_frame : 0;
    copy_screen(BackgroundFrames[frame] + background_offset(camera.background_x), BackgroundWidth);
}

void draw_clouds()
{
    for (int i = 0; i < 2; i++) {
        // Whole-pixel offset into the 320-column cloud strip; fmod keeps the sign, so -5 stays -5
        // and the wrap below makes it 315.
        int offset = trunc_int(std::fmod(std::trunc(camera.cloud_x[i]), 320.0));
        if (offset < 0)
            offset += 320;
        draw_layer_strip(CloudLayers[i] + offset, CloudLayerHeights[i], i == 0 ? 0 : 24);
    }
}

// full_blend: tile 6 is mixed without a key (the stage picture), or drawn
// as any other tile (the map view).
void draw_map(double scroll_x, bool full_blend)
{
    // scroll_x 83.5 gives first column 10 and shift 3, so column 10 starts at x -3; 41 columns
    // (0..40) cover 320 pixels plus the partly shown one.
    const int first = trunc_int(scroll_x / 8);
    const int shift = trunc_int(scroll_x) % 8;
    for (int r = 0; r < MapRows; r++) {
        for (int k = 0; k <= 40; k++) {
            int code = map_cell(first + k, r);
            // Code 0 is an empty cell and draws nothing.
            if (code == 0)
                continue;
            int x = 8 * k - shift;
            int y = 8 * r;  // tiles take play-field y; the blitter adds the 30 rows
            if (code == 6 && full_blend)
                draw_tile_blend(code, x, y);
            else if (code >= 8 && code <= 11)
                draw_tile_blend_keyed(code, x, y);
            else
                draw_tile(code, x, y);
        }
    }
}

void draw_items(double scroll_x)
{
    const StageWorld& w = stage_world;
    const int sx = trunc_int(scroll_x);
    for (int i = 0; i < w.diamond_count; i++) {
        const Diamond& d = w.diamonds[i];
        // Frame 255 marks a taken diamond, and any frame of 10 or more is skipped too; only
        // diamonds reaching into the 320-pixel window (16 wide) are drawn.
        if (d.frame < 255 && scroll_x - 16 < d.x && d.x < scroll_x + 320 && d.frame < 10)
            draw_sprite(DiamondFrames[d.frame], d.x - sx, trunc_int(d.y + PlayFieldTop), 16, 16);
    }
    for (int i = 0; i < w.bonus_block_count; i++) {
        const BonusBlock& b = w.bonus_blocks[i];
        // The used state 18 is still drawn, each block with the picture of its own state; only
        // states outside 0..18 are skipped.
        if (scroll_x - 24 < b.x && b.x < scroll_x + 320 && b.state >= 0 && b.state < 19)
            draw_sprite(BonusBlockFrames[b.state], b.x - sx, trunc_int(b.y + PlayFieldTop), 24, 16);
    }
    for (int i = 0; i < w.brick_count; i++) {
        const Brick& b = w.bricks[i];
        if (scroll_x - 24 < b.x && b.x < scroll_x + 320 && b.state >= 0 && b.state < 6)
            draw_sprite(BrickFrames[b.state], b.x - sx, trunc_int(b.y + PlayFieldTop), 24, 16);
    }
    for (int i = 0; i < w.crumble_floor_count; i++) {
        const CrumbleFloor& f = w.crumble_floors[i];
        if (scroll_x - 16 < f.x && f.x < scroll_x + 320 && f.state >= 0 && f.state < 6)
            draw_sprite(CrumbleFrames[f.state], f.x - sx, trunc_int(f.y + PlayFieldTop), 16, 8);
    }
    // Pop diamonds at y 200 or more are idle and drawn nowhere.
    for (const PopDiamond& p : w.pop_diamonds) {
        if (p.y < 200 && scroll_x - 8 < p.x && p.x < scroll_x + 320)
            draw_sprite(ParticleTile, p.x - sx, trunc_int(p.y + PlayFieldTop), 8, 8);
    }
}

void draw_creatures(double scroll_x)
{
    const StageWorld& w = stage_world;
    const int sx = trunc_int(scroll_x);
    for (int i = 0; i < w.creature_count; i++) {
        const Creature& c = w.creatures[i];
        // The left test uses each creature's own width; a y of 240 or more lies below the picture.
        if (!(scroll_x - c.width < c.x && c.x < scroll_x + 320 && c.y < 240))
            continue;
        // A type without a picture strip is not drawn at all.
        if (c.type < 0 || c.type >= CreatureStrips || c.frame < 0 || c.frame >= CreatureStripFrames)
            continue;
        draw_sprite(CreatureFrames[c.type][c.frame], trunc_int(c.x) - sx, trunc_int(c.y) + PlayFieldTop, c.width,
                    c.height);
    }
}

void draw_heroine()
{
    // Slots from 10 up hold the powered-up looks, so any power level above 0 shifts the frame by
    // ten; a slot outside HeroFrames draws nothing.
    int slot = heroine.hero_frame + (game.power_level == 0 ? 0 : 10);
    if (slot < 0 || slot >= HeroSlots)
        return;
    draw_sprite(HeroFrames[slot], trunc_int(heroine.screen_x), trunc_int(heroine.y) + PlayFieldTop, 24, 24);
}

}  // namespace

int background_offset(double background_x)
{
    // The camera moves the background by a sixth one way and a quarter the
    // other, so the offset drifts; wrap it round the picture's 640 columns.
    double whole = std::trunc(background_x);
    // A NaN or infinite x gives offset 0 instead of an undefined cast.
    if (!std::isfinite(whole))
        return 0;
    // For example -10 comes out as 630.
    double m = std::fmod(whole, 640.0);
    if (m < 0)
        m += 640.0;
    return static_cast<int>(m);
}

void render_status_labels()
{
    // Both images are cleared first so they hold only the newly drawn text.
    memset(version_label, 0, sizeof version_label);
    memset(status_label_image, 0, sizeof status_label_image);
    draw_text_into("  V0.83", 0, 0, text_colour, version_label, VersionLabelWidth);
    draw_text_into("ZERLO   BONUS   LIVES  STAGE  TIME", 0, 0, text_colour, status_label_image, StatusLabelWidth);
}

void draw_stage_frame(double scroll_x)
{
    draw_background();
    // On the Water, Title and Lava themes the background steps one frame every five pictures,
    // through 20 frames; the tick advances on every picture.
    if (background_tick % 5 == 0 && world_is(WorldTheme::Water, WorldTheme::Title, WorldTheme::Lava))
        background_frame = (background_frame + 1) % 20;
    background_tick++;
    if (game.world == WorldTheme::Water || game.world == WorldTheme::Snow)
        draw_clouds();
    draw_map(scroll_x, true);
    draw_items(scroll_x);
    draw_creatures(scroll_x);
    draw_heroine();
}

void draw_map_view(double scroll_x)
{
    draw_background();
    // The map view steps every tenth picture through 10 frames on every theme, and always draws
    // clouds.
    if (background_tick % 10 == 0)
        background_frame = (background_frame + 1) % 10;
    background_tick++;
    draw_clouds();
    draw_map(scroll_x, false);
    draw_items(scroll_x);
}

void draw_status_line()
{
    draw_sprite(status_label_image, 20, 10, StatusLabelWidth, LabelHeight);
    char line[96];
    // The diamond figure is the counter towards the next life, not the length of the diamond list.
    snprintf(line, sizeof line, "%5d   %5d   %5d  %5d  %4d", game.score, diamond_count, game.lives,
             game.stage_number, game.stage_time);
    draw_text(line, 20, 18, text_colour);
    draw_sprite(version_label, 250, 219, VersionLabelWidth, LabelHeight);
}

void draw_performance_overlay(float& average_frame_time)
{
    // The reset goes back to the caller through the reference, so the stored average is changed
    // too.
    if (average_frame_time < 0 || average_frame_time > 300)
        average_frame_time = 0;
    const float a = average_frame_time;
    char line[64];
    // Scales milliseconds to a percentage: an average of about 11.76 ms shows 100%.
    snprintf(line, sizeof line, "SYS:%3.0f%%", a * 8.5034008);
    draw_text(line, 5, 201, text_colour);
    snprintf(line, sizeof line, "TIM:%3.1f MS", static_cast<double>(a));
    draw_text(line, 5, 210, text_colour);
    draw_text(simd_available ? "USING MMX" : "NO MMX DETECTED!", 5, 192, text_colour);
    draw_text(input.pad_present ? "GAMEPAD: ENABLED" : "GAMEPAD: NOT CONNECTED", 5, 219, text_colour);
}
