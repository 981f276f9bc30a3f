// The whole running stage saved and restored as one plain copy.
#include "stage/stage_state.h"

#include "render/blit.h"
#include "resources/world_graphics.h"
#include "shell/input.h"
#include "stage/creatures.h"
#include "stage/stage_picture.h"

namespace {
constexpr uint8_t SavedKeys[4] = {KeyLeft, KeyRight, KeyUp, KeyEscape};
}

void save_stage_state(StageSnapshot* s)
{
    s->world = stage_world;
    s->heroine = heroine;
    s->camera = camera;
    s->sensed = sensed;
    s->run = stage_run;
    s->game = game;
    s->diamond_count = diamond_count;
    s->extra_life_threshold = extra_life_threshold;
    s->game_random_state = game_random_state;
    s->creature_clock = creature_clock;
    s->tile_page = tile_page;
    s->background_tick = background_tick;
    s->background_frame = background_frame;
    s->overlay_shown = overlay_shown;
    for (int i = 0; i < 4; i++)
        s->keys[i] = input.keys[SavedKeys[i]];
}

void restore_stage_state(const StageSnapshot& s)
{
    stage_world = s.world;
    heroine = s.heroine;
    camera = s.camera;
    sensed = s.sensed;
    stage_run = s.run;
    game = s.game;
    diamond_count = s.diamond_count;
    extra_life_threshold = s.extra_life_threshold;
    game_random_state = s.game_random_state;
    creature_clock = s.creature_clock;
    tile_page = s.tile_page;
    background_tick = s.background_tick;
    background_frame = s.background_frame;
    overlay_shown = s.overlay_shown;
    for (int i = 0; i < 4; i++)
        input.keys[SavedKeys[i]] = s.keys[i];
}
