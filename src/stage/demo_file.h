// demo_file.h: the demo format, and whether the stage loop records or
// plays one.
//
// A demo is two header bytes (world, stage number) and then, for every
// pass of the stage's frame loop, the key bytes of Left, Right, Up and
// Escape as they stood (0x80 held). On playback a byte with bit 7 set
// counts as held, and past the end every key reads as held.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/world_theme.h"
#include "stage/stage_data.h"

enum class DemoMode : int32_t {
    Off = 0,
    Recording = 1,
    Playback = 2,
};

// The stage byte of a recording made on the player's own stage (stage 1
// replaced by a stage file). Copies of the game that do not know it play
// nothing rather than the wrong map; this one plays the copy of the stage
// kept beside the recording (RECORD.DMO: RECORD.lvl).
constexpr int OwnStageMarker = 0x81;
std::string demo_stage_name(const char* demo_name);
// The stage a recording with OwnStageMarker was made on.
StageFileProblem read_demo_stage(const char* demo_name, uint8_t* buffer, std::string* reason);

// Set by the title screen and demo playback, read by the stage loop.
extern DemoMode demo_mode;
extern char demo_path[256];

// The four stored keys as bits: what the tools step a stage with.
enum : uint8_t {
    StepLeft = 1,
    StepRight = 2,
    StepUp = 4,
    StepEscape = 8,
};

// Scan codes of the stored keys, in file order.
extern const uint8_t DemoKeyCodes[4];

uint8_t demo_step_from_bytes(const uint8_t bytes[4]);
void demo_bytes_from_step(uint8_t step, uint8_t bytes[4]);

// A whole demo: the header, then one step set per frame.
std::vector<uint8_t> demo_file_bytes(int world, int stage_number, const std::vector<uint8_t>& steps);
// False when the file cannot be opened or is too short for its header.
bool read_demo_file(const char* name, int* world, int* stage_number, std::vector<uint8_t>* steps);

enum class DemoHeaderRead { Ok, Missing, Short };
DemoHeaderRead read_demo_header(const char* name, int* world, int* stage_number);

// The stage loop's side, by demo_mode: at the start of a stage create the
// file (Recording) or open it past its header (Playback); every frame
// write or replace the four keys; at the loop's end close it. A file that
// cannot be created records nothing, and the player is told.
void open_stage_demo(WorldTheme world, int stage_number);
void demo_frame_keys(uint8_t keys[256]);
void close_stage_demo();
