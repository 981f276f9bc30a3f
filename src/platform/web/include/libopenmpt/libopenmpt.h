/* libopenmpt.h for the browser build: the few calls the mixer makes, with
 * the module played by libopenmpt in the page's AudioWorklet. The mixer
 * reads silence in its place; the worklet's output joins ours in the
 * page's audio graph. */
#ifndef ZERLA_WEB_LIBOPENMPT_H
#define ZERLA_WEB_LIBOPENMPT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct openmpt_module openmpt_module;
typedef struct openmpt_module_initial_ctl openmpt_module_initial_ctl;
typedef void (*openmpt_log_func)(const char* message, void* user);
typedef int (*openmpt_error_func)(int error, void* user);

#define OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH 3

void openmpt_log_func_silent(const char* message, void* user);
int openmpt_error_func_ignore(int error, void* user);

openmpt_module* openmpt_module_create_from_memory2(const void* filedata, size_t filesize, openmpt_log_func logfunc,
                                                   void* loguser, openmpt_error_func errfunc, void* erruser,
                                                   int* error, const char** error_message,
                                                   const openmpt_module_initial_ctl* ctls);
void openmpt_module_destroy(openmpt_module* mod);
int openmpt_module_set_render_param(openmpt_module* mod, int param, int32_t value);
int openmpt_module_set_repeat_count(openmpt_module* mod, int32_t repeat_count);
double openmpt_module_set_position_order_row(openmpt_module* mod, int32_t order, int32_t row);
size_t openmpt_module_read_interleaved_stereo(openmpt_module* mod, int32_t samplerate, size_t count,
                                              int16_t* interleaved_stereo);
double openmpt_module_get_position_seconds(openmpt_module* mod);
int32_t openmpt_module_get_current_order(openmpt_module* mod);
double openmpt_module_get_duration_seconds(openmpt_module* mod);
int32_t openmpt_module_get_num_channels(openmpt_module* mod);

#ifdef __cplusplus
}
#endif

#endif
