// The run-time stage: the map copied, the object table read, the object
// markers found in the map and turned into lists.
#include "stage/stage_world.h"

#include <cstring>


// Linear congruential step on game_random_state; bits 16..30 are returned, so results run
// 0..32767. The state lives in the stage, so a restored snapshot repeats the same draws.
int32_t game_random()
{
    game_random_state = game_random_state * 214013u + 2531011u;
    return static_cast<int32_t>((game_random_state >> 16) & 0x7FFF);
}

namespace {

// One cell of a marker pattern: column and row offsets from the start index, and the byte expected
// there.
struct MarkerCell {
    int dc, dr;
    uint8_t code;
};

// Each marker is a fixed rectangle of codes; an item block differs from a bonus block only in its
// top-left code, and a brick repeats the same three codes on both rows.
constexpr MarkerCell DiamondMarker[] = {{0, 0, 43}, {1, 0, 44}, {0, 1, 83}, {1, 1, 84}};
constexpr MarkerCell BonusBlockMarker[] = {{0, 0, 45}, {1, 0, 46}, {2, 0, 47},
                                           {0, 1, 85}, {1, 1, 86}, {2, 1, 87}};
constexpr MarkerCell UsedBlockMarker[] = {{0, 0, 40}, {1, 0, 41}, {2, 0, 42},
                                          {0, 1, 80}, {1, 1, 81}, {2, 1, 82}};
constexpr MarkerCell ItemBlockMarker[] = {{0, 0, 254}, {1, 0, 46}, {2, 0, 47},
                                          {0, 1, 85},  {1, 1, 86}, {2, 1, 87}};
constexpr MarkerCell BrickMarker[] = {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {0, 1, 1}, {1, 1, 2}, {2, 1, 3}};
constexpr MarkerCell CrumbleMarker[] = {{0, 0, 4}, {1, 0, 5}};

uint8_t* map_bytes() { return stage_world.stage_map + MapOffset; }

// Tests the pattern at start index i; on a match clears its cells.
template <size_t N>
bool take_marker(int i, const MarkerCell (&cells)[N])
{
    uint8_t* map = map_bytes();
    for (const MarkerCell& c : cells) {
        // Columns lie 25 bytes apart, so dc steps by MapRows; a pattern reaching past the map end
        // fails instead of reading beyond it.
        int at = i + MapRows * c.dc + c.dr;
        if (at >= MapBytes || map[at] != c.code)
            return false;
    }
    // Cells are cleared only after the whole pattern matched, so a partial match leaves the map
    // untouched.
    for (const MarkerCell& c : cells)
        map[i + MapRows * c.dc + c.dr] = 0;
    return true;
}

// One full pass over the map for one marker kind. Once the list is full,
// further markers stay ordinary tiles.
template <typename Record, size_t N, typename Fill>
void scan_markers(const MarkerCell (&cells)[N], Record* list, int32_t* count, int capacity, Fill fill)
{
    // Start indices run column by column, giving records in increasing x; a match at index 53
    // gives x 16 (column 2) and y 24 (row 3).
    for (int i = 0; i <= MarkerScanLast; i++) {
        if (*count >= capacity)
            return;
        if (!take_marker(i, cells))
            continue;
        Record& r = list[(*count)++];
        // The record is zeroed first, so fields the fill leaves alone start at 0.
        r = Record{};
        r.x = 8 * (i / MapRows);
        r.y = 8.0 * (i % MapRows);
        fill(r);
    }
}

void load_creatures()
{
    StageWorld& w = stage_world;
    w.creature_count = 0;
    for (int k = 0; k < ObjectEntryCount; k++) {
        const uint8_t* e = w.stage_map + ObjectTableOffset + ObjectEntrySize * k;
        // All 32 entries are read; the column is two bytes, high first, so bytes 1 and 44 give
        // column 300.
        int t = e[0];
        int col = 256 * e[1] + e[2];
        int row = e[3];
        Creature& c = w.creatures[w.creature_count];
        c = Creature{};
        // Column 0 gives x -1, which is not above 0, so the entry gets frame 255, is not counted,
        // and its slot is reused by the next entry.
        c.x = 8.0 * col - 1;
        c.y = 8.0 * row + 6;
        c.vx = -0.6;
        c.vy = 0;
        c.mode = CreatureMode::Walking;
        c.type = t;
        // Types below 5 and the power-up item start stompable (kind 0); the rest start as kind 1.
        c.stomp_kind = (t < 5 || t == PowerUpItemType) ? 0 : 1;
        c.frame = c.x > 0 ? 20 : 255;
        c.width = 24;
        c.height = 18;
        c.air_time = 0;
        c.alive = 1;
        // Type 100 becomes a flyer moving at -2.0 that may be stomped.
        if (t == FastFlyerType) {
            c.type = FlyerType;
            c.vx = -2.0;
            c.stomp_kind = 0;
        }
        if (c.type == BobberType) {
            c.vx = 0;
            c.vy = 0;
            c.stomp_kind = 2;
            c.mode = CreatureMode::Bobbing;
            // Phase 0..319 from the generator; the draw happens even for an entry later dropped as
            // empty, so every bobber entry advances the generator state.
            c.phase = game_random() % 320;
            c.base_y = static_cast<int32_t>(c.y);
        }
        if (c.type == FlyerType)
            c.mode = CreatureMode::Flying;
        if (c.frame < 255)
            w.creature_count++;
    }
}

}  // namespace

void set_stage_map(const uint8_t* data, int length)
{
    StageWorld& w = stage_world;
    // Length is clamped to 0..10129 and the rest of the buffer zeroed, so a short stage reads as
    // zeros.
    if (length < 0)
        length = 0;
    if (length > StageBufferSize)
        length = StageBufferSize;
    memcpy(w.stage_map, data, static_cast<size_t>(length));
    memset(w.stage_map + length, 0, static_cast<size_t>(StageBufferSize - length));
    w.creature_count = 0;
    w.diamond_count = 0;
    w.bonus_block_count = 0;
    w.brick_count = 0;
    w.crumble_floor_count = 0;
    for (PopDiamond& p : w.pop_diamonds)
        p = PopDiamond{0, 300.0, 0.0};
}

void scan_markers(MarkerKind kind)
{
    StageWorld& w = stage_world;
    switch (kind) {
    case MarkerKind::Diamond:
        w.diamond_count = 0;
        scan_markers(DiamondMarker, w.diamonds, &w.diamond_count, MaxDiamonds, [](Diamond& d) { d.frame = 0; });
        break;
    case MarkerKind::BonusBlock:
        w.bonus_block_count = 0;
        scan_markers(BonusBlockMarker, w.bonus_blocks, &w.bonus_block_count, MaxBonusBlocks, [](BonusBlock& b) {
            b.state = 0;
            b.has_item = 0;
        });
        break;
    // No count reset here: used blocks, and item blocks below, append to the list the BonusBlock
    // pass filled.
    case MarkerKind::UsedBlock:
        scan_markers(UsedBlockMarker, w.bonus_blocks, &w.bonus_block_count, MaxBonusBlocks, [](BonusBlock& b) {
            b.state = 18;
            b.has_item = 0;
        });
        break;
    case MarkerKind::ItemBlock:
        scan_markers(ItemBlockMarker, w.bonus_blocks, &w.bonus_block_count, MaxBonusBlocks, [](BonusBlock& b) {
            b.state = 0;
            b.has_item = 1;
        });
        break;
    case MarkerKind::Brick:
        w.brick_count = 0;
        scan_markers(BrickMarker, w.bricks, &w.brick_count, MaxBricks, [](Brick& b) { b.state = 0; });
        break;
    case MarkerKind::CrumbleFloor:
        w.crumble_floor_count = 0;
        scan_markers(CrumbleMarker, w.crumble_floors, &w.crumble_floor_count, MaxCrumbleFloors,
                     [](CrumbleFloor& f) { f.state = 0; });
        break;
    }
}

void load_stage(const uint8_t* data, int length)
{
    set_stage_map(data, length);
    load_creatures();
    scan_markers(MarkerKind::Diamond);
    // BonusBlock must run before UsedBlock and ItemBlock, because only its pass resets the shared
    // count.
    scan_markers(MarkerKind::BonusBlock);  // the three block kinds share one list
    scan_markers(MarkerKind::UsedBlock);
    scan_markers(MarkerKind::ItemBlock);
    scan_markers(MarkerKind::Brick);
    scan_markers(MarkerKind::CrumbleFloor);
    for (PopDiamond& p : stage_world.pop_diamonds)
        p.y = 300.0;
}

void load_title_map(const uint8_t* data, int length)
{
    // Without load_creatures, creature_count stays at the 0 set_stage_map left.
    set_stage_map(data, length);
    scan_markers(MarkerKind::Diamond);
    scan_markers(MarkerKind::BonusBlock);
    scan_markers(MarkerKind::Brick);
    scan_markers(MarkerKind::CrumbleFloor);
}
