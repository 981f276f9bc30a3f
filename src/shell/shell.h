// shell.h: program start, the outer loop, the main flow and the one way out
// for fatal errors.
#pragma once

#include <cstdint>

#include "frontend/title.h"
#include "shell/game_state.h"
#include "stage/stage_loop.h"

// The program: start-up, outer loop, exit code (-1 when data.lzs is
// missing, 0 when no window can be made, else the quit code 0).
int game_main(const char* command_line);

[[noreturn]] void fatal_error(const char* text);

void main_flow();
int process_pending_messages();
void release_display();
void close_down();

// Called by flip_display: a close request that arrived during a frame ends
// the program before another frame is shown.
void handle_close_request_during_frame();

extern int32_t app_active;

// The screens and music calls the main flow makes. Tests swap in scripted
// ones to check the flow's own rules; the game always uses the real ones.
struct MainFlowCalls {
    TitleChoice (*run_title_screen)(const uint8_t* map, int length);
    void (*play_demo)(const char* name);
    StageResult (*play_stage)(const uint8_t* data, int length);
    void (*enter_high_score)();
    void (*load_world_graphics)();
    void (*start_music)(const char* path, const char* failure_message);
    void (*stop_music)();
    void (*select_subtune)(int n);
    int (*current_subtune)();
};

extern MainFlowCalls main_flow_calls;
extern const MainFlowCalls RealMainFlowCalls;
