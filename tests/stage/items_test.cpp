// Items: diamonds, bonus and item blocks, bricks, crumbling floors, pop
// diamonds, extra lives.
#include <gtest/gtest.h>

#include "render/blit.h"
#include "stage/items.h"
#include "stage_fixture.h"

namespace {

// Adds helpers shared by the item tests: a plain stage to build on and a way to stand the heroine
// under something she can bump.
class Items : public StageTest {
protected:
    // Ground fills columns 0..60 on rows 23 and 24, and the stop tile sits in column 80. Every
    // cell of the map outside these is left empty.
    StageFixture flat()
    {
        StageFixture f;
        f.ground(0, 60);
        f.stop_column(80);
        return f;
    }
    // Standing under a thing at row 15, then holding Up.
    void jump_under(double x)
    {
        // Settling first lets the stage finish its opening frames. Only then is she moved. The y
        // of 160 is her standing height on the row-23 ground: 23 * 8 = 184, less her height of 24
        // (see the block test, where she stands at 152 - 24 = 128).
        settle();
        place(x, 160);
        run(2);
    }
};

TEST_F(Items, DiamondIsTakenByTouch)
{
    StageFixture f = flat();
    // A diamond is taken when she touches it. Frame 255 marks it as taken. It adds 40 to the score
    // and 1 to diamond_count.
    f.diamond(10, 20);  // x 80, y 160
    start(f);
    settle();
    place(80, 160);
    run(1);
    EXPECT_EQ(stage_world.diamonds[0].frame, 255);
    EXPECT_EQ(game.score, 40);
    EXPECT_EQ(diamond_count, 1);
}

TEST_F(Items, DiamondBoundsAreInclusive)
{
    StageFixture f = flat();
    f.diamond(10, 20);
    start(f);
    settle();
    // Calling start again reloads the stage, so the diamond is back for the second probe. A reach
    // of exactly 16 px to the right still counts as a touch, but 16.5 px does not.
    place(80 + 16, 160);  // D + 16 = xs: taken
    run(1);
    EXPECT_EQ(stage_world.diamonds[0].frame, 255);
    start(f);
    settle();
    place(80 + 16.5, 160);
    run(1);
    EXPECT_LT(stage_world.diamonds[0].frame, 255);
}

// Extra lives: a diamond gives one when the count meets the threshold, a
// block at every hundredth.
struct LifeCase {
    // In each case, the counter and threshold are set just before the one frame that takes the
    // diamond or bumps the block. The gains of lives and the new threshold are then checked.
    bool by_block;
    int count_before;
    int threshold_before;
    int lives_gained;
    int threshold_after;
};

class ExtraLife : public Items, public testing::WithParamInterface<LifeCase> {};

TEST_P(ExtraLife, HundredthDiamond)
{
    const LifeCase& c = GetParam();
    StageFixture f = flat();
    if (c.by_block)
        f.block(12, 19);  // x 96: right next to her, its bottom at her height
    else
        f.diamond(10, 20);
    start(f);
    settle();
    place(80, 160);
    // These are set after settle and place, so nothing taken during settling changes the case.
    diamond_count = c.count_before;
    extra_life_threshold = c.threshold_before;
    int lives = game.lives;
    run(1);
    EXPECT_EQ(diamond_count, c.count_before + 1);
    EXPECT_EQ(game.lives, lives + c.lives_gained);
    EXPECT_EQ(extra_life_threshold, c.threshold_after);
}

// For a diamond, 99 -> 100 with the threshold at 100 gives a life and moves the threshold to 200.
// With the threshold at 200 it gives nothing. A block that makes the count 100 gives a life even
// when the threshold is 200, and the threshold becomes 300. A count of 98 gives nothing either
// way.
INSTANTIATE_TEST_SUITE_P(Rules, ExtraLife,
                         testing::Values(LifeCase{false, 99, 100, 1, 200}, LifeCase{false, 199, 200, 1, 300},
                                         LifeCase{false, 99, 200, 0, 200}, LifeCase{false, 98, 100, 0, 100},
                                         LifeCase{true, 99, 200, 1, 300}, LifeCase{true, 98, 100, 0, 100}));

TEST_F(Items, ItemBlockReleasesThePowerUpOnce)
{
    StageFixture f = flat();
    f.item_block(10, 15);  // x 80, y 120
    start(f);
    jump_under(80);
    int score = game.score;
    // Twenty frames of Up take her head into the block at row 15.
    for (int i = 0; i < 20; i++)
        run(1, StepUp);
    const BonusBlock& b = stage_world.bonus_blocks[0];
    // A state of 10 or more means the block has been bumped. Later it settles at 18, the state a
    // used block starts in.
    EXPECT_GE(b.state, 10);
    // One bump gives 90 points and one diamond, and it releases exactly one creature: the type-7
    // power-up.
    EXPECT_EQ(game.score, score + 90);
    EXPECT_EQ(diamond_count, 1);
    ASSERT_EQ(stage_world.creature_count, 1);
    Creature& item = creature(0);
    EXPECT_EQ(item.type, 7);
    EXPECT_EQ(item.mode, CreatureMode::ItemWalking);
    EXPECT_EQ(std::fabs(item.vx), 0.6);  // walks to and fro on its block

    // The pop diamond jumps out of the block and falls away.
    const PopDiamond& p = stage_world.pop_diamonds[0];
    EXPECT_EQ(p.x, 88);
    EXPECT_LT(p.y, 120);
    // Only the first pop slot is used. Slot 1 keeps the parked y of 300.
    EXPECT_EQ(stage_world.pop_diamonds[1].y, 300);

    // Bumped again: nothing more.
    run(60);
    for (int i = 0; i < 20; i++)
        run(1, StepUp);
    EXPECT_EQ(stage_world.creature_count, 1);
    EXPECT_EQ(game.score, score + 90);
    run(100);
    EXPECT_EQ(b.state, 18);

    // Walking into the item takes it.
    score = game.score;
    // Putting her and the item at the same spot makes the next frame's touch certain. Taking it
    // raises power_level to 1, adds 200 and kills the item, leaving frame 4.
    place(item.x, 160);
    item.y = 160;
    run(1);
    EXPECT_EQ(game.power_level, 1);
    EXPECT_EQ(game.score, score + 200);
    EXPECT_EQ(item.alive, 0);
    EXPECT_EQ(item.frame, 4);
}

TEST_F(Items, FallingOntoABlockDoesNotHitIt)
{
    StageFixture f = flat();
    f.block(10, 19);
    start(f);
    // She is dropped from y 100 onto the block's top at row 19 (y 152), so she only lands on it.
    // No score, no bump, and she stands at 152 - 24 = 128.
    place(80, 100);
    for (int i = 0; i < 60; i++)
        run(1);
    EXPECT_EQ(game.score, 0);
    EXPECT_LT(stage_world.bonus_blocks[0].state, 10);
    EXPECT_EQ(heroine.y, 128);  // standing on it
}

TEST_F(Items, UsedBlockGivesNothing)
{
    StageFixture f = flat();
    f.used_block(10, 15);
    start(f);
    jump_under(80);
    bool bounced = false;
    for (int i = 0; i < 30; i++) {
        run(1, StepUp);
        // A vy of exactly 1.0 marks her rebound from a block's underside.
        bounced |= heroine.vy == 1.0;
    }
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(stage_world.bonus_blocks[0].state, 18);
    EXPECT_TRUE(bounced);
}

TEST_F(Items, FullPopSlotsStillScoreAndReleaseTheItem)
{
    StageFixture f = flat();
    f.item_block(10, 15);
    start(f);
    jump_under(80);
    for (PopDiamond& p : stage_world.pop_diamonds)
        p.y = 100;  // all busy
    for (int i = 0; i < 20; i++)
        run(1, StepUp);
    EXPECT_EQ(game.score, 90);
    EXPECT_EQ(stage_world.creature_count, 1);
}

struct BrickCase {
    int power_level;
    int score;
};

class BrickBump : public Items, public testing::WithParamInterface<BrickCase> {};

// The same bump is run at power levels 0 and 1. Unpowered, she rebounds, scores nothing and leaves
// the brick in state 0. Powered, she scores 40 and the brick breaks through to state 5.
TEST_P(BrickBump, BreaksOnlyWhenPowered)
{
    StageFixture f = flat();
    f.brick(10, 15);  // x 80, y 120
    start(f);
    jump_under(80);
    game.power_level = GetParam().power_level;
    bool bounced = false;
    for (int i = 0; i < 20; i++) {
        run(1, StepUp);
        bounced |= heroine.vy == 1.0;
    }
    EXPECT_TRUE(bounced);
    EXPECT_EQ(game.score, GetParam().score);
    const Brick& b = stage_world.bricks[0];
    if (GetParam().power_level == 0) {
        EXPECT_EQ(b.state, 0);
        return;
    }
    EXPECT_GE(b.state, 1);
    run(40);
    EXPECT_EQ(b.state, 5);
    // Gone: the next jump goes higher than the brick.
    double lowest = 200;
    for (int i = 0; i < 60; i++) {
        // Thirty frames on the ground, then Up. A lowest y under 110 means she rose past where the
        // brick stood, at y 120.
        run(1, i < 30 ? 0 : StepUp);
        lowest = std::min(lowest, heroine.y);
    }
    EXPECT_LT(lowest, 110);
}

INSTANTIATE_TEST_SUITE_P(Power, BrickBump, testing::Values(BrickCase{0, 0}, BrickCase{1, 40}));

TEST_F(Items, CrumblingFloorGivesWayAfterBeingSteppedOn)
{
    StageFixture f;
    // Columns 9 and 12 are left empty, so the two crumble cells at columns 10 and 11 are all there
    // is to stand on around x 76.
    f.ground(0, 8);
    f.ground(13, 30);
    f.crumble(10, 23);  // x 80, y 184
    f.stop_column(60);
    start(f);
    place(76, 160);
    const CrumbleFloor& c = stage_world.crumble_floors[0];
    // Sensing alone starts the crumble (state 1). The floor still reads as solid below her.
    sense_surroundings();
    EXPECT_EQ(c.state, 1);
    EXPECT_EQ(sensed.below, TileClass::Solid);
    run(1);
    EXPECT_EQ(heroine.y, 160);
    int frames = 1;
    while (c.state < 5 && frames < 100) {
        run(1);
        frames++;
    }
    // State 5 comes within 33 frames, and she has not dropped yet. The 60 frames after it let her
    // fall through the gap and die.
    EXPECT_LE(frames, 33);
    EXPECT_EQ(heroine.y, 160);
    run(60);
    EXPECT_TRUE(stage_run.dead);
}

TEST_F(Items, CreaturesDoNotStartCrumbling)
{
    StageFixture f;
    f.ground(0, 3);
    f.ground(20, 30);
    f.crumble(22, 23);
    f.crumble(24, 23);
    // A walker placed at column 24, row 20 crosses the crumble cells at 22 and 24. After 100
    // frames neither has left state 0.
    f.object(0, 0, 24, 20);
    start(f);
    run(100);
    EXPECT_EQ(stage_world.crumble_floors[0].state, 0);
    EXPECT_EQ(stage_world.crumble_floors[1].state, 0);
}

TEST_F(Items, AnimationTicks)
{
    StageFixture f = flat();
    f.diamond(10, 5);
    f.block(20, 5);
    start(f);
    // At clock 0, one call moves the diamond to frame 1 and the block to state 1, and steps
    // tile_page around its four pages.
    stage_run.stage_clock = 0;
    int page = tile_page;
    animate_items();
    EXPECT_EQ(stage_world.diamonds[0].frame, 1);
    EXPECT_EQ(stage_world.bonus_blocks[0].state, 1);
    EXPECT_EQ(tile_page, (page + 1) % 4);
    // From a bump state of 10, the block needs 16 to 18 calls, on rising clocks, to reach 18.
    stage_world.bonus_blocks[0].state = 10;
    int steps = 0;
    for (int clock = 1; stage_world.bonus_blocks[0].state < 18; clock++, steps++) {
        stage_run.stage_clock = clock;
        animate_items();
    }
    EXPECT_GE(steps, 16);
    EXPECT_LE(steps, 18);
}

}  // namespace
