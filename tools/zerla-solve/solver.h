// solver.h: searches key sequences that clear a built-in stage, driving the
// stage code headlessly from snapshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SolveOptions {
    int beam = 48;            // nodes kept per 8-frame step
    bool lively = false;      // also reward score (diamonds, blocks, stomps)
    int verify_states = 20;   // game_random states the run must clear
    int max_search_states = 6;
    bool verbose = false;
};

struct SolveResult {
    bool cleared = false;
    std::vector<uint8_t> keys;  // one StepLeft/StepRight/StepUp set per frame
    int frames = 0;
    int states_tried = 0;      // states the final run was checked against
    int states_searched = 0;   // states searched together
    int score = 0;
    int best_x = 0;            // furthest world x reached (when not cleared)
    int narrowest = 0;         // fewest different states kept at any step
    double seconds = 0;
};

// The headless display and a world's graphics (tile classes, bob table);
// pictures only when data.lzs is in the working directory.
void solver_init();
// The world the main flow plays stage n in.
int stage_world_of(int stage);
// The n-th game_random state used to prove stages (0 is the state at
// program start).
uint32_t proof_random_state(int i);

// A fresh start of stage n as the main flow makes it, with the bobbers'
// phases drawn from random_state.
void start_stage(int stage, uint32_t random_state, int power_level = 0);

SolveResult solve_stage(int stage, const SolveOptions& options);
// Plays keys on the stage from a game_random state without drawing.
bool run_clears(int stage, uint32_t random_state, const std::vector<uint8_t>& keys, int* frames = nullptr,
                int* score = nullptr);

// Demo file: world, stage, then Left, Right, Up, Escape bytes per frame.
std::vector<uint8_t> demo_bytes(int stage, const std::vector<uint8_t>& keys);
bool read_demo(const std::string& path, int* world, int* stage, std::vector<uint8_t>* keys);
