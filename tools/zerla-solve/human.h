// human.h: a player model. It plays a stage from what is on the screen,
// decides every few frames, reacts late and presses imprecisely, so its
// clear rate says how a person would fare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HumanOptions {
    int delay_min = 4;  // frames between seeing and the press starting
    int delay_max = 8;
    int jitter = 3;     // a press ends up to this many frames early or late
    int trials = 20;
    uint32_t seed = 1;
    int power_level = 0;
    int trace_trial = -1;  // this trial prints every look and move to stderr
    std::string shots_dir;  // and, when it dies, pictures of its last looks go here
    int explain_frame = -1;  // and the look at this frame prints every run it tried
};

struct HumanDeath {
    int column;         // map column of her middle
    std::string cause;  // "pit", "water", "spikes", "walker", "time", ...
};

struct HumanFigures {
    int trials = 0;
    int cleared = 0;
    int median_frames = 0;  // of the cleared trials
    std::vector<HumanDeath> deaths;
    double seconds = 0;
};

// Plays the stage trials times, one life each from a fresh start.
HumanFigures play_as_human(int stage, const HumanOptions& options);

// "  143 pit, 201 walker" style list, sorted by column.
std::string describe_deaths(const std::vector<HumanDeath>& deaths);
