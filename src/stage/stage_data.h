// stage_data.h: stored stages, the title map, the external stage and the
// stage table that chooses between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Built-in stage n (1..19) as stored; its length is StageLengths[n].
const uint8_t* builtin_stage(int n);
// The title screen's map, 10129 bytes.
extern const uint8_t* const title_map;

// The stage file named on the command line (10129 bytes, zero-filled).
extern uint8_t external_stage[10129];

// Why a file cannot be played as a stage.
enum class StageFileProblem { None, Missing, Unreadable, Folder, TooBig, Empty, Source };

// Reads a stage file into buffer (10129 bytes, the rest zero). Any file up
// to 10129 bytes is a stage, except an empty one and a stage source (the
// text zerla-stagec compiles), which would play as water or as noise.
StageFileProblem read_stage_file(const char* path, uint8_t* buffer, std::string* reason);
// True for text that starts like a stage source: its first line that is
// neither blank nor a comment begins with one of the source's words.
bool looks_like_stage_source(const uint8_t* data, size_t size);

// Loads the external stage; a file that cannot be played ends the program
// with the box (the reason and what to do in it, and on standard error)
// and status -1.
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
