// The built-in stages and the title map, compiled from content/stages by
// zerla-stagec at build time.
#include "stage/stage_data.h"

namespace {
#include "stage/builtin_stages_data.inc"
}  // namespace

// Stage numbers outside 1..19 get stage 1 rather than a null pointer.
const uint8_t* builtin_stage(int n)
{
    if (n < 1 || n > 19)
        n = 1;
    return builtin_stage_table[n];
}

const uint8_t* const title_map = title_map_bytes;
