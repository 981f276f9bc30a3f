// Placeholder stages until the real ones land: flat ground, an exit, a stop
// column.
#include "stage/stage_data.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "shell/files.h"
#include "shell/game_state.h"

uint8_t external_stage[10129];

namespace {

uint8_t placeholder[10129];
bool placeholder_made = false;

const uint8_t* make_placeholder()
{
    if (!placeholder_made) {
        placeholder_made = true;
        for (int c = 0; c < 360; c++) {
            placeholder[129 + 25 * c + 23] = 20;
            placeholder[129 + 25 * c + 24] = 20;
        }
        for (int c = 60; c < 62; c++)
            for (int r = 20; r < 23; r++)
                placeholder[129 + 25 * c + r] = 255;
        placeholder[129 + 25 * 70] = 255;
    }
    return placeholder;
}

}  // namespace

const uint8_t* builtin_stage(int) { return make_placeholder(); }
const uint8_t* const title_map = make_placeholder();

void read_external_stage(const char* path)
{
    FILE* f = open_game_file(path, "rb");
    if (!f) {
        char text[1024];
        snprintf(text, sizeof text, "Unable to load external level: %s\r\nPress OK to exit game", path);
        platform_message_box("Fatal Error", text, false);
        exit(-1);
    }
    size_t n = fread(external_stage, 1, sizeof external_stage, f);
    (void)n;
    fclose(f);
    game.external_stage_loaded = 1;
}
