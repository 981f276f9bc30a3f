// demo_file.cpp: reading and writing demos, for the stage loop and the
// tools alike.
#include "stage/demo_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/files.h"
#include "base/input.h"
#include "stage/game_progress.h"

DemoMode demo_mode = DemoMode::Off;
char demo_path[256] = {};

// Scan codes in the order a demo stores them; StepBits below keeps the same order, so byte i maps
// to bit i.
const uint8_t DemoKeyCodes[4] = {KeyLeft, KeyRight, KeyUp, KeyEscape};

namespace {

constexpr uint8_t StepBits[4] = {StepLeft, StepRight, StepUp, StepEscape};

// The file of the running stage; nullptr when it records or plays nothing.
FILE* stage_file = nullptr;
// A copy of demo_mode taken at open, so the running stage keeps one mode until close_stage_demo.
DemoMode stage_mode = DemoMode::Off;

}  // namespace

// Bit 7 counts as held: bytes {0x80, 0, 0xFF, 0} give StepLeft | StepUp, 5.
uint8_t demo_step_from_bytes(const uint8_t bytes[4])
{
    uint8_t step = 0;
    for (int i = 0; i < 4; i++)
        if (bytes[i] & 0x80)
            step |= StepBits[i];
    return step;
}

void demo_bytes_from_step(uint8_t step, uint8_t bytes[4])
{
    for (int i = 0; i < 4; i++)
        bytes[i] = (step & StepBits[i]) ? 0x80 : 0;
}

// Two header bytes, each truncated to 8 bits (OwnStageMarker 0x81 fits), then four bytes per step.
std::vector<uint8_t> demo_file_bytes(int world, int stage_number, const std::vector<uint8_t>& steps)
{
    std::vector<uint8_t> out{static_cast<uint8_t>(world), static_cast<uint8_t>(stage_number)};
    for (uint8_t step : steps) {
        uint8_t bytes[4];
        demo_bytes_from_step(step, bytes);
        out.insert(out.end(), bytes, bytes + 4);
    }
    return out;
}

bool read_demo_file(const char* name, int* world, int* stage_number, std::vector<uint8_t>* steps)
{
    FILE* f = open_game_file(name, "rb");
    if (!f)
        return false;
    int w = fgetc(f), s = fgetc(f);
    steps->clear();
    uint8_t bytes[4];
    // Steps are read in whole groups of four; a shorter tail is dropped. A missing header still
    // returns false after the steps are filled.
    while (fread(bytes, 1, 4, f) == 4)
        steps->push_back(demo_step_from_bytes(bytes));
    fclose(f);
    if (w == EOF || s == EOF)
        return false;
    *world = w;
    *stage_number = s;
    return true;
}

DemoHeaderRead read_demo_header(const char* name, int* world, int* stage_number)
{
    FILE* f = open_game_file(name, "rb");
    if (!f)
        return DemoHeaderRead::Missing;
    int w = fgetc(f), s = fgetc(f);
    fclose(f);
    if (w == EOF || s == EOF)
        return DemoHeaderRead::Short;
    *world = w;
    *stage_number = s;
    return DemoHeaderRead::Ok;
}

std::string demo_stage_name(const char* demo_name)
{
    std::string name = demo_name;
    size_t dot = name.rfind('.');
    size_t slash = name.find_last_of("/\\");
    // Only a dot after the last slash starts an extension: "RECORD.DMO" gives "RECORD.lvl",
    // "d.v/rec" gives "d.v/rec.lvl".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    return name + ".lvl";
}

StageFileProblem read_demo_stage(const char* demo_name, uint8_t* buffer, std::string* reason)
{
    std::string path = game_file_path(demo_stage_name(demo_name).c_str());
    return read_stage_file(path.c_str(), buffer, reason);
}

void open_stage_demo(WorldTheme world, int stage_number)
{
    stage_mode = demo_mode;
    stage_file = nullptr;
    if (stage_mode == DemoMode::Recording) {
        // A recording on the player's own stage carries a copy of it in a
        // file of its own, and a stage byte old copies play nothing for.
        bool own_stage = stage_number == 1 && game.external_stage_loaded;
        std::string reason;
        if (own_stage && !replace_game_file(demo_stage_name(demo_path).c_str(), external_stage,
                                            sizeof external_stage, &reason)) {
            report_failed_save("RECORDING", demo_stage_name(demo_path).c_str(), reason);
            return;
        }
        // Cleared so a failure that sets no errno gets the fallback text instead of a stale error.
        errno = 0;
        stage_file = open_game_file(demo_path, "wb");
        if (stage_file) {
            uint8_t header[2] = {static_cast<uint8_t>(world),
                                 static_cast<uint8_t>(own_stage ? OwnStageMarker : stage_number)};
            fwrite(header, 1, 2, stage_file);
        } else {
            report_failed_save("RECORDING", demo_path, errno ? strerror(errno) : "cannot be created");
        }
    } else if (stage_mode == DemoMode::Playback) {
        stage_file = open_game_file(demo_path, "rb");
        if (stage_file) {
            // Skips the two header bytes so frame keys start at the first step.
            fgetc(stage_file);
            fgetc(stage_file);
        }
    }
}

void demo_frame_keys(uint8_t keys[256])
{
    if (stage_mode == DemoMode::Recording) {
        if (!stage_file)
            return;
        uint8_t bytes[4];
        // The key bytes are written as they stand, not reduced to 0x80 or 0.
        for (int i = 0; i < 4; i++)
            bytes[i] = keys[DemoKeyCodes[i]];
        fwrite(bytes, 1, 4, stage_file);
    } else if (stage_mode == DemoMode::Playback) {
        // Past the end of the file every key reads as held, so Escape ends
        // the stage.
        for (int i = 0; i < 4; i++) {
            // With no file open every key reads as held from the first frame, so Escape ends the
            // stage at once.
            int c = stage_file ? fgetc(stage_file) : EOF;
            keys[DemoKeyCodes[i]] = static_cast<uint8_t>(c == EOF ? 0xFF : c);
        }
    }
}

void close_stage_demo()
{
    if (stage_file)
        fclose(stage_file);
    stage_file = nullptr;
    // Back to Off, so demo_frame_keys does nothing until the next open_stage_demo.
    stage_mode = DemoMode::Off;
}
