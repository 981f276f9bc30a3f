/*
 * Fills tile_class from two fixed lists of inclusive code ranges laid over a Solid default, with
 * code 255 set to Exit; any code not listed stays Solid.
 */
#include "resources/tile_class.h"

TileClass tile_class[256];

namespace {

struct CodeRange {
    int first, last;
};

const CodeRange EmptyCodes[] = {
    {0, 0},     {6, 6},     {43, 44},   {48, 53},   {83, 84},   {88, 93},
    {98, 99},   {134, 156}, {174, 195}, {214, 235},
};

const CodeRange DeadlyCodes[] = {
    {8, 11}, {60, 63}, {100, 103}, {106, 109}, {157, 157}, {196, 198}, {236, 238},
};

}  // namespace

void build_tile_class()
{
    for (TileClass& c : tile_class)
        c = TileClass::Solid;
    for (const CodeRange& r : EmptyCodes)
        for (int code = r.first; code <= r.last; code++)
            tile_class[code] = TileClass::Empty;
    tile_class[255] = TileClass::Exit;
    // Deadly is written last, so if a Deadly range ever overlapped an Empty range or 255, Deadly
    // would win there.
    for (const CodeRange& r : DeadlyCodes)
        for (int code = r.first; code <= r.last; code++)
            tile_class[code] = TileClass::Deadly;
}
