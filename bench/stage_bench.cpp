// The stage's cost: one whole frame (logic and drawing) on a busy stage as
// a share of the 11.76 ms frame budget, and demo playback speed as the
// replay tool runs it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "frontend/demo.h"
#include "platform/headless/headless.h"
#include "base/display.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "stage/stage_data.h"
#include "stage/stage_loop.h"
#include "stage/stage_state.h"
#include "stage/stage_world.h"
#include "resources/tile_class.h"

namespace {

constexpr double FrameBudgetSeconds = 0.01176;

void put(std::vector<uint8_t>& s, int c, int r, uint8_t code) { s[MapOffset + MapRows * c + r] = code; }

// As busy as the largest built-in stages: the ground and walls made of
// about 700 bricks, 25 creatures, many diamonds and blocks, crumbling
// floors.
std::vector<uint8_t> busy_stage()
{
    std::vector<uint8_t> s(StageBufferSize, 0);
    auto brick = [&](int c, int r) {
        for (int dr = 0; dr < 2; dr++)
            put(s, c, r + dr, 1), put(s, c + 1, r + dr, 2), put(s, c + 2, r + dr, 3);
    };
    for (int c = 0; c + 2 < 390; c += 3)
        brick(c, 23);  // 130 bricks of ground
    for (int c = 0; c + 2 < 390; c += 3)
        brick(c, 0);  // 130 bricks of ceiling
    for (int c = 6; c + 2 < 380; c += 9)
        for (int r = 5; r < 21; r += 2)
            brick(c, r);  // columns of bricks
    for (int c = 12; c + 1 < 380; c += 8) {
        put(s, c, 10, 43), put(s, c + 1, 10, 44), put(s, c, 11, 83), put(s, c + 1, 11, 84);
    }
    for (int c = 16; c + 2 < 380; c += 20) {
        const uint8_t codes[6] = {45, 46, 47, 85, 86, 87};
        for (int i = 0; i < 6; i++)
            put(s, c + i % 3, 15 + i / 3, codes[i]);
    }
    for (int c = 30; c + 1 < 380; c += 40)
        put(s, c, 18, 4), put(s, c + 1, 18, 5);
    for (int k = 0; k < 25; k++) {
        uint8_t* e = &s[ObjectTableOffset + ObjectEntrySize * k];
        int col = 10 + 14 * k;
        e[0] = static_cast<uint8_t>(k % 7);
        e[1] = static_cast<uint8_t>(col >> 8);
        e[2] = static_cast<uint8_t>(col & 0xFF);
        e[3] = 20;
    }
    put(s, 395, 0, StopTile);
    return s;
}

// The busiest stage there is: the built-in one with the most objects, or
// the made-up busy one when that has more.
std::vector<uint8_t> busiest_stage()
{
    std::vector<uint8_t> best = busy_stage();
    load_stage(best.data(), StageBufferSize);
    int best_objects = stage_world.brick_count + stage_world.creature_count;
    for (int n = 1; n <= LastStage; n++) {
        StageSequenceEntry e = builtin_stage_sequence(n);
        load_stage(e.data, e.length);
        int objects = stage_world.brick_count + stage_world.creature_count;
        if (objects > best_objects) {
            best_objects = objects;
            best.assign(e.data, e.data + e.length);
            best.resize(StageBufferSize, 0);
        }
    }
    return best;
}

double cpu_seconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void prepare_display()
{
    HeadlessConfig config;
    config.keep_audio = false;
    headless_configure(config);
    create_window_and_display();
    make_named_colours();
    build_tile_class();
}

void BM_StageFrameBusiest(benchmark::State& state)
{
    prepare_display();
    std::vector<uint8_t> stage = busiest_stage();
    game = GameProgress{};
    game.lives = 4;
    game.world = WorldTheme::Water;
    begin_stage(stage.data(), StageBufferSize);
    auto start = std::make_unique<StageSnapshot>();
    save_stage_state(start.get());
    memset(input.keys, 0, sizeof input.keys);
    const FrameDriver driver{true, false};
    long frame = 0;
    // Processor time: the machine may be busy with other work.
    double t0 = cpu_seconds();
    for (auto _ : state) {
        input.keys[KeyRight] = 0x80;
        input.keys[KeyUp] = (frame / 60) % 2 ? 0x80 : 0;
        if (!stage_frame(driver))
            restore_stage_state(*start);
        frame++;
    }
    double seconds = cpu_seconds() - t0;
    state.counters["budget_percent"] = seconds / static_cast<double>(frame) / FrameBudgetSeconds * 100.0;
    state.counters["bricks"] = stage_world.brick_count;
    state.counters["creatures"] = stage_world.creature_count;
}
BENCHMARK(BM_StageFrameBusiest);

void BM_StageStepNoDrawing(benchmark::State& state)
{
    build_tile_class();
    std::vector<uint8_t> stage = busiest_stage();
    game = GameProgress{};
    game.lives = 4;
    begin_stage(stage.data(), StageBufferSize);
    auto start = std::make_unique<StageSnapshot>();
    save_stage_state(start.get());
    long frame = 0;
    for (auto _ : state) {
        uint8_t keys = StepRight | ((frame / 60) % 2 ? StepUp : 0);
        if (!step_stage_frame(keys))
            restore_stage_state(*start);
        frame++;
    }
    state.SetItemsProcessed(frame);
}
BENCHMARK(BM_StageStepNoDrawing);

void BM_SnapshotSaveRestore(benchmark::State& state)
{
    std::vector<uint8_t> stage = busiest_stage();
    begin_stage(stage.data(), StageBufferSize);
    auto snapshot = std::make_unique<StageSnapshot>();
    for (auto _ : state) {
        save_stage_state(snapshot.get());
        restore_stage_state(*snapshot);
    }
}
BENCHMARK(BM_SnapshotSaveRestore);

uint64_t first_read = 0;

KeyboardRead recorder_keys(uint64_t read_index, uint8_t keys[256], void*)
{
    uint64_t read = read_index - first_read;
    // Walk right, jumping now and then, for a long run; Escape ends it if
    // nothing else has.
    if (read == 6000)
        keys[KeyEscape] = 0x80;
    keys[KeyRight] = (read / 400) % 5 == 4 ? 0 : 0x80;
    keys[KeyLeft] = (read / 400) % 5 == 4 ? 0x80 : 0;
    if ((read / 45) % 3 == 1)
        keys[KeyUp] = 0x80;
    keys[KeySpace] = 0x80;
    return KeyboardRead::Ok;
}

KeyboardRead space_only(uint64_t, uint8_t keys[256], void*)
{
    keys[KeySpace] = 0x80;
    return KeyboardRead::Ok;
}

// Playback as zerla-replay --turbo runs it: the stage loop presenting on the
// headless backend, keys from the demo file; pictures composed (as with
// --shots) or not (the tool's plain run).
void BM_ReplayTurbo(benchmark::State& state)
{
    prepare_display();
    draw_pictures = state.range(0) != 0;
    char dir_pattern[] = "/tmp/zerla-bench-XXXXXX";
    std::string dir = mkdtemp(dir_pattern);
    std::string demo = dir + "/long.dmo";
    std::vector<uint8_t> stage = busiest_stage();

    game = GameProgress{};
    game.world = WorldTheme::Water;
    game.stage_time = 69;
    demo_mode = DemoMode::Recording;
    snprintf(demo_path, sizeof demo_path, "%s", demo.c_str());
    headless_set_key_source(recorder_keys, nullptr);
    first_read = headless_keyboard_reads();
    play_stage(stage.data(), StageBufferSize);

    long frames = 0;
    double t0 = cpu_seconds();
    for (auto _ : state) {
        game = GameProgress{};
        game.world = WorldTheme::Water;
        game.stage_time = 69;
        demo_mode = DemoMode::Playback;
        headless_set_key_source(space_only, nullptr);
        uint64_t before = headless_frame_count();
        play_stage(stage.data(), StageBufferSize);
        frames += static_cast<long>(headless_frame_count() - before);
    }
    demo_mode = DemoMode::Off;
    draw_pictures = true;
    headless_set_key_source(nullptr, nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    double seconds = cpu_seconds() - t0;
    state.counters["frames_per_cpu_second"] = static_cast<double>(frames) / seconds;
    state.counters["frames_per_run"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReplayTurbo)->Arg(0)->Arg(1)->ArgName("pictures")->Unit(benchmark::kMillisecond);

}  // namespace
