// stage_world.h: the stored stage format and the run-time stage built from
// it: the map with its objects taken out into lists.
#pragma once

#include <cstdint>

#include "stage/stage_state.h"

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

// The run-time library's generator (game_random_state).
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
