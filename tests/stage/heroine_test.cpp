// The heroine: probes, jump, gravity, walls, ceiling, controls, camera,
// deadly tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "stage_fixture.h"

namespace {

class Heroine : public StageTest {
protected:
    StageFixture flat()
    {
        StageFixture f;
        f.ground(0, 200);
        f.stop_column(220);
        return f;
    }
};

TEST_F(Heroine, FallsFromTheStartAndRestsAtY160OnGroundAtRow23)
{
    start(flat());
    EXPECT_EQ(heroine.y, 10);
    EXPECT_EQ(heroine.screen_x, 0);
    settle();
    EXPECT_EQ(heroine.y, 160);
    EXPECT_EQ(probe_feet(heroine_xs(), 160), TileClass::Solid);
    run(50);
    EXPECT_EQ(heroine.y, 160);
    EXPECT_FALSE(stage_run.dead);
}

TEST_F(Heroine, FallingReachesFourAndStaysThere)
{
    StageFixture f;  // no ground at all
    start(f);
    std::vector<double> speeds;
    for (int i = 0; i < 60; i++) {
        run(1);
        speeds.push_back(heroine.vy);
    }
    EXPECT_EQ(*std::max_element(speeds.begin(), speeds.end()), 4.0);
    EXPECT_EQ(speeds[59], 4.0);
}

TEST_F(Heroine, FullJumpRises73AndAHalfIn42Frames)
{
    start(flat());
    settle();
    run(3);
    std::vector<double> ys;
    for (int i = 0; i < 120; i++) {
        run(1, StepUp);
        ys.push_back(heroine.y);
    }
    EXPECT_EQ(ys[0], 157);
    EXPECT_EQ(ys[41], 160 - 73.5);
    EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), 160 - 73.5);
    // Back on the ground, Up still held: no second jump.
    EXPECT_EQ(ys.back(), 160);
    run(30, StepUp);
    EXPECT_EQ(heroine.y, 160);
}

TEST_F(Heroine, ReleasingUpCutsTheRiseToOne)
{
    start(flat());
    settle();
    run(3, StepUp);
    EXPECT_EQ(heroine.vy, -3.0);
    run(1);
    EXPECT_EQ(heroine.vy, -1.0);
    EXPECT_EQ(heroine.jump_armed, 1);
}

TEST_F(Heroine, CeilingTurnsTheRiseIntoAFallAtOnce)
{
    StageFixture f = flat();
    for (int c = 4; c < 14; c++)
        f.tile(c, 14, GroundTile);  // ceiling tiles at y 112..119
    start(f);
    settle();
    place(48, 160);
    run(2);
    double lowest = 1e9;
    bool bounced = false;
    for (int i = 0; i < 60 && !bounced; i++) {
        double before = heroine.vy;
        run(1, StepUp);
        lowest = std::min(lowest, heroine.y);
        if (before < 0 && heroine.vy > 0) {
            EXPECT_EQ(heroine.vy, 1.0);
            bounced = true;
        }
    }
    EXPECT_TRUE(bounced);
    // Her head row is 14 once y is below 116: she gets no further than one
    // more step of 3 pixels.
    EXPECT_GE(lowest, 116 - 3 - 3);
}

// Feet on a single solid tile (column 5) at the left or right end of her
// three feet columns: she stands only where the support survives a shift of
// 2 pixels both ways.
struct LedgeCase {
    int solid_column;
    double xs;
    TileClass below;
};

class Ledge : public StageTest, public testing::WithParamInterface<LedgeCase> {};

TEST_P(Ledge, SupportMustSurviveTwoPixels)
{
    StageFixture f;
    f.tile(GetParam().solid_column, 23, GroundTile);
    start(f);
    place(GetParam().xs, 160);
    EXPECT_EQ(probe_feet(GetParam().xs, 160), TileClass::Solid);
    sense_surroundings();
    EXPECT_EQ(sensed.below, GetParam().below);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ledge,
                         testing::Values(LedgeCase{5, 40, TileClass::Solid},   // cols 5..7, shifts stay on 5
                                         LedgeCase{5, 42, TileClass::Empty},   // +2 reaches cols 6..8
                                         LedgeCase{7, 38, TileClass::Solid},   // cols 5..7, -2 still 5..7
                                         LedgeCase{7, 36, TileClass::Empty})); // -2 reaches cols 4..6

TEST_F(Heroine, ProbesSeeNothingFarAboveTheMap)
{
    StageFixture f;
    for (int i = 0; i < MapBytes; i++)
        f.bytes[MapOffset + i] = GroundTile;
    start(f);
    EXPECT_EQ(probe_feet(40, -30), TileClass::Empty);
    EXPECT_EQ(probe_head(40, -30), TileClass::Empty);
    EXPECT_EQ(probe_side(40, -30), TileClass::Empty);
    EXPECT_EQ(probe_feet(40, -20), TileClass::Solid);
}

TEST_F(Heroine, ExitCountsAtTheHeadButNotUnderTheFeet)
{
    StageFixture f;
    f.tile(5, 23, 255);
    f.tile(5, 20, 255);
    start(f);
    EXPECT_EQ(probe_feet(40, 160), TileClass::Empty);
    EXPECT_EQ(probe_head(40, 160), TileClass::Exit);
}

TEST_F(Heroine, RightSpeedRampsEveryEightFramesAndBackDown)
{
    start(flat());
    settle();
    run(5);
    std::vector<double> vx;
    for (int i = 0; i < 40; i++) {
        run(1, StepRight);
        vx.push_back(heroine.vx);
    }
    EXPECT_EQ(vx[0], 0.25);
    EXPECT_EQ(vx[7], 0.25);
    EXPECT_EQ(vx[8], 0.5);
    EXPECT_EQ(vx[31], 1.0);
    EXPECT_EQ(vx[32], 1.25);
    EXPECT_EQ(vx[39], 1.25);
    run(1);
    EXPECT_EQ(heroine.vx, 1.0);
    run(7);
    EXPECT_EQ(heroine.vx, 1.0);
    run(1);
    EXPECT_EQ(heroine.vx, 0.75);
    run(40);
    EXPECT_EQ(heroine.vx, 0);
    EXPECT_EQ(heroine.hero_frame, 0);
}

TEST_F(Heroine, StandingAfterWalkingLeftFacesLeft)
{
    StageFixture f = flat();
    start(f);
    settle();
    place(100, 160);
    run(20, StepLeft);
    EXPECT_LT(heroine.vx, 0);
    EXPECT_GE(heroine.hero_frame, 6);
    EXPECT_LE(heroine.hero_frame, 8);
    run(60);
    EXPECT_EQ(heroine.hero_frame, 5);
}

TEST_F(Heroine, WallStopsHer)
{
    StageFixture f = flat();
    for (int r = 18; r < 23; r++)
        f.tile(12, r, GroundTile);
    start(f);
    settle();
    run(200, StepRight);
    EXPECT_EQ(heroine.vx, 0);
    // Her right probe column (XS/8 + 3) reaches column 12 from x 72.
    EXPECT_GE(heroine.screen_x, 72);
    EXPECT_LT(heroine.screen_x, 72 + 1.25);
}

TEST_F(Heroine, CameraFollowsPast160AndStopsBeforeTheStopColumn)
{
    StageFixture f;
    f.ground(0, 70);
    f.stop_column(60);
    start(f);
    settle();
    double most_right_screen = 0;
    for (int i = 0; i < 800; i++) {
        run(1, StepRight);
        if (camera.scroll_x < 150)
            most_right_screen = std::max(most_right_screen, heroine.screen_x);
    }
    EXPECT_LE(most_right_screen, 160);
    EXPECT_GE(camera.scroll_x, 160);
    EXPECT_LT(camera.scroll_x, 161.25);
    EXPECT_GT(heroine.screen_x, 295);
    EXPECT_LE(heroine.screen_x, 296.25);
    EXPECT_GT(camera.background_x, 0);
}

TEST_F(Heroine, WithoutStopColumnTheCameraStopsAtTheBufferEnd)
{
    StageFixture f;
    f.ground(0, MapColumns - 1);
    start(f);
    settle();
    for (int i = 0; i < 3000; i++)
        run(1, StepRight);
    EXPECT_GE(camera.scroll_x, 8 * (MapColumns - 40));
    EXPECT_LT(camera.scroll_x, 8 * (MapColumns - 40) + 1.25);
}

TEST_F(Heroine, WalkingBackLeftScrollsOnlyLeftOfX32)
{
    StageFixture f = flat();
    start(f);
    settle();
    run(400, StepRight);
    double scroll = camera.scroll_x;
    ASSERT_GT(scroll, 100);
    // Slowing down she still moves right and the camera with her; then she
    // walks left on the screen first.
    while (heroine.vx > 0)
        run(1, StepLeft);
    scroll = camera.scroll_x;
    run(60, StepLeft);
    EXPECT_EQ(camera.scroll_x, scroll);
    EXPECT_LT(heroine.screen_x, 150);
    run(600, StepLeft);
    EXPECT_EQ(camera.scroll_x, 0);
    EXPECT_EQ(heroine.screen_x, 0);
    EXPECT_EQ(heroine.vx, 0);
}

TEST_F(Heroine, DeadlyTilesKillOnlyBelowY24)
{
    StageFixture f;
    for (int c = 0; c < 3; c++)
        f.tile(c, 4, 60);  // under her feet at the start (row 10/8 + 3)
    start(f);
    run(60);
    // Neither ground nor air: she keeps her speed and hangs there.
    EXPECT_EQ(heroine.y, 10);
    EXPECT_FALSE(stage_run.dead);

    StageFixture g;
    g.ground(0, 20, 23, 8);  // spikes as ground
    start(g);
    bool died = false;
    for (int i = 0; i < 200 && !died; i++) {
        run(1);
        died = stage_run.dead;
    }
    EXPECT_TRUE(died);
}

TEST_F(Heroine, FallingBelow180Dies)
{
    StageFixture f;
    start(f);
    double y_at_death = 0;
    for (int i = 0; i < 200; i++) {
        run(1);
        if (stage_run.dead) {
            y_at_death = heroine.y;
            break;
        }
    }
    EXPECT_GT(y_at_death, 180);
    EXPECT_LE(y_at_death, 184);
    EXPECT_EQ(heroine.hero_frame, 25);
    EXPECT_EQ(heroine.vy, -3.0 + (stage_run.gravity_clock % 7 == 1 ? 0.5 : 0));
    // She jumps up once and falls out; the loop ends after y passes 230.
    int frames = 0;
    while (run(1))
        frames++;
    EXPECT_GT(heroine.y, 230);
    EXPECT_EQ(stage_outcome(), StageResult::LifeLost);
}

}  // namespace
