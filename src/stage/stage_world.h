// stage_world.h: the stored stage format and the run-time stage built from
// it: the map with its objects taken out into lists.
#pragma once

#include <cstdint>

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

extern StageWorld stage_world;

// Map byte at (column, row) addressed flatly as 25 * column + row, so a row
// outside 0..24 reaches into the neighbouring column. Anything outside the
// stored buffer reads as 0.
inline uint8_t map_cell(int column, int row)
{
    int index = MapRows * column + row;
    if (index < 0 || index >= MapBytes)
        return 0;
    return stage_world.stage_map[MapOffset + index];
}

// Lists filled by the marker scans run in increasing x, so only a window of
// them can be near a given x. Returns the first index with x >= low.
template <typename Record>
int first_at_or_after(const Record* list, int count, double low)
{
    int lo = 0, hi = count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (list[mid].x < low)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The run-time library's generator: state 1 at program start, never
// reseeded.
extern uint32_t game_random_state;
int32_t game_random();

// Builds stage_world from the first length bytes of a StageData (the rest
// reads as 0).
void load_stage(const uint8_t* data, int length);

// For loaders of their own (the title screen): set_stage_map copies the map
// in (the rest reads as 0), empties every list and idles the pop diamonds;
// scan_markers then makes one full pass for one marker kind, exactly as
// load_stage does. The Diamond, BonusBlock, Brick and CrumbleFloor passes
// start their list afresh; UsedBlock and ItemBlock append to the block
// list. Lists come out ordered by x (the scans run column by column), which
// the collision tests rely on.
enum class MarkerKind { Diamond, BonusBlock, UsedBlock, ItemBlock, Brick, CrumbleFloor };
void set_stage_map(const uint8_t* data, int length);
void scan_markers(MarkerKind kind);

// The title screen's loader: the map, then diamond, bonus block, brick and
// crumbling floor markers only; no creatures, no random draws.
void load_title_map(const uint8_t* data, int length);
