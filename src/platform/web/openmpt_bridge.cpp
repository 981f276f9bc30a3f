// The mixer's module calls, answered by the page: the file goes to the
// AudioWorklet's libopenmpt, which plays it beside our mix.
#include <libopenmpt/libopenmpt.h>

#include <cstring>

#include "platform/web/web.h"

struct openmpt_module {
    int id;
    int repeat_count;
    int interpolation;
    bool playing;
};

namespace {

constexpr int Slots = 4;
openmpt_module slots[Slots];
bool used[Slots];
int next_id = 1;

}  // namespace

extern "C" {

void openmpt_log_func_silent(const char*, void*) {}
int openmpt_error_func_ignore(int, void*) { return 0; }

openmpt_module* openmpt_module_create_from_memory2(const void* filedata, size_t filesize, openmpt_log_func, void*,
                                                   openmpt_error_func, void*, int* error, const char**,
                                                   const openmpt_module_initial_ctl*)
{
    // Only an XM is ever handed over; anything else would play as silence.
    if (!filedata || filesize < 17 || memcmp(filedata, "Extended Module: ", 17) != 0) {
        if (error)
            *error = 1;
        return nullptr;
    }
    for (int i = 0; i < Slots; i++) {
        if (used[i])
            continue;
        used[i] = true;
        slots[i] = {next_id++, 0, 1, false};
        web_music_load(slots[i].id, static_cast<const uint8_t*>(filedata), static_cast<int>(filesize));
        return &slots[i];
    }
    return nullptr;
}

void openmpt_module_destroy(openmpt_module* mod)
{
    if (!mod)
        return;
    web_music_stop(mod->id);
    used[mod - slots] = false;
}

int openmpt_module_set_render_param(openmpt_module* mod, int param, int32_t value)
{
    if (param == OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH)
        mod->interpolation = value;
    return 1;
}

int openmpt_module_set_repeat_count(openmpt_module* mod, int32_t repeat_count)
{
    mod->repeat_count = repeat_count;
    return 1;
}

// The mixer sets the start position right before it starts the module.
double openmpt_module_set_position_order_row(openmpt_module* mod, int32_t, int32_t)
{
    mod->playing = true;
    web_music_play(mod->id, mod->repeat_count, mod->interpolation);
    return 0;
}

size_t openmpt_module_read_interleaved_stereo(openmpt_module*, int32_t, size_t count, int16_t* out)
{
    memset(out, 0, count * 2 * sizeof(int16_t));
    return count;
}

double openmpt_module_get_position_seconds(openmpt_module*) { return 0; }
int32_t openmpt_module_get_current_order(openmpt_module*) { return 0; }
double openmpt_module_get_duration_seconds(openmpt_module*) { return 0; }
int32_t openmpt_module_get_num_channels(openmpt_module*) { return 0; }
}
