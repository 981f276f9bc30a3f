// The picture's own arithmetic: the background offset, the clocks the
// drawing advances, and drawing a frame with odd records.
#include <gtest/gtest.h>

#include "resources/world_graphics.h"
#include "stage/stage_picture.h"
#include "stage_fixture.h"

namespace {

// The expectations pin a truncation toward zero followed by a wrap into 0 to 639: 700.7 gives 60,
// -0.5 truncates to 0 rather than wrapping, and -641 wraps through -1 to 639.
TEST(BackgroundOffset, WrapsIntoThePicture)
{
    EXPECT_EQ(background_offset(0), 0);
    EXPECT_EQ(background_offset(639.9), 639);
    EXPECT_EQ(background_offset(640), 0);
    EXPECT_EQ(background_offset(700.7), 60);
    EXPECT_EQ(background_offset(-0.5), 0);
    EXPECT_EQ(background_offset(-1), 639);
    EXPECT_EQ(background_offset(-641), 639);
}

class Picture : public StageTest {};

// The tick advances on every draw in any world, but only an animated world moves the frame; the
// counts fit a step on each draw that finds the tick at a multiple of five.
TEST_F(Picture, BackgroundAnimatesOnlyInAnimatedWorlds)
{
    StageFixture f;
    start(f);
    background_tick = 0;
    background_frame = 0;
    game.world = WorldTheme::Cave;
    for (int i = 0; i < 10; i++)
        draw_stage_frame(0);
    EXPECT_EQ(background_frame, 0);
    EXPECT_EQ(background_tick, 10);
    game.world = WorldTheme::Water;
    for (int i = 0; i < 100; i++)
        draw_stage_frame(0);
    // Cave left the tick at 10, so the Water draws meet ticks 10, 15 and so on up to 105, which is
    // 20 steps and a full wrap; the draw at tick 110 steps to 1.
    EXPECT_EQ(background_frame, 0);  // 20 steps: wrapped once
    draw_stage_frame(0);
    EXPECT_EQ(background_frame, 1);
}

// Here a step comes on each call that finds the tick at a multiple of ten: calls at ticks 0 to 90
// make ten steps back to 0, and the call at tick 100 steps to 1.
TEST_F(Picture, MapViewStepsEveryTenthCallAndWrapsAtTen)
{
    StageFixture f;
    start(f);
    background_tick = 0;
    background_frame = 0;
    game.world = WorldTheme::Cave;
    for (int i = 0; i < 100; i++)
        draw_map_view(0);
    EXPECT_EQ(background_frame, 0);
    draw_map_view(0);
    EXPECT_EQ(background_frame, 1);
}

TEST_F(Picture, OddRecordsDrawWithoutHarm)
{
    StageFixture f;
    f.object(0, 200, 3, 10);  // a type without a picture strip
    start(f);
    heroine.hero_frame = 25;
    game.power_level = 3;
    camera.background_x = -5000.25;
    draw_stage_frame(13.7);
    // An average out of range, too large (400) or negative, is reset to 0, while 12.5 is kept.
    float average = 400;
    draw_performance_overlay(average);
    EXPECT_EQ(average, 0);
    average = -1;
    draw_performance_overlay(average);
    EXPECT_EQ(average, 0);
    average = 12.5f;
    draw_performance_overlay(average);
    EXPECT_EQ(average, 12.5f);
}

}  // namespace

namespace {

// Pitch is counted in bytes, so it is halved to index 16-bit pixels, and ViewTop and ViewLeft move
// the origin to the play field's corner.
uint16_t view_pixel(int x, int y)
{
    return back_buffer.pixels[(ViewTop + y) * (back_buffer.pitch / 2) + ViewLeft + x];
}

// A diamond at x = scroll_x - 16 is culled; half a pixel further right it
// shows its last column at the picture's left edge.
struct CullCase {
    double scroll_x;
    bool drawn;
};

class DiamondCulling : public StageTest, public testing::WithParamInterface<CullCase> {};

// The diamond's left edge sits at x 16; a scroll of 32 puts it at -16, fully off the picture,
// while 31.5 leaves its last column on pixel 0.
TEST_P(DiamondCulling, StrictBoundOnTheLeft)
{
    StageFixture f;
    f.diamond(2, 10);  // x 16, y 80
    start(f);
    for (uint16_t& p : DiamondFrames[0])
        p = 0x1234;
    game.world = WorldTheme::Cave;
    draw_stage_frame(GetParam().scroll_x);
    EXPECT_EQ(view_pixel(0, 80 + 30) == 0x1234, GetParam().drawn);
    for (uint16_t& p : DiamondFrames[0])
        p = 0;
}

INSTANTIATE_TEST_SUITE_P(Edges, DiamondCulling,
                         testing::Values(CullCase{32.0, false}, CullCase{31.5, true}, CullCase{17.0, true}));

}  // namespace

namespace {

TEST_F(Picture, MapShiftsByTheScrollsWholePixels)
{
    StageFixture f;
    f.tile(1, 5, 30);  // a tile of column 1 at play-field y 40
    start(f);
    uint16_t saved[TileSheetPages][8];
    for (int page = 0; page < TileSheetPages; page++)
        for (int r = 0; r < 8; r++) {
            // Tile 30 sits in a sheet 40 tiles (320 pixels) wide, so at tile row 30 / 40 = 0 and
            // pixel x 8 * (30 % 40) = 240; every page is painted.
            uint16_t* row = &TileSheets[page][(8 * (30 / 40) + r) * 320 + 8 * (30 % 40)];
            saved[page][r] = row[0];
            for (int c = 0; c < 8; c++)
                row[c] = 0x4321;
        }
    // The masks are rebuilt after the sheet pixels change, so the drawing works from the painted
    // tile.
    build_tile_row_masks();
    game.world = WorldTheme::Cave;
    // Only the whole 13 pixels of 13.7 count: column 1 starts at x 8, and 8 - 13 = -5, so its
    // eight pixels cover -5 to 2.
    draw_stage_frame(13.7);  // column 1 first, 5 pixels to the left
    EXPECT_EQ(view_pixel(2, 70), 0x4321);
    EXPECT_NE(view_pixel(3, 70), 0x4321);
    for (int page = 0; page < TileSheetPages; page++)
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++)
                TileSheets[page][(8 * (30 / 40) + r) * 320 + 8 * (30 % 40) + c] = saved[page][r];
    build_tile_row_masks();
}

}  // namespace
