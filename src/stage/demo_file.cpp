// demo_file.cpp: reading and writing demos, for the stage loop and the
// tools alike.
#include "stage/demo_file.h"

#include <cstdio>

#include "base/files.h"
#include "base/input.h"

DemoMode demo_mode = DemoMode::Off;
char demo_path[256] = {};

const uint8_t DemoKeyCodes[4] = {KeyLeft, KeyRight, KeyUp, KeyEscape};

namespace {

constexpr uint8_t StepBits[4] = {StepLeft, StepRight, StepUp, StepEscape};

// The file of the running stage; nullptr when it records or plays nothing.
FILE* stage_file = nullptr;
DemoMode stage_mode = DemoMode::Off;

}  // namespace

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

void open_stage_demo(WorldTheme world, int stage_number)
{
    stage_mode = demo_mode;
    stage_file = nullptr;
    if (stage_mode == DemoMode::Recording) {
        stage_file = open_game_file(demo_path, "wb");
        if (stage_file) {
            uint8_t header[2] = {static_cast<uint8_t>(world), static_cast<uint8_t>(stage_number)};
            fwrite(header, 1, 2, stage_file);
        }
    } else if (stage_mode == DemoMode::Playback) {
        stage_file = open_game_file(demo_path, "rb");
        if (stage_file) {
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
        for (int i = 0; i < 4; i++)
            bytes[i] = keys[DemoKeyCodes[i]];
        fwrite(bytes, 1, 4, stage_file);
    } else if (stage_mode == DemoMode::Playback) {
        // Past the end of the file every key reads as held, so Escape ends
        // the stage.
        for (int i = 0; i < 4; i++) {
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
    stage_mode = DemoMode::Off;
}
