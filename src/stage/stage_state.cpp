// stage_state.cpp: the running stage saved and restored as one plain copy.
#include "stage/stage_state.h"

#include "base/input.h"
#include "render/blit.h"
#include "resources/world_graphics.h"
#include "stage/demo_file.h"

// The one running stage; the reference names in the header alias its fields.
StageState stage;

void save_stage_state(StageSnapshot* s)
{
    s->stage = stage;
    s->game = game;
    s->tile_page = tile_page;
    s->background_frame = background_frame;
    // Only the four demo keys are saved, each looked up through DemoKeyCodes; every other key
    // state is left out.
    for (int i = 0; i < 4; i++)
        s->keys[i] = input.keys[DemoKeyCodes[i]];
}

void restore_stage_state(const StageSnapshot& s)
{
    stage = s.stage;
    game = s.game;
    tile_page = s.tile_page;
    background_frame = s.background_frame;
    for (int i = 0; i < 4; i++)
        input.keys[DemoKeyCodes[i]] = s.keys[i];
}
