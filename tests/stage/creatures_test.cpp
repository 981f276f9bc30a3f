// Creatures: walking, turning, falling, flying, bobbing; stomp and touch.
#include <gtest/gtest.h>

#include <algorithm>

#include "stage_fixture.h"

namespace {

class Creatures : public StageTest {
protected:
    // The heroine parked on her own ground at the left, out of the way.
    StageFixture with_heroine_ground()
    {
        StageFixture f;
        f.ground(0, 3);
        f.stop_column(100);
        return f;
    }
};

TEST_F(Creatures, WalkerTurnsAtThePlatformEdgeAndBack)
{
    StageFixture f = with_heroine_ground();
    f.ground(10, 20);
    f.object(0, 0, 15, 20);  // x 119, y 166
    start(f);
    Creature& w = creature(0);
    // The lowest and highest x over 400 frames are the walker's two turning points, pinned by the
    // bounds below.
    double min_x = w.x, max_x = w.x;
    bool turned = false;
    for (int i = 0; i < 400; i++) {
        run(1);
        min_x = std::min(min_x, w.x);
        max_x = std::max(max_x, w.x);
        // The walker starts off going left, so its first positive vx marks the turn at the left
        // edge.
        if (!turned && w.vx > 0) {
            turned = true;
            EXPECT_LT(w.frame, 20);
        }
    }
    EXPECT_TRUE(turned);
    // On flat ground it never moves up or down.
    EXPECT_EQ(w.y, 166);
    // It turns once its three ground columns have left the platform at x 80
    // (columns 7..9 under it means x < 64), and likewise at the right end
    // (columns 21..23 under it from x 168).
    EXPECT_GE(min_x, 63);
    EXPECT_LT(min_x, 64);
    EXPECT_GE(max_x, 168);
    EXPECT_LT(max_x, 169);
}

// A tile code put into the ground, and whether a walker turns before it with x no lower than 47.
struct SpikeCase {
    uint8_t code;
    bool turns_at_48;
};

class SpikeTurn : public StageTest, public testing::WithParamInterface<SpikeCase> {};

TEST_P(SpikeTurn, WalkerTurnsBeforeTiles8To11)
{
    StageFixture f;
    f.ground(0, 40);
    // The code replaces the ground at column 5, at x 40 to 47. A walker coming left from column 15
    // turns at codes 8 to 11 and walks on past the others.
    f.tile(5, 23, GetParam().code);
    f.object(0, 0, 15, 20);
    start(f);
    // The heroine is moved to x 280, away from the walker's path.
    place(280, 160);
    Creature& w = creature(0);
    double min_x = w.x;
    for (int i = 0; i < 300; i++) {
        run(1);
        min_x = std::min(min_x, w.x);
    }
    if (GetParam().turns_at_48) {
        EXPECT_GE(min_x, 47);
        EXPECT_LT(min_x, 48);
    } else {
        EXPECT_LT(min_x, 47);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, SpikeTurn,
                         testing::Values(SpikeCase{8, true}, SpikeCase{9, true}, SpikeCase{10, true},
                                         SpikeCase{11, true}, SpikeCase{60, false}, SpikeCase{GroundTile, false}));

TEST_F(Creatures, CreatureInMidAirTurnsFiveTimesThenFalls)
{
    StageFixture f = with_heroine_ground();
    f.object(0, 0, 40, 5);
    start(f);
    Creature& w = creature(0);
    double vx[8];
    // vx flips on each frame without ground, 0.6 then -0.6 and so on. On the sixth frame vx stays
    // 0.6 and vy starts at 0.75 instead.
    for (int i = 0; i < 8; i++) {
        run(1);
        vx[i] = w.vx;
    }
    EXPECT_EQ(vx[0], 0.6);
    EXPECT_EQ(vx[1], -0.6);
    EXPECT_EQ(vx[4], 0.6);
    EXPECT_EQ(vx[5], 0.6);  // sixth frame without ground: falls instead
    EXPECT_EQ(w.vy, 0.75);
    // The fall speed stops at 4.0, and after 200 frames the creature is no longer alive and its
    // frame is 0.
    run(200);
    EXPECT_EQ(w.vy, 4.0);
    EXPECT_EQ(w.alive, 0);
    EXPECT_EQ(w.frame, 0);
}

TEST_F(Creatures, FastFlyerBouncesBetweenWallsAtItsHeight)
{
    StageFixture f = with_heroine_ground();
    // Two full-height walls, at columns 20 and 40, box in the type 100 flyer placed between them.
    for (int r = 0; r < 25; r++) {
        f.tile(20, r, GroundTile);
        f.tile(40, r, GroundTile);
    }
    f.object(0, 100, 30, 10);
    start(f);
    Creature& c = creature(0);
    double min_x = c.x, max_x = c.x;
    for (int i = 0; i < 300; i++) {
        run(1);
        // Its speed is 2 on every frame; a wall only changes the sign.
        EXPECT_EQ(std::fabs(c.vx), 2.0);
        min_x = std::min(min_x, c.x);
        max_x = std::max(max_x, c.x);
    }
    EXPECT_EQ(c.y, 86);
    EXPECT_LT(min_x, 8 * 21 + 2);
    EXPECT_GT(max_x, 8 * 40 - 24 - 10);
    EXPECT_LE(max_x, 8 * 40 - 24 + 2);
}

TEST_F(Creatures, BobberHopsOnTheSineTable)
{
    StageFixture f = with_heroine_ground();
    f.object(0, 6, 30, 18);
    start(f);
    Creature& b = creature(0);
    // Starting at y 150, one update lowers y by the table entry at the old phase, and phase moves
    // on by one and wraps at 320.
    int phase = b.phase;
    EXPECT_EQ(b.y, 150);
    update_creatures();
    EXPECT_EQ(b.y, 150 - bob_table[phase]);
    EXPECT_EQ(b.phase, (phase + 1) % 320);
}

TEST_F(Creatures, AnimationStepsEveryTenthUpdate)
{
    StageFixture f = with_heroine_ground();
    f.ground(10, 30);
    f.object(0, 0, 20, 20);
    start(f);
    // Resetting the clock makes the first update a step. Steps come at updates 1, 11, 21 and 31,
    // alternating 21 and 20, so the frame is still 21 after 10 updates and 20 after 40.
    creature_clock = 0;
    update_creatures();
    EXPECT_EQ(creature(0).frame, 21);
    for (int i = 0; i < 9; i++)
        update_creatures();
    EXPECT_EQ(creature(0).frame, 21);
    for (int i = 0; i < 30; i++)
        update_creatures();
    EXPECT_EQ(creature(0).frame, 20);
}

// The heroine dropping onto a creature standing still under her.
struct StompCase {
    int type;
    bool up_held;
    bool stomped;
    double bounce;
};

class Stomp : public StageTest, public testing::WithParamInterface<StompCase> {};

TEST_P(Stomp, LandingOnACreature)
{
    StageFixture f;
    f.ground(0, 40);
    f.object(0, GetParam().type, 11, 20);  // x 87, y 166
    start(f);
    Creature& c = creature(0);
    // With vx and phase at zero the creature stays directly under x 87, where the heroine is
    // dropped at 2 pixels a frame.
    c.vx = 0;
    c.phase = 0;
    place(87, 120);
    heroine.vy = 2.0;
    int score = game.score;
    bool bounced = false;
    // The loop stops at her death or at her first upward speed, which is a stomp's bounce.
    for (int i = 0; i < 30 && !stage_run.dead && !bounced; i++) {
        run(1, GetParam().up_held ? StepUp : 0);
        bounced = heroine.vy < 0;
    }
    if (GetParam().stomped) {
        ASSERT_TRUE(bounced);
        EXPECT_EQ(heroine.vy, GetParam().bounce);
        EXPECT_EQ(game.score, score + 100);
        EXPECT_EQ(c.alive, 0);
        EXPECT_EQ(c.frame, 24);
        EXPECT_EQ(c.vx, 0);
        EXPECT_FALSE(stage_run.dead);
        run(100);
        EXPECT_EQ(c.y, 166);  // a squashed walker stays where it died
    } else {
        EXPECT_TRUE(stage_run.dead);
        EXPECT_EQ(game.score, score);
        EXPECT_EQ(c.alive, 1);
    }
}

// Type 0 without Up bounces her at -2 and type 3 with Up held at -3; types 5 and 6 kill her
// instead of being stomped.
INSTANTIATE_TEST_SUITE_P(Kinds, Stomp,
                         testing::Values(StompCase{0, false, true, -2.0}, StompCase{3, true, true, -3.0},
                                         StompCase{5, false, false, 0}, StompCase{6, false, false, 0}));

TEST_F(Creatures, WalkingIntoAWalkerKills)
{
    StageFixture f;
    f.ground(0, 40);
    f.object(0, 0, 14, 20);
    start(f);
    // settle lets her land first; walking right for up to 200 frames brings her into the walker at
    // column 14.
    settle();
    run(200, StepRight);
    EXPECT_TRUE(stage_run.dead);
}

TEST_F(Creatures, StompedFlyerDropsOutOfTheStage)
{
    StageFixture f;
    f.ground(0, 5);
    f.object(0, 4, 11, 18);  // x 87, y 150
    start(f);
    Creature& c = creature(0);
    c.vx = 0;
    place(87, 110);
    heroine.vy = 2.0;
    // Runs until she stops falling, which here means the stomp's bounce.
    for (int i = 0; i < 30 && heroine.vy > 0; i++)
        run(1);
    ASSERT_EQ(c.alive, 0);
    EXPECT_EQ(c.air_time, 6);
    EXPECT_EQ(c.frame, 24);
    // Only creatures are updated from here, so the heroine plays no part while the flyer drops
    // below y 240 and ends with vy 0 and frame 0.
    for (int i = 0; i < 200; i++)
        update_creatures();
    EXPECT_GT(c.y, 240);
    EXPECT_EQ(c.vy, 0);
    EXPECT_EQ(c.frame, 0);
}

}  // namespace
