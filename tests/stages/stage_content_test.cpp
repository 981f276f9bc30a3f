// The built-in stages as the program holds them: stored layout, stop
// columns, exits, objects, and what each stage offers.
#include <gtest/gtest.h>

#include "replay.h"
#include "shell/game_state.h"
#include "stage/stage_data.h"
#include "stage/stage_world.h"
#include "stage/tile_class.h"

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

TEST_P(BuiltinStage, OffersEveryObjectAndCreature)
{
    const int n = GetParam();
    game_random_state = 1;
    load_stage(builtin_stage(n), StageLengths[n]);
    const StageWorld& w = stage_world;
    bool kinds[8] = {};
    int fast = 0;
    for (int i = 0; i < w.creature_count; i++) {
        const Creature& c = w.creatures[i];
        if (c.type >= 0 && c.type < 8)
            kinds[c.type] = true;
        if (c.type == FlyerType && c.vx < -1)
            fast++;
    }
    EXPECT_LE(w.creature_count, ObjectEntryCount);
    for (int t = 0; t <= BobberType; t++)
        EXPECT_TRUE(kinds[t]) << "stage " << n << " has no creature of type " << t;
    EXPECT_GT(fast, 0) << "no fast flyer";
    int item_blocks = 0;
    for (int i = 0; i < w.bonus_block_count; i++)
        item_blocks += w.bonus_blocks[i].has_item;
    EXPECT_GT(item_blocks, 0);
    EXPECT_GT(w.diamond_count, 4);
    EXPECT_GT(w.brick_count, 0);
    EXPECT_GT(w.crumble_floor_count, 0);
    bool deadly = false;
    for (int i = MapOffset; i < StageLengths[n]; i++)
        deadly = deadly || tile_class[w.stage_map[i]] == TileClass::Deadly;
    EXPECT_TRUE(deadly);
}

INSTANTIATE_TEST_SUITE_P(Stages, BuiltinStage, testing::Range(1, 20));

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

TEST(BuiltinStages, OutOfRangeNumberGivesStageOne)
{
    EXPECT_EQ(builtin_stage(0), builtin_stage(1));
    EXPECT_EQ(builtin_stage(20), builtin_stage(1));
}

}  // namespace
