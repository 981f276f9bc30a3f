// xm.h: a song as zerla-xm builds it - synthesized instruments, patterns,
// order list - and the three steps from score text to XM bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Envelope {
    std::vector<std::pair<int, int>> points; // tick, volume 0..64
    int sustain = -1;                        // point index or -1
    int loop_start = -1, loop_end = -1;      // point indices or -1
};

// How an instrument's one sample is made (see synth.cpp) and how the XM
// instrument around it behaves.
struct Instrument {
    std::string name;
    std::string wave = "sine";
    double duty = 0.5;
    int harmonics = 16;
    std::vector<std::pair<int, double>> partials; // harmonic number, level
    double fm_ratio = 1, fm_index = 0, fm_decay = 0;
    double length = 0;       // seconds of sample before the loop (0: just the loop)
    double attack = 0;       // seconds
    double decay = 0;        // per second, exponential
    double sustain = 1;      // level the decay falls to; 0 = no loop, the sample ends
    double freq = 0;         // drums: pitch in Hz (played at C-4)
    double freq_end = 0;     // drums: pitch the sweep falls to
    double sweep = 0;        // drums: pitch fall rate per second
    double noise = 0;        // drums: noise share 0..1
    double colour = 1;       // noise low-pass 0..1 (1 = white)
    double highpass = 0;     // noise high-pass 0..1
    uint32_t seed = 1;
    int loop_cycles = 1;

    int volume = 48;         // sample default volume 0..64
    int pan = 128;
    Envelope env;
    int fadeout = 0;
    int vib_type = 0, vib_sweep = 0, vib_depth = 0, vib_rate = 0;

    // Made by make_sample.
    std::vector<int16_t> data;
    uint32_t loop_start = 0, loop_length = 0;
    int relative_note = 0, finetune = 0;
};

struct Cell {
    uint8_t note = 0;   // 1..96, 97 = key off
    uint8_t inst = 0;   // 1-based
    uint8_t vol = 0;    // volume column byte (0x10 + volume) or 0
    uint8_t fx = 0, param = 0;
    bool empty() const { return note == 0 && inst == 0 && vol == 0 && fx == 0 && param == 0; }
};

struct Pattern {
    std::string name;
    int rows = 64;
    std::vector<Cell> cells; // rows x channels
};

struct Song {
    std::string name;
    int speed = 6, bpm = 125, channels = 8;
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<int> order; // pattern indices
    int restart = 0;
};

// Reads a score; reports a problem as "file:line: what" on standard error
// and returns false.
bool read_score(const std::string& path, Song& song);
void make_sample(Instrument& inst);
std::vector<uint8_t> write_xm(const Song& song);
