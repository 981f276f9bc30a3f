// zerla-replay: plays a demo file through the game's own stage code on the
// headless backend and prints how the run ended.
//
//   zerla-replay [--data DIR] [--stage-file PATH] [--shots DIR --every K]
//                [--turbo] DEMO.dmo
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "frontend/demo.h"
#include "platform/headless/headless.h"
#include "resources/archive.h"
#include "resources/tga_write.h"
#include "resources/world_graphics.h"
#include "base/display.h"
#include "base/files.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "stage/demo_file.h"
#include "stage/stage_data.h"
#include "stage/stage_loop.h"

namespace {

struct Options {
    std::string data_dir = ".";
    std::string stage_file;
    std::string shots_dir;
    long every = 0;
    bool turbo = false;
    std::string demo;
};

void usage()
{
    fprintf(stderr,
            "usage: zerla-replay [--data DIR] [--stage-file PATH] [--shots DIR --every K] [--turbo] DEMO.dmo\n");
    exit(2);
}

std::string absolute(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (a == "--data")
            o.data_dir = value();
        else if (a == "--stage-file")
            o.stage_file = value();
        else if (a == "--shots")
            o.shots_dir = value();
        else if (a == "--every")
            o.every = strtol(value().c_str(), nullptr, 10);
        else if (a == "--turbo")
            o.turbo = true;
        else if (!a.empty() && a[0] == '-')
            usage();
        else if (o.demo.empty())
            o.demo = a;
        else
            usage();
    }
    if (o.demo.empty())
        usage();
    if (!o.shots_dir.empty() && o.every <= 0)
        o.every = 1;
    return o;
}

// Every K-th presented picture as a 16-bit TGA (top-left origin).
struct ShotWriter {
    std::string dir;
    long every;
    bool green_six;  // 5-6-5 pictures are narrowed to TGA's 5-5-5
    long written = 0;
};

void write_shot(uint64_t frame, const uint16_t* pixels, void* context)
{
    ShotWriter* w = static_cast<ShotWriter*>(context);
    if (frame % static_cast<uint64_t>(w->every) != 0)
        return;
    char name[64];
    snprintf(name, sizeof name, "/shot%06llu.tga", static_cast<unsigned long long>(frame));
    static uint16_t words[PictureWidth * PictureHeight];
    for (int i = 0; i < PictureWidth * PictureHeight; i++) {
        uint16_t p = pixels[i];
        if (w->green_six)
            p = static_cast<uint16_t>(((p >> 11) << 10) | (((p >> 6) & 0x1F) << 5) | (p & 0x1F));
        words[i] = static_cast<uint16_t>(p | 0x8000);
    }
    static uint8_t file[tga16_file_size(PictureWidth, PictureHeight)];
    encode_tga16(file, words, PictureWidth, PictureHeight, TgaTopFirst | 1);
    if (!replace_file((w->dir + name).c_str(), file, sizeof file))
        return;
    w->written++;
}

// Live keys during playback: nobody at the keyboard, but Space ends the
// tally as soon as it may.
KeyboardRead replay_keys(uint64_t, uint8_t keys[256], void*)
{
    keys[KeySpace] = 0x80;
    return KeyboardRead::Ok;
}

const char* result_name(StageResult r)
{
    switch (r) {
    case StageResult::LifeLost: return "LifeLost";
    case StageResult::StageCleared: return "StageCleared";
    case StageResult::Aborted: return "Aborted";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv)
{
    Options o = parse(argc, argv);
    std::string demo = absolute(o.demo);
    std::string stage_file = absolute(o.stage_file);
    std::string shots = absolute(o.shots_dir);
    if (chdir(o.data_dir.c_str()) != 0) {
        fprintf(stderr, "zerla-replay: cannot enter %s: %s\n", o.data_dir.c_str(), strerror(errno));
        return 2;
    }

    if (!stage_file.empty())
        read_external_stage(stage_file.c_str());

    // The header, as play_demo reads it.
    snprintf(demo_path, sizeof demo_path, "%s", demo.c_str());
    int world = 0, stage = 0;
    DemoHeaderRead header = read_demo_header(demo_path, &world, &stage);
    if (header == DemoHeaderRead::Missing) {
        fprintf(stderr, "Demo-File %s not found - please record a demo first!\n", demo_path);
        return 1;
    }
    if (header == DemoHeaderRead::Short) {
        fprintf(stderr, "zerla-replay: %s is too short for a demo header\n", demo_path);
        return 1;
    }
    // A run bound to a stage file plays on the copy kept beside it.
    if (stage == OwnStageMarker) {
        std::string reason;
        if (read_demo_stage(demo_path, external_stage, &reason) != StageFileProblem::None) {
            fprintf(stderr, "zerla-replay: %s was made on a stage file whose copy %s cannot be read: %s\n", demo_path,
                    demo_stage_name(demo_path).c_str(), reason.c_str());
            return 1;
        }
        game.external_stage_loaded = 1;
        stage = 1;
    }
    if (stage < 1 || stage > LastStage) {
        fprintf(stderr, "zerla-replay: stage %d outside 1..%d: nothing to play\n", stage, LastStage);
        return 1;
    }
    game.world = static_cast<WorldTheme>(world);
    game.stage_number = stage;

    HeadlessConfig config;
    config.pace_85hz = !o.turbo;
    config.keep_audio = false;
    headless_configure(config);
    if (!create_window_and_display()) {
        fprintf(stderr, "zerla-replay: no display\n");
        return 1;
    }
    make_named_colours();
    // Without an archive the pictures stay black; the stage plays the same.
    if (std::filesystem::exists("data.lzs") && open_archive("data.lzs")) {
        // In the game's order: the Title set comes first, and its first
        // pixel fixes the transparent colour; then the fixed pictures, then
        // the demo's world, whose caches are cut from the sprite sheet too.
        game.world = WorldTheme::Title;
        load_world_graphics(game.world);
        load_fixed_images();
        game.world = static_cast<WorldTheme>(world);
        load_world_graphics(game.world);
    } else {
        // The Keep world loads no picture but still builds the tables.
        game.world = WorldTheme::Keep;
        load_world_graphics(game.world);
        game.world = static_cast<WorldTheme>(world);
    }
    init_input();
    headless_set_key_source(replay_keys, nullptr);

    // Pictures change nothing in play: compose them only when they are kept.
    draw_pictures = !shots.empty();
    ShotWriter shot_writer{shots, o.every, !config.pixels_555};
    if (!shots.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(shots, ec);
        headless_set_frame_sink(write_shot, &shot_writer);
    }

    StageSequenceEntry entry = stage_sequence(stage);
    demo_mode = DemoMode::Playback;
    game.stage_time = 69;
    StageResult r = play_stage(entry.data, entry.length);
    demo_mode = DemoMode::Off;

    printf("result=%s stage=%d world=%d frames=%d score=%d lives=%d\n", result_name(r), stage, world,
           stage_run.frame_counter, game.score, game.lives);
    return 0;
}
