// stage_fixture.h: small stages built in the tests, and a stage ready to be
// stepped frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/display.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "resources/world_graphics.h"
#include "stage/creatures.h"
#include "stage/heroine.h"
#include "stage/stage_loop.h"
#include "stage/stage_world.h"
#include "resources/tile_class.h"

constexpr uint8_t GroundTile = 20;

struct StageFixture {
    // The buffer starts as StageBufferSize zero bytes. Any cell or table entry that is not written
    // stays 0.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(StageBufferSize, 0);

    // The map is column-major: each column holds MapRows cells, starting at MapOffset.
    void tile(int c, int r, uint8_t code) { bytes[MapOffset + MapRows * c + r] = code; }
    // Ground of rows row..24 from column first to last.
    void ground(int first, int last, int row = 23, uint8_t code = GroundTile)
    {
        for (int c = first; c <= last; c++)
            for (int r = row; r < MapRows; r++)
                tile(c, r, code);
    }
    // StopTile goes in row 0 of the given column.
    void stop_column(int c) { tile(c, 0, StopTile); }
    void object(int k, int type, int column, int row)
    {
        // An entry holds the type, then the column as a big-endian byte pair, then the row. Column
        // 300 is stored as 1, 44.
        uint8_t* e = &bytes[ObjectTableOffset + ObjectEntrySize * k];
        e[0] = static_cast<uint8_t>(type);
        e[1] = static_cast<uint8_t>(column >> 8);
        e[2] = static_cast<uint8_t>(column & 0xFF);
        e[3] = static_cast<uint8_t>(row);
    }
    void diamond(int c, int r)
    {
        // A diamond marker is 2x2: 43 and 44 above, 83 and 84 below.
        tile(c, r, 43), tile(c + 1, r, 44), tile(c, r + 1, 83), tile(c + 1, r + 1, 84);
    }
    void block(int c, int r, uint8_t first = 45)
    {
        // A block is 3x2. Only its top-left code varies, which is how item_block sets 254 in place
        // of 45.
        tile(c, r, first), tile(c + 1, r, 46), tile(c + 2, r, 47);
        tile(c, r + 1, 85), tile(c + 1, r + 1, 86), tile(c + 2, r + 1, 87);
    }
    void item_block(int c, int r) { block(c, r, 254); }
    void used_block(int c, int r)
    {
        const uint8_t codes[6] = {40, 41, 42, 80, 81, 82};
        for (int i = 0; i < 6; i++)
            tile(c + i % 3, r + i / 3, codes[i]);
    }
    void brick(int c, int r)
    {
        for (int dr = 0; dr < 2; dr++)
            tile(c, r + dr, 1), tile(c + 1, r + dr, 2), tile(c + 2, r + dr, 3);
    }
    void crumble(int c, int r) { tile(c, r, 4), tile(c + 1, r, 5); }
    uint8_t at(int c, int r) const { return bytes[MapOffset + MapRows * c + r]; }
};

// Program-wide state as a fresh run has it.
inline void reset_program_state()
{
    build_tile_class();
    for (int i = 0; i < 320; i++)
        bob_table[i] = static_cast<int32_t>(std::fabs(std::sin(i * 0.0392699095)) * 56);
    game = GameProgress{};
    game.lives = 4;
    game.world = WorldTheme::Water;
    diamond_count = 0;
    extra_life_threshold = 100;
    creature_clock = 0;
    // Seed 1 is the start state for the generator that the stage tests mirror.
    game_random_state = 1;
    memset(input.keys, 0, sizeof input.keys);
}

class StageTest : public testing::Test {
protected:
    void SetUp() override { reset_program_state(); }
    void start(const StageFixture& f) { begin_stage(f.bytes.data(), StageBufferSize); }
    // Steps n frames with the keys held; false when the loop ended.
    bool run(int n, uint8_t keys = 0)
    {
        // The loop stops at the first frame that ends the stage, so the frames after it are not
        // run.
        for (int i = 0; i < n; i++)
            if (!step_stage_frame(keys))
                return false;
        return true;
    }
    // Puts the heroine at picture x, play-field y, standing still.
    void place(double screen_x, double y)
    {
        // Only position and speed change. Her other state stays as the last frame left it.
        heroine.screen_x = screen_x;
        heroine.y = y;
        heroine.vx = 0;
        heroine.vy = 0;
    }
    // Runs until she stands still on something.
    void settle()
    {
        // The loop stops when she has no vertical speed and solid ground below. After 400 frames
        // FAIL() ends only this helper, and the test goes on.
        for (int i = 0; i < 400; i++) {
            step_stage_frame(0);
            if (heroine.vy == 0 && sensed.below == TileClass::Solid)
                return;
        }
        FAIL() << "she never came to rest";
    }
    Creature& creature(int i) { return stage_world.creatures[i]; }
};
