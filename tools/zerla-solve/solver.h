// solver.h: searches key sequences that clear a built-in stage, driving the
// stage code headlessly from snapshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a stage is entered: the game_random state its bobbers draw from and
// the power level the previous stage left.
struct StageStart {
    uint32_t random_state;
    int power_level;
};

struct SolveOptions {
    int beam = 48;            // nodes kept per 8-frame step
    bool lively = false;      // also reward score (diamonds, blocks, stomps)
    int verify_states = 20;   // game_random states the run must clear
    std::vector<int> power_levels{0};  // with each of these power levels
    std::vector<StageStart> extra_starts;  // and from these starts as well
    int max_search_states = 8;
    bool verbose = false;
};

struct SolveResult {
    bool cleared = false;
    std::vector<uint8_t> keys;  // one StepLeft/StepRight/StepUp set per frame
    int frames = 0;
    int states_tried = 0;      // starts the final run was checked against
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
// Plays keys on the stage without drawing; the power level it ends with
// goes to power.
bool run_clears(int stage, const StageStart& start, const std::vector<uint8_t>& keys, int* frames = nullptr,
                int* score = nullptr, int* power = nullptr);

// How stage n is entered in a game that plays the proofs in DIR from stage
// 1 without losing a life: the state after every earlier stage's bobbers
// were drawn (from the state at program start), and the power level the
// earlier proofs leave. False when an earlier proof is missing or fails.
bool chained_start(int stage, const std::string& proofs_dir, StageStart* start);
std::string proof_file(const std::string& dir, int stage);

// Demo file: world, stage, then Left, Right, Up, Escape bytes per frame.
// The run as a demo file, written beside and renamed into place.
bool write_demo(const std::string& path, int stage, const std::vector<uint8_t>& keys);
bool read_demo(const std::string& path, int* world, int* stage, std::vector<uint8_t>* keys);
