// stage_types.h: the pieces of a running stage's state, as plain data.
#pragma once

#include <cstdint>

#include "resources/tile_class.h"

// StageData layout: one unread byte, 32 object entries, then the map
// column by column (25 rows each).
constexpr int ObjectTableOffset = 1;
constexpr int ObjectEntrySize = 4;
constexpr int ObjectEntryCount = 32;
constexpr int MapOffset = 129;
constexpr int MapRows = 25;
constexpr int StageBufferSize = 10129;               // the largest stage
constexpr int MapBytes = StageBufferSize - MapOffset;  // 10000
constexpr int MapColumns = MapBytes / MapRows;         // 400
constexpr int MarkerScanLast = 10000;                  // last start index scanned
constexpr int StopTile = 255;

constexpr int MaxCreatures = 64;
constexpr int MaxDiamonds = 512;
constexpr int MaxBonusBlocks = 1024;
constexpr int MaxBricks = 1024;
constexpr int MaxCrumbleFloors = 512;
constexpr int PopDiamondSlots = 16;

struct ObjectEntry {
    uint8_t type;
    uint8_t column_high;
    uint8_t column_low;
    uint8_t row;
};

// Stored object type codes.
enum : int32_t {
    WalkerType = 0,  // 0..3: four looks
    FlyerType = 4,
    ArmouredType = 5,
    BobberType = 6,
    PowerUpItemType = 7,
    FastFlyerType = 100,  // becomes a fast FlyerType at load
};

enum class CreatureMode : int32_t {
    Bobbing = 0,
    Walking = 1,
    Flying = 2,
    ItemWalking = 3,
};

struct Creature {
    double x;   // world px, left edge
    double y;   // play-field px, top edge
    double vx;
    double vy;
    int32_t frame;  // 0-3/20-23 walking, 4/24 squashed, 255 empty entry
    int32_t width;
    int32_t height;
    int32_t stomp_kind;  // 0 may be stomped
    CreatureMode mode;
    int32_t type;  // sprite strip
    int32_t air_time;
    int32_t base_y;
    int32_t phase;
    uint8_t alive;
};

struct Diamond {
    int32_t x;
    double y;
    int32_t frame;  // 0-9, 255 taken
};

struct BonusBlock {
    int32_t x;
    double y;
    int32_t state;  // 0-7 waiting, 10-17 hit, 18 used
    uint8_t has_item;
};

struct Brick {
    int32_t x;
    double y;
    int32_t state;  // 0 whole, 1-4 breaking, 5 gone
};

struct CrumbleFloor {
    int32_t x;
    double y;
    int32_t state;  // 0 whole, 1-4 crumbling, 5 gone
};

struct PopDiamond {
    int32_t x;
    double y;  // 200 or more: idle
    double vy;
};

// Everything of one stage while it is played. Plain data: a copy of it is
// a complete save of the stage's objects.
struct StageWorld {
    uint8_t stage_map[StageBufferSize];  // whole StageData, markers cleared
    int32_t creature_count;
    Creature creatures[MaxCreatures];
    int32_t diamond_count;
    Diamond diamonds[MaxDiamonds];
    int32_t bonus_block_count;
    BonusBlock bonus_blocks[MaxBonusBlocks];
    int32_t brick_count;
    Brick bricks[MaxBricks];
    int32_t crumble_floor_count;
    CrumbleFloor crumble_floors[MaxCrumbleFloors];
    PopDiamond pop_diamonds[PopDiamondSlots];
};

struct Heroine {
    double screen_x;  // left edge in the 320-pixel picture
    double y;         // play-field y of her top edge
    double vx;        // -1.25..1.25
    double vy;        // positive downwards
    int32_t hero_frame;  // 0 stand, 1-3 walk, 4 jump (right); 5..9 left; 25 dying
    int32_t walk_step;
    uint8_t was_moving;
    uint8_t up_held;
    uint8_t jump_armed;
};

struct Camera {
    double scroll_x;      // world x of the picture's left edge, never negative
    double background_x;  // offset into the 960-pixel background
    double cloud_x[2];    // never reset
};

// What surrounds her, from the last sense_surroundings.
struct Surroundings {
    TileClass below;
    TileClass above;
    TileClass right;
    TileClass left;
};

constexpr int FrameTimeSlots = 200;

// The counters of one play_stage call.
struct StageRun {
    int32_t move_clock;
    int32_t walk_clock;
    int32_t gravity_clock;
    int32_t stage_clock;
    uint8_t dead;
    uint8_t finished;
    uint8_t death_started;
    int32_t frame_counter;  // frames played so far
    uint32_t frame_start;
    int32_t frame_times[FrameTimeSlots];
    float average_frame_time;
    uint8_t f1_released;
};
