// Stage loading: object table, marker scans, the generator, external files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "stage/stage_data.h"
#include "stage_fixture.h"
#include "test_support.h"

namespace {

// Each test loads a stage built by StageFixture after the program state has been reset.
class LoadStage : public StageTest {};

TEST_F(LoadStage, ObjectTableMakesCreaturesAndSkipsColumnZero)
{
    StageFixture f;
    f.object(0, 0, 1, 20);    // walker
    f.object(1, 3, 0, 20);    // column 0: nothing
    f.object(2, 100, 300, 5); // fast flyer
    f.object(3, 5, 2, 4);     // armoured
    f.object(4, 42, 3, 4);    // unknown type
    f.object(5, 7, 4, 4);     // power-up placed in the table
    // Column 300 is written as bytes 1 and 44 (256 + 44).
    load_stage(f.bytes.data(), StageBufferSize);

    // The entry with column 0 makes no creature, so six entries give five creatures. Entries after
    // it land one index lower: creatures[1] is entry 2.
    ASSERT_EQ(stage_world.creature_count, 5);
    const Creature& w = stage_world.creatures[0];
    EXPECT_EQ(w.x, 7);
    EXPECT_EQ(w.y, 166);
    EXPECT_EQ(w.vx, -0.6);
    EXPECT_EQ(w.frame, 20);
    EXPECT_EQ(w.mode, CreatureMode::Walking);
    EXPECT_EQ(w.stomp_kind, 0);
    EXPECT_EQ(w.width, 24);
    EXPECT_EQ(w.height, 18);
    EXPECT_EQ(w.alive, 1);

    const Creature& fast = stage_world.creatures[1];
    EXPECT_EQ(fast.type, 4);
    EXPECT_EQ(fast.vx, -2.0);
    EXPECT_EQ(fast.mode, CreatureMode::Flying);
    EXPECT_EQ(fast.stomp_kind, 0);
    // Entries 3, 4 and 5 become creatures 2, 3 and 4. The type-5 and unknown type-42 entries both
    // get stomp_kind 1 and walk. The type-7 entry placed in the table walks with stomp_kind 0.
    EXPECT_EQ(stage_world.creatures[2].stomp_kind, 1);
    EXPECT_EQ(stage_world.creatures[3].stomp_kind, 1);
    EXPECT_EQ(stage_world.creatures[3].mode, CreatureMode::Walking);
    EXPECT_EQ(stage_world.creatures[4].stomp_kind, 0);
    EXPECT_EQ(stage_world.creatures[4].mode, CreatureMode::Walking);
}

TEST_F(LoadStage, ThirtyTwoEntriesMakeThirtyTwoCreatures)
{
    StageFixture f;
    // Thirty-two entries, all with nonzero columns, fill the table. All 32 become creatures.
    for (int k = 0; k < 32; k++)
        f.object(k, 0, 10 + k, 3);
    load_stage(f.bytes.data(), StageBufferSize);
    EXPECT_EQ(stage_world.creature_count, 32);
}

TEST_F(LoadStage, BobbersDrawOnePhaseEachEvenWhenEmpty)
{
    StageFixture f;
    f.object(0, 6, 0, 10);  // empty entry: still draws a phase
    f.object(1, 6, 5, 10);
    load_stage(f.bytes.data(), StageBufferSize);

    // This mirrors the game's linear-congruential generator from seed 1, the state left by the
    // reset.
    uint32_t state = 1;
    auto next = [&] {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    // The first draw belongs to the empty entry 0. The phase comes from the second, which is 18467
    // by the GameRandom test, so 18467 % 320 = 227.
    next();
    int phase = next() % 320;
    ASSERT_EQ(stage_world.creature_count, 1);
    const Creature& b = stage_world.creatures[0];
    EXPECT_EQ(b.mode, CreatureMode::Bobbing);
    EXPECT_EQ(b.vx, 0);
    EXPECT_EQ(b.stomp_kind, 2);
    EXPECT_EQ(b.phase, phase);
    EXPECT_EQ(b.base_y, 86);
    // The state after exactly two draws shows that each bobber entry takes one draw, even one that
    // makes no creature.
    EXPECT_EQ(game_random_state, state);
}

TEST(GameRandom, FollowsTheRuntimeGenerator)
{
    game_random_state = 1;
    // These three values follow from seed 1 through the generator mirrored above.
    EXPECT_EQ(game_random(), 41);
    EXPECT_EQ(game_random(), 18467);
    EXPECT_EQ(game_random(), 6334);
}

TEST_F(LoadStage, TwoDiamondsSideBySide)
{
    StageFixture f;
    f.diamond(10, 5);
    f.diamond(12, 5);
    load_stage(f.bytes.data(), StageBufferSize);
    ASSERT_EQ(stage_world.diamond_count, 2);
    // A cell is 8 px, so the marker at column 10, row 5 gives x 80 and y 40. A recognised marker's
    // cells are cleared to 0.
    EXPECT_EQ(stage_world.diamonds[0].x, 80);
    EXPECT_EQ(stage_world.diamonds[0].y, 40);
    EXPECT_EQ(stage_world.diamonds[1].x, 96);
    EXPECT_EQ(map_cell(10, 5), 0);
    EXPECT_EQ(map_cell(13, 6), 0);
}

TEST_F(LoadStage, DiamondWithWrongCellStaysTiles)
{
    StageFixture f;
    f.diamond(10, 5);
    f.diamond(12, 5);
    // Once the second marker's lower-left cell is changed, that marker is not recognised. All its
    // other cells keep their codes, and so does the lone 43, which the tile classes treat as
    // empty.
    f.tile(12, 6, 20);  // wrong lower-left cell of the second one
    f.tile(30, 2, 43);  // a lone '+'
    load_stage(f.bytes.data(), StageBufferSize);
    ASSERT_EQ(stage_world.diamond_count, 1);
    EXPECT_EQ(stage_world.diamonds[0].x, 80);
    EXPECT_EQ(map_cell(12, 5), 43);
    EXPECT_EQ(map_cell(13, 5), 44);
    EXPECT_EQ(map_cell(13, 6), 84);
    EXPECT_EQ(map_cell(30, 2), 43);
    EXPECT_EQ(tile_class[43], TileClass::Empty);
}

TEST_F(LoadStage, BrickPatternOverFourRowsGivesTwoBricks)
{
    StageFixture f;
    f.brick(10, 10);
    f.brick(10, 12);
    load_stage(f.bytes.data(), StageBufferSize);
    // Four rows of brick cells are read as two bricks, at rows 10 and 12 (y 80 and 96), and every
    // cell is cleared.
    ASSERT_EQ(stage_world.brick_count, 2);
    EXPECT_EQ(stage_world.bricks[0].y, 80);
    EXPECT_EQ(stage_world.bricks[1].y, 96);
    for (int r = 10; r < 14; r++)
        EXPECT_EQ(map_cell(10, r), 0);
}

TEST_F(LoadStage, BlockKindsShareOneListInScanOrder)
{
    StageFixture f;
    f.item_block(5, 10);
    f.used_block(10, 10);
    f.block(20, 10);
    f.crumble(30, 23);
    load_stage(f.bytes.data(), StageBufferSize);
    // The crumble floor goes to its own list. Rows are scanned per kind, so x gives the order
    // here: the plain block at column 20 (x 160), then the used one at 80 in state 18, then the
    // item block at 40.
    ASSERT_EQ(stage_world.bonus_block_count, 3);
    // Plain blocks first, then used, then item blocks.
    EXPECT_EQ(stage_world.bonus_blocks[0].x, 160);
    EXPECT_EQ(stage_world.bonus_blocks[0].state, 0);
    EXPECT_EQ(stage_world.bonus_blocks[0].has_item, 0);
    EXPECT_EQ(stage_world.bonus_blocks[1].x, 80);
    EXPECT_EQ(stage_world.bonus_blocks[1].state, 18);
    EXPECT_EQ(stage_world.bonus_blocks[2].x, 40);
    EXPECT_EQ(stage_world.bonus_blocks[2].has_item, 1);
    ASSERT_EQ(stage_world.crumble_floor_count, 1);
    EXPECT_EQ(stage_world.crumble_floors[0].y, 184);
    // With no bump yet, every pop slot waits at the parked y of 300.
    for (const PopDiamond& p : stage_world.pop_diamonds)
        EXPECT_EQ(p.y, 300);
}

TEST_F(LoadStage, FullListLeavesFurtherMarkersAsTiles)
{
    StageFixture f;
    // 513 diamonds: 2x2 markers in columns 0..399, rows 0..? (pairs of rows)
    int made = 0;
    // Markers are laid 2x2 down each pair of columns until one more than MaxDiamonds are made.
    for (int c = 0; c + 1 < MapColumns && made < MaxDiamonds + 1; c += 2)
        for (int r = 0; r + 1 < MapRows && made < MaxDiamonds + 1; r += 2, made++)
            f.diamond(c, r);
    load_stage(f.bytes.data(), StageBufferSize);
    EXPECT_EQ(stage_world.diamond_count, MaxDiamonds);
    // The last marker of the scan stays in the map.
    int left = 0;
    // Code 43 appears only in a marker's top-left cell, so counting it counts the markers left in
    // the map.
    for (int i = 0; i < MapBytes; i++)
        left += stage_world.stage_map[MapOffset + i] == 43;
    EXPECT_EQ(left, 1);
}

TEST_F(LoadStage, ShortDataReadsAsZeroAndBricksHoldTheLargestStage)
{
    StageFixture f;
    int made = 0;
    // The loop stops at 700 markers, well inside the space it covers, so the count checks that the
    // list holds 700.
    for (int c = 0; c + 2 < 390 && made < 700; c += 3)
        for (int r = 0; r + 1 < 23 && made < 700; r += 2, made++)
            f.brick(c, r);
    load_stage(f.bytes.data(), StageBufferSize);
    EXPECT_EQ(stage_world.brick_count, 700);

    std::vector<uint8_t> filled(StageBufferSize, 20);
    // The first load fills the buffer with 20s. The second, given only 200 bytes, must read its
    // tail as zeros rather than keep those 20s.
    load_stage(filled.data(), StageBufferSize);
    load_stage(f.bytes.data(), 200);
    EXPECT_EQ(stage_world.stage_map[199], f.bytes[199]);
    EXPECT_EQ(stage_world.stage_map[200], 0);
    EXPECT_EQ(stage_world.stage_map[StageBufferSize - 1], 0);
}

TEST(MapCell, FlatAddressingAndOutsideTheBuffer)
{
    StageFixture f;
    f.tile(4, 0, 77);
    f.tile(399, 24, 78);
    load_stage(f.bytes.data(), StageBufferSize);
    // map_cell indexes MapRows * c + r with MapRows 25, so (3, 25) and (5, -25) both land on index
    // 100, which is column 4, row 0. Columns outside 0..399 read 0.
    EXPECT_EQ(map_cell(3, 25), 77);  // row 25 of column 3 is row 0 of column 4
    EXPECT_EQ(map_cell(5, -25), 77);
    EXPECT_EQ(map_cell(399, 24), 78);
    EXPECT_EQ(map_cell(400, 0), 0);
    EXPECT_EQ(map_cell(-1, 0), 0);
}

// The external stage file.
TEST(ExternalStage, ShortFileLeavesZeros)
{
    ScratchDir dir;
    // 0xAA in every byte shows that the bytes after a short file are zeroed, not left over.
    memset(external_stage, 0xAA, sizeof external_stage);
    write_bytes("short.lev", std::string(300, '\x07'));
    game.external_stage_loaded = 0;
    read_external_stage("short.lev");
    EXPECT_EQ(game.external_stage_loaded, 1);
    EXPECT_EQ(external_stage[299], 7);
    EXPECT_EQ(external_stage[300], 0);
    EXPECT_EQ(external_stage[10128], 0);
    game.external_stage_loaded = 0;
}

TEST(ExternalStage, ExactLengthIsTaken)
{
    ScratchDir dir;
    // 10129 bytes, with a last index of 10128, is the longest file taken.
    write_bytes("full.lev", std::string(10129, '\x05'));
    read_external_stage("full.lev");
    EXPECT_EQ(external_stage[10128], 5);
    game.external_stage_loaded = 0;
}

// Whatever cannot be played whole ends the program with the box, the
// reason and -1; the box goes to standard error too.
TEST(ExternalStageDeathTest, RefusedWithTheReasonAndMinusOne)
{
    struct Case {
        const char* path;
        void (*make)();
        const char* reason;
    };
    const Case cases[] = {
        {"\"nothing.lev\"", [] {}, "There is no such file."},  // quotes are part of the name
        {"long.lev", [] { write_bytes("long.lev", std::string(10130, '\x01')); }, "It is too big"},
        {"stages", [] { std::filesystem::create_directory("stages"); }, "It is a folder"},
        {"empty.lev", [] { write_bytes("empty.lev", ""); }, "The file is empty."},
        {"my.stage", [] { write_bytes("my.stage", "# mine\nstage 1\nmap 0\n"); },
         "It is a stage source. Compile it first:\n  zerla-stagec my.stage -o my.lvl"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        c.make();
        std::string message = std::string("Zerla Realms - Fatal Error: Unable to load external level: ") + c.path +
                              "\n" + c.reason;
        // An exit code of 255 is -1 as the process status sees it. The message and the closing
        // prompt are each matched in a run of their own.
        EXPECT_EXIT(read_external_stage(c.path), testing::ExitedWithCode(255), testing::HasSubstr(message))
            << c.path;
        EXPECT_EXIT(read_external_stage(c.path), testing::ExitedWithCode(255), testing::HasSubstr("Press OK to exit game"))
            << c.path;
    }
}

// A stage source is told apart by its own lines; every compiled stage and
// any other bytes stay a stage.
TEST(ExternalStage, SourcesAreToldApartFromStages)
{
    struct Case {
        std::string bytes;
        bool source;
    };
    const Case cases[] = {
        {"stage 1\nworld Water\n", true},
        {"\xEF\xBB\xBF# my stage\r\n\r\n  map 0\r\n", true},
        {"\n\t\nobject walker0 30 20\n", true},
        {"title\n", true},
        {std::string("map 0\n") + '\0', false},  // a zero byte: compiled
        {"mapping the world\n", false},
        {"# only a comment\n", false},
        {"hello", false},
        {std::string(reinterpret_cast<const char*>(builtin_stage(1)), 9181), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(looks_like_stage_source(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.source)
            << testing::PrintToString(c.bytes.substr(0, 30));
}

TEST(ExternalStage, TextThatIsNoSourceIsStillAStage)
{
    ScratchDir dir;
    write_bytes("odd.lev", "hello");
    // Text that is not a stage source is loaded as raw stage bytes. The rest of the buffer is
    // zeros.
    read_external_stage("odd.lev");
    EXPECT_EQ(game.external_stage_loaded, 1);
    EXPECT_EQ(external_stage[0], 'h');
    EXPECT_EQ(external_stage[5], 0);
    game.external_stage_loaded = 0;
}

}  // namespace

namespace {

TEST(TitleLoader, OwnScanOrderWithoutUsedOrItemBlocks)
{
    // Tile classes are built here because plain TEST has no fixture reset.
    build_tile_class();
    StageFixture f;
    f.object(0, 0, 5, 5);
    f.diamond(2, 2);
    f.block(10, 10);
    f.item_block(20, 10);
    f.brick(30, 10);
    f.crumble(40, 10);
    // set_stage_map places the map but makes no creatures from the object table.
    set_stage_map(f.bytes.data(), StageBufferSize);
    EXPECT_EQ(stage_world.creature_count, 0);
    scan_markers(MarkerKind::Diamond);
    scan_markers(MarkerKind::BonusBlock);
    scan_markers(MarkerKind::Brick);
    scan_markers(MarkerKind::CrumbleFloor);
    EXPECT_EQ(stage_world.diamond_count, 1);
    EXPECT_EQ(stage_world.bonus_block_count, 1);
    EXPECT_EQ(stage_world.brick_count, 1);
    EXPECT_EQ(stage_world.crumble_floor_count, 1);
    // The title scan keeps item blocks as tiles, so only the plain block is counted. Slot 15 of
    // the pop diamonds is still parked at 300.
    EXPECT_EQ(map_cell(20, 10), 254);  // the item block stays tiles
    EXPECT_EQ(stage_world.pop_diamonds[15].y, 300);
}

}  // namespace
