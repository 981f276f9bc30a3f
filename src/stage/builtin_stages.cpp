// Placeholder stages until the real ones land: flat ground, an exit block,
// a stop column.
#include <cstring>

#include "stage/stage_data.h"
#include "stage/stage_world.h"

namespace {

uint8_t placeholder[StageBufferSize];

const uint8_t* make_placeholder()
{
    static bool made = false;
    if (!made) {
        made = true;
        memset(placeholder, 0, sizeof placeholder);
        for (int c = 0; c < 360; c++) {
            placeholder[MapOffset + MapRows * c + 23] = 20;
            placeholder[MapOffset + MapRows * c + 24] = 20;
        }
        for (int c = 60; c < 62; c++)
            for (int r = 20; r < 23; r++)
                placeholder[MapOffset + MapRows * c + r] = StopTile;
        placeholder[MapOffset + MapRows * 70] = StopTile;
    }
    return placeholder;
}

}  // namespace

const uint8_t* builtin_stage(int) { return make_placeholder(); }
const uint8_t* const title_map = make_placeholder();
