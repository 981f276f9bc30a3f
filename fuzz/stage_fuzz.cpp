// A stage from arbitrary bytes: load_stage on the first 10129 bytes, then
// up to a few hundred frames of the stage loop, a frame for each further
// byte, with the keys those bytes choose, until the stage ends. An input
// without key bytes goes through the title map's loader as well and then
// walks to the right for a short while. Nothing may be read or written
// outside the map, the lists or the picture tables.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "resources/world_graphics.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "stage/creatures.h"
#include "stage/heroine.h"
#include "stage/stage_loop.h"
#include "stage/stage_world.h"
#include "resources/tile_class.h"

namespace {

constexpr size_t MostFrames = 300;
constexpr size_t WalkFrames = 30;

// When the input has no keys of its own: walk right, jumping now and then.
uint8_t default_keys(int frame)
{
    return static_cast<uint8_t>(StepRight | ((frame / 30) % 2 ? StepUp : 0));
}

void check_lists()
{
    const StageWorld& w = stage_world;
    if (w.creature_count < 0 || w.creature_count > MaxCreatures || w.diamond_count < 0 ||
        w.diamond_count > MaxDiamonds || w.bonus_block_count < 0 || w.bonus_block_count > MaxBonusBlocks ||
        w.brick_count < 0 || w.brick_count > MaxBricks || w.crumble_floor_count < 0 ||
        w.crumble_floor_count > MaxCrumbleFloors)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    build_tile_class();
    for (int i = 0; i < 320; i++)
        bob_table[i] = static_cast<int32_t>(std::fabs(std::sin(i * 0.0392699095)) * 56);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t stage_size = size < StageBufferSize ? size : StageBufferSize;
    const uint8_t* keys = data + stage_size;
    const size_t key_count = size - stage_size;

    // The title map's loader runs a subset of load_stage's scans, which are
    // most of a run's cost: only the inputs without keys take it too.
    if (key_count == 0) {
        load_title_map(data, static_cast<int>(stage_size));
        check_lists();
    }

    game = GameProgress{};
    game.lives = 4;
    game.world = WorldTheme::Water;
    diamond_count = 0;
    extra_life_threshold = 100;
    creature_clock = 0;
    game_random_state = 1;
    memset(input.keys, 0, sizeof input.keys);

    begin_stage(data, static_cast<int>(stage_size));
    check_lists();
    const size_t frames = key_count ? std::min(key_count, MostFrames) : WalkFrames;
    for (size_t i = 0; i < frames; i++) {
        uint8_t k = key_count ? keys[i] : default_keys(static_cast<int>(i));
        if (!step_stage_frame(k & (StepLeft | StepRight | StepUp)))
            break;
        check_lists();
    }
    stage_outcome();
    return 0;
}
