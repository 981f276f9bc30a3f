// The picture's own arithmetic: the background offset, the clocks the
// drawing advances, and drawing a frame with odd records.
#include <gtest/gtest.h>

#include "resources/world_graphics.h"
#include "stage/stage_picture.h"
#include "stage_fixture.h"

namespace {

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
    EXPECT_EQ(background_frame, 0);  // 20 steps: wrapped once
    draw_stage_frame(0);
    EXPECT_EQ(background_frame, 1);
}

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
