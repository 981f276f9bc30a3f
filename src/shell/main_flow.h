// main_flow.h: the main flow from the title to the stages to the ending.
#pragma once

#include <cstdint>

#include "frontend/title.h"
#include "stage/game_progress.h"
#include "stage/stage_loop.h"

// Returns when the player quits from the title screen, or at once when the
// window has gone between two stages.
void main_flow();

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
    // The remembered stage to continue from (0: none), and remembering one.
    int (*read_continue_stage)();
    bool (*save_continue_stage)(int stage);
};

extern MainFlowCalls main_flow_calls;
extern const MainFlowCalls RealMainFlowCalls;
