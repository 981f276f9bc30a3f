// Demo playback from an arbitrary demo file. The first input byte is a flag
// byte; the rest is the demo file. Its header picks world and stage the way
// play_demo reads them, then play_stage runs on the headless backend with
// the file's keys (a demo that runs out holds every key, Escape among
// them). Once the stage loop has ended, a live Escape cuts the tally short.
//
// A picture costs several times the rest of a frame, and inputs that draw
// would soon fill the corpus: only when bit 0 of the flag byte asks for
// them are pictures composed, and then those of every eighth frame.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/demo.h"
#include "base/settings.h"
#include "platform/headless/headless.h"
#include "resources/world_graphics.h"
#include "base/display.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "stage/creatures.h"
#include "stage/stage_data.h"
#include "stage/stage_loop.h"
#include "stage/stage_world.h"

#include "fuzz_support.h"

namespace {

constexpr uint8_t ComposePictures = 1;
constexpr int32_t PictureEvery = 8;

bool pictures_asked = false;
// The frame of the last keyboard read, and whether Escape went out.
int32_t frame_read = -1;
bool escape_pressed = false;

// Read once a frame, after its picture: decides whether the next frame
// composes one. Nobody at the keyboard while the stage runs; after it (a
// read with no new frame), Escape is pressed once and released, which
// ends the tally at its first frame.
KeyboardRead live_keys(uint64_t, uint8_t keys[256], void*)
{
    draw_pictures = pictures_asked && stage_run.frame_counter % PictureEvery == 0;
    keys[KeySpace] = 0x80;
    if (stage_run.frame_counter == frame_read && !escape_pressed) {
        keys[KeyEscape] = 0x80;
        escape_pressed = true;
    }
    frame_read = stage_run.frame_counter;
    return KeyboardRead::Ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    HeadlessConfig config;
    config.keep_audio = false;
    headless_configure(config);
    if (!create_window_and_display())
        abort();
    make_named_colours();
    // The Keep world loads no picture but builds the tables: no archive
    // needed, and the stage code runs the same over black pictures.
    game.world = WorldTheme::Keep;
    load_world_graphics(game.world);
    init_input();
    headless_set_key_source(live_keys, nullptr);
    // No music modules here: the SID side, with no tune, stays silent.
    settings.hardsid_output = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t flags = data[0];
    const uint8_t* demo = data + 1;
    const int world = demo[0];
    const int stage = demo[1];
    if (world > 7 || world == static_cast<int>(WorldTheme::Keep) ||
        world == static_cast<int>(WorldTheme::SnowCave) || stage < 1 || stage > LastStage)
        return 0;

    std::string path = fuzz_write_file("fuzz.dmo", demo, size - 1);
    snprintf(demo_path, sizeof demo_path, "%s", path.c_str());

    game = GameProgress{};
    game.world = static_cast<WorldTheme>(world);
    game.stage_number = stage;
    game.lives = 4;
    game.stage_time = 69;
    diamond_count = 0;
    extra_life_threshold = 100;
    creature_clock = 0;
    frame_read = -1;
    escape_pressed = false;
    pictures_asked = (flags & ComposePictures) != 0;
    draw_pictures = pictures_asked;  // the first frame's

    demo_mode = DemoMode::Playback;
    StageSequenceEntry entry = builtin_stage_sequence(stage);
    play_stage(entry.data, entry.length);
    demo_mode = DemoMode::Off;
    return 0;
}
