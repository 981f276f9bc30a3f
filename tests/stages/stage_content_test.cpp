// The built-in stages as the program holds them: stored layout, stop
// columns, exits, objects, and what each stage offers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "replay.h"
#include "stage/game_progress.h"
#include "stage/heroine.h"
#include "stage/stage_data.h"
#include "stage/stage_loop.h"
#include "stage/stage_world.h"
#include "resources/tile_class.h"

namespace {

int byte_at(const uint8_t* data, int length, int column, int row)
{
    int i = MapOffset + MapRows * column + row;
    return i < length ? data[i] : 0;
}

int stop_column(const uint8_t* data, int length)
{
    for (int c = 0; MapOffset + MapRows * c < length; c++)
        if (byte_at(data, length, c, 0) == StopTile)
            return c;
    return -1;
}

class BuiltinStage : public testing::TestWithParam<int> {
protected:
    void SetUp() override { prepare_stage_play(); }
};

TEST_P(BuiltinStage, StopColumnAndExitWhereTheLengthPutsThem)
{
    const int n = GetParam();
    const uint8_t* data = builtin_stage(n);
    const int length = StageLengths[n];
    const int stop = stop_column(data, length);
    if (length == 10129) {
        EXPECT_GT(stop, 300);
        EXPECT_LT(stop, 400);
    } else {
        EXPECT_EQ(MapRows * (stop + 2) + 2, length - MapOffset);
    }
    // A 2 x 3 exit block on solid ground a few columns before the stop.
    int exit_column = -1;
    for (int c = stop - 12; c < stop - 1 && exit_column < 0; c++)
        for (int r = 1; r + 3 < MapRows; r++)
            if (byte_at(data, length, c, r) == StopTile && byte_at(data, length, c + 1, r + 2) == StopTile &&
                byte_at(data, length, c, r + 2) == StopTile && byte_at(data, length, c + 1, r) == StopTile &&
                tile_class[byte_at(data, length, c, r + 3)] == TileClass::Solid) {
                exit_column = c;
                break;
            }
    EXPECT_GE(exit_column, 0) << "stage " << n;
    // She starts at the left edge and falls: ground must be there.
    bool ground = false;
    for (int r = 14; r < MapRows; r++)
        ground = ground || tile_class[byte_at(data, length, 1, r)] == TileClass::Solid;
    EXPECT_TRUE(ground);
}

TEST_P(BuiltinStage, OffersDiamondsBlocksAndSomethingToAvoid)
{
    const int n = GetParam();
    game_random_state = 1;
    load_stage(builtin_stage(n), StageLengths[n]);
    const StageWorld& w = stage_world;
    EXPECT_GT(w.creature_count, 0);
    EXPECT_LE(w.creature_count, ObjectEntryCount);
    int item_blocks = 0;
    for (int i = 0; i < w.bonus_block_count; i++)
        item_blocks += w.bonus_blocks[i].has_item;
    EXPECT_EQ(item_blocks, 1) << "one power-up a stage";
    EXPECT_GT(w.bonus_block_count, item_blocks);
    EXPECT_GT(w.diamond_count, 4);
    bool deadly = false;
    for (int i = MapOffset; i < StageLengths[n]; i++)
        deadly = deadly || tile_class[w.stage_map[i]] == TileClass::Deadly;
    EXPECT_TRUE(deadly);
}

INSTANTIATE_TEST_SUITE_P(Stages, BuiltinStage, testing::Range(1, 20));

// Every kind of creature, brick and crumbling floor turns up again and
// again once introduced: each in at least a third of the stages.
TEST(BuiltinStages, EveryKindOfThingTurnsUpAgain)
{
    prepare_stage_play();
    enum { Walker, Flyer, FastFlyer, Armoured, Bobber, Bricks, Crumbling, Kinds };
    const char* const names[Kinds] = {"walker", "flyer", "fast flyer", "armoured", "bobber", "bricks", "crumbling"};
    int stages_with[Kinds] = {};
    for (int n = 1; n <= LastStage; n++) {
        game_random_state = 1;
        load_stage(builtin_stage(n), StageLengths[n]);
        bool has[Kinds] = {};
        for (int i = 0; i < stage_world.creature_count; i++) {
            const Creature& c = stage_world.creatures[i];
            if (c.type < FlyerType)
                has[Walker] = true;
            else if (c.type == FlyerType)
                has[c.vx < -1 ? FastFlyer : Flyer] = true;
            else if (c.type == ArmouredType)
                has[Armoured] = true;
            else if (c.type == BobberType)
                has[Bobber] = true;
        }
        has[Bricks] = stage_world.brick_count > 0;
        has[Crumbling] = stage_world.crumble_floor_count > 0;
        for (int k = 0; k < Kinds; k++)
            stages_with[k] += has[k];
    }
    for (int k = 0; k < Kinds; k++)
        EXPECT_GE(stages_with[k], LastStage / 3) << names[k];
}

TEST(BuiltinStages, FirstHalfHoldsAHundredDiamondsAndBlocks)
{
    prepare_stage_play();
    int total = 0;
    for (int n = 1; n <= 9; n++) {
        game_random_state = 1;
        load_stage(builtin_stage(n), StageLengths[n]);
        total += stage_world.diamond_count;
        for (int i = 0; i < stage_world.bonus_block_count; i++)
            total += stage_world.bonus_blocks[i].state < 10;
    }
    EXPECT_GE(total, 100);
}

TEST(BuiltinStages, TitleMapStopsAtColumn255WithNoObjects)
{
    EXPECT_EQ(stop_column(title_map, TitleMapLength), 255);
    for (int i = ObjectTableOffset; i < MapOffset; i++)
        EXPECT_EQ(title_map[i], 0) << "object table byte " << i;
    prepare_stage_play();
    load_title_map(title_map, TitleMapLength);
    EXPECT_GT(stage_world.diamond_count, 0);
    EXPECT_GT(stage_world.bonus_block_count, 0);
    EXPECT_GT(stage_world.brick_count, 0);
    EXPECT_GT(stage_world.crumble_floor_count, 0);
}

// A newcomer who has not found the keys yet, or who only holds Right, must
// not die in the first seconds, and the first screen holds nothing that can
// hurt.
TEST(FirstStage, WelcomesANewcomer)
{
    prepare_stage_play();
    struct Case {
        const char* what;
        uint8_t keys;
        int frames;
    };
    const Case cases[] = {{"no key at all", 0, 1700}, {"only Right", StepRight, 255}};
    for (const Case& c : cases) {
        game = GameProgress{};
        game.world = WorldTheme::Water;
        game_random_state = 1;
        begin_stage(builtin_stage(1), StageLengths[1]);
        for (int f = 0; f < c.frames; f++)
            ASSERT_TRUE(step_stage_frame(c.keys)) << c.what << ": the stage ended at frame " << f;
        EXPECT_FALSE(stage_run.dead) << c.what;
    }
    game_random_state = 1;
    load_stage(builtin_stage(1), StageLengths[1]);
    for (int column = 0; column < 40; column++)
        for (int row = 0; row < MapRows; row++)
            EXPECT_NE(tile_class[map_cell(column, row)], TileClass::Deadly) << "column " << column << " row " << row;
    for (int i = 0; i < stage_world.creature_count; i++)
        EXPECT_GE(stage_world.creatures[i].x, 40 * 8) << "creature " << i << " on the first screen";
}

// The first pools teach jumping. Whoever jumps one late or holds Up for a
// full jump (or lets go early, for a short one) lands on dry ground with
// room to stop before the next pool, at walking speed about 25 frames.
TEST(FirstStage, EveryJumpOverAnEarlyPoolLandsWithRoomToStop)
{
    prepare_stage_play();
    constexpr int GroundRow = 20, Room = 32;
    auto deadly_column = [](int column) {
        for (int row = GroundRow; row <= GroundRow + 1; row++)
            if (tile_class[map_cell(column, row)] == TileClass::Deadly)
                return true;
        return false;
    };
    auto world_x = [] { return std::trunc(camera.scroll_x) + heroine.screen_x; };
    struct Jump {
        int lead;   // pixels from her front to the pool's edge when Up goes down
        int press;  // frames Up is held
    };
    const Jump jumps[] = {{0, 5}, {0, 11}, {8, 8}, {16, 11},  // short ones, close to the edge
                          {0, 37}, {0, 43}, {8, 40}, {16, 40}, {24, 43}, {32, 40}};
    game_random_state = 1;
    load_stage(builtin_stage(1), StageLengths[1]);
    std::vector<int> pools;
    for (int column = 40; column < 200 && pools.size() < 2; column++)
        if (deadly_column(column) && !deadly_column(column - 1))
            pools.push_back(column);
    ASSERT_EQ(pools.size(), 2u);
    for (int pool : pools)
        for (const Jump& j : jumps) {
            game = GameProgress{};
            game.world = WorldTheme::Water;
            game_random_state = 1;
            begin_stage(builtin_stage(1), StageLengths[1]);
            for (int i = 0; i < stage_world.creature_count; i++)
                stage_world.creatures[i].alive = 0;
            // On the ground 40 pixels before the pool, walking right.
            const int edge = pool * 8;
            camera.scroll_x = edge - 64 - 160;
            heroine.screen_x = 160;
            heroine.y = (GroundRow - 3) * 8;
            heroine.vx = 1.25;
            while (world_x() + 24 < edge - j.lead)
                ASSERT_TRUE(step_stage_frame(StepRight));
            bool airborne = false;
            for (int f = 0; f < 300; f++) {
                ASSERT_TRUE(step_stage_frame(f < j.press ? StepRight | StepUp : StepRight));
                ASSERT_FALSE(stage_run.dead) << "pool at column " << pool << ", lead " << j.lead << ", press " << j.press;
                if (sensed.below != TileClass::Solid)
                    airborne = true;
                else if (airborne)
                    break;
            }
            const double front = world_x() + 24;
            EXPECT_GT(front, edge + 24) << "pool at column " << pool << ": she did not cross it";
            int next = static_cast<int>(front / 8);
            while (next < MapColumns && !deadly_column(next))
                next++;
            EXPECT_GE(next * 8 - front, Room)
                << "pool at column " << pool << ", lead " << j.lead << ", press " << j.press << ": landed at " << front;
        }
}

// The player model (zerla-solve --human) as a newcomer: reacting 4 to 8
// frames late and pressing up to 3 frames off, it clears stage 1 nearly
// always.
TEST(FirstStage, ACasualPlayerClearsIt)
{
    std::string cmd = std::string(ZERLA_TOOLS_DIR) +
                      "/zerla-solve --human --delay 4-8 --jitter 3 --trials 10 --data " + ZERLA_GAME_DIR + " 1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    int cleared = -1, trials = 0;
    size_t at = out.find("cleared ");
    ASSERT_NE(at, std::string::npos) << out;
    ASSERT_EQ(sscanf(out.c_str() + at, "cleared %d/%d", &cleared, &trials), 2) << out;
    EXPECT_EQ(trials, 10);
    EXPECT_GE(cleared, 9) << out;
}

TEST(BuiltinStages, OutOfRangeNumberGivesStageOne)
{
    EXPECT_EQ(builtin_stage(0), builtin_stage(1));
    EXPECT_EQ(builtin_stage(20), builtin_stage(1));
}

}  // namespace
