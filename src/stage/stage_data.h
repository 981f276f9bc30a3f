// stage_data.h: stored stages, the title map, the external stage and the
// stage table that chooses between them.
#pragma once

#include <cstdint>

// Built-in stage n (1..19) as stored; its length is StageLengths[n].
const uint8_t* builtin_stage(int n);
// The title screen's map, 10129 bytes.
extern const uint8_t* const title_map;

// The stage file named on the command line (10129 bytes, zero-filled).
extern uint8_t external_stage[10129];
// Loads the external stage; ends the program with the "Fatal Error" box and
// status -1 when the file cannot be opened or is longer than 10129 bytes.
void read_external_stage(const char* path);

struct StageSequenceEntry {
    const uint8_t* data;
    int32_t length;
};

// The stage the main flow plays as stage n (1..19): the external stage
// replaces stage 1 when one was loaded.
StageSequenceEntry stage_sequence(int stage_number);
// The same, but stage 1 is always the built-in one (demo playback).
StageSequenceEntry builtin_stage_sequence(int stage_number);
