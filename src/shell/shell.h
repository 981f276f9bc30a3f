// shell.h: program start, the outer loop and the main flow: the top of the
// game, which calls every subsystem and is called by none.
#pragma once

#include <cstdint>

#include "frontend/title.h"
#include "shell/game_state.h"
#include "stage/stage_loop.h"

// The program: start-up, outer loop, exit code (-1 when data.lzs is
// missing, 1 when no window can be made, else the quit code 0).
int game_main(const char* command_line);

void main_flow();
void release_display();
void close_down();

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
