// What surrounds the heroine: three tile probes over the map, then the
// solid objects that are not in the map.
#include <algorithm>

#include "stage/heroine.h"
#include "stage/stage_world.h"


namespace {

inline int trunc_int(double v) { return static_cast<int>(v); }

inline int first_column() { return trunc_int(camera.scroll_x / 8); }

// Probes stay inside the map above its top row; far above it nothing is
// there at all.
inline int top_adjust(double y) { return (y < -16 ? 2 : 0) + (y < -8 ? 1 : 0); }

inline TileClass cell_class(int column, int row) { return tile_class[map_cell(column, row)]; }

// Empty when every cell is; else the strongest of Solid, Deadly and (when
// counted) Exit.
TileClass combine(const TileClass* c, int n, bool exit_counts)
{
    bool all_empty = true, solid = false, deadly = false, exit = false;
    for (int i = 0; i < n; i++) {
        all_empty &= c[i] == TileClass::Empty;
        solid |= c[i] == TileClass::Solid;
        deadly |= c[i] == TileClass::Deadly;
        exit |= c[i] == TileClass::Exit;
    }
    if (all_empty)
        return TileClass::Empty;
    if (solid)
        return TileClass::Solid;
    if (deadly)
        return TileClass::Deadly;
    if (exit && exit_counts)
        return TileClass::Exit;
    return TileClass::Empty;
}

// Where a brick or a block stops her, as offsets from its picture x (d) and
// top (by); the two kinds differ by a pixel at the sides.
struct SolidObjectEdges {
    int side_top;   // her y from by + side_top on is level with it
    int left_from;  // her x from d + left_from on has it to her left
};

constexpr SolidObjectEdges BrickEdges = {-22, 1};
constexpr SolidObjectEdges BlockEdges = {-23, 0};

void sense_solid_object(double d, double by, double xs, double y, const SolidObjectEdges& e)
{
    if (xs >= d - 18 && xs <= d + 18 && by >= y + 20 && by <= y + 24)
        sensed.below = TileClass::Solid;
    if (xs >= d - 17 && xs <= d + 18 && y >= by && y <= by + 12)
        sensed.above = TileClass::Solid;
    if (xs >= d - 20 && xs <= d + 2 && y >= by + e.side_top && y <= by + 11)
        sensed.right = TileClass::Solid;
    if (xs >= d + e.left_from && xs <= d + 19 && y >= by + e.side_top && y <= by + 11)
        sensed.left = TileClass::Solid;
}

}  // namespace

double heroine_xs() { return heroine.screen_x + trunc_int(camera.scroll_x) % 8; }

TileClass probe_feet(double a, double y)
{
    if (y < -24)
        return TileClass::Empty;
    int row = trunc_int(y / 8) + 3 + top_adjust(y);
    int col = trunc_int((a + 4) / 8) + first_column();
    TileClass c[3] = {cell_class(col, row), cell_class(col + 1, row), cell_class(col + 2, row)};
    return combine(c, 3, false);
}

TileClass probe_head(double a, double y)
{
    if (y < -24)
        return TileClass::Empty;
    int row = trunc_int((y - 20) / 8) + 3 + top_adjust(y);
    int col = trunc_int(a / 8) + first_column();
    TileClass c[3] = {cell_class(col, row), cell_class(col + 1, row), cell_class(col + 2, row)};
    return combine(c, 3, true);
}

TileClass probe_side(double a, double y)
{
    if (y < -24)
        return TileClass::Empty;
    int col = trunc_int(a / 8) + first_column() + 3;
    int b = trunc_int(y / 8) + top_adjust(y);
    TileClass c[2] = {cell_class(col, b + 1), cell_class(col, b + 2)};
    return combine(c, 2, true);
}

void sense_surroundings()
{
    const double xs_tiles = heroine_xs();
    const double y = heroine.y;
    sensed.below = probe_feet(xs_tiles, y);
    sensed.above = probe_head(xs_tiles, y);
    // She stands only where her support survives a shift of 2 pixels both
    // ways.
    if (sensed.below == TileClass::Solid) {
        if (probe_feet(xs_tiles + 2, y) == TileClass::Empty)
            sensed.below = TileClass::Empty;
        else if (probe_feet(xs_tiles - 2, y) == TileClass::Empty)
            sensed.below = TileClass::Empty;
    }
    sensed.right = probe_side(xs_tiles, y);
    sensed.left = probe_side(xs_tiles - 26, y);

    StageWorld& w = stage_world;
    const double scroll = camera.scroll_x;
    const double xs = heroine.screen_x;
    // Objects further than 24 pixels from her can match none of the tests.
    const double near_low = xs + scroll - 24;
    const double near_high = xs + scroll + 24;

    for (int i = first_at_or_after(w.bricks, w.brick_count, near_low); i < w.brick_count; i++) {
        const Brick& b = w.bricks[i];
        if (b.x > near_high)
            break;
        if (b.state < 5)
            sense_solid_object(b.x - scroll, b.y, xs, y, BrickEdges);
    }
    // The three block kinds share one list, each kind in its own run, so
    // it is not ordered by x as a whole.
    for (int i = 0; i < w.bonus_block_count; i++) {
        const BonusBlock& b = w.bonus_blocks[i];
        if (b.x >= near_low && b.x <= near_high)
            sense_solid_object(b.x - scroll, b.y, xs, y, BlockEdges);
    }
    for (int i = first_at_or_after(w.crumble_floors, w.crumble_floor_count, near_low); i < w.crumble_floor_count;
         i++) {
        CrumbleFloor& f = w.crumble_floors[i];
        if (f.x > near_high)
            break;
        if (f.state >= 5)
            continue;
        double d = f.x - scroll;
        if (xs >= d - 18 && xs <= d + 10 && f.y >= y + 20 && f.y <= y + 24) {
            sensed.below = TileClass::Solid;
            if (f.state == 0)
                f.state = 1;
        }
    }
}
