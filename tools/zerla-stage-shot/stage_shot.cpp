// zerla-stage-shot: each world's stage picture drawn by the game's own
// stage code on the headless display, from the packed pictures and the
// sample strip, saved as PNG for reviewers; the title screen as it runs,
// with and without the high-score overlay; and the top of the picture,
// where the yellow text is, over the cloud layers at many offsets.
//
//   zerla-stage-shot DATA.LZS SAMPLE_STAGE OUT_DIR
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "frontend/highscore.h"
#include "frontend/title.h"
#include "paint.h"
#include "platform/headless/headless.h"
#include "resources/archive.h"
#include "resources/world_graphics.h"
#include "base/display.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "stage/heroine.h"
#include "stage/stage_data.h"
#include "stage/stage_picture.h"
#include "stage/stage_world.h"

namespace {

constexpr int Columns = 48;  // the strip plus a stop column

// The sample strip as a stored stage: markers become objects when loaded,
// a few creatures stand on the ground, and a stop column ends it.
std::vector<uint8_t> sample_stage(const std::vector<std::string>& rows, int* hero_row)
{
    std::map<char, int> codes;
    for (const TilePlanEntry& e : tile_plan()) codes[e.symbol] = e.code;
    std::vector<uint8_t> data(129 + 25 * Columns + 2, 0);
    auto at = [&](int col, int row) -> uint8_t& { return data[129 + 25 * col + row]; };
    for (int r = 0; r < 25 && r < int(rows.size()); ++r)
        for (int c = 0; c < Columns && c < int(rows[r].size()); ++c) {
            auto it = codes.find(rows[r][c]);
            if (it != codes.end()) at(c, r) = uint8_t(it->second);
        }
    at(Columns - 1, 0) = 255;
    auto ground = [&](int col) {
        for (int r = 0; r < 25; ++r)
            if (at(col, r) && std::strcmp(class_name(at(col, r)), "Solid") == 0) return r;
        return 24;
    };
    struct Placed {
        int type, col, row;
    };
    const Placed placed[] = {{0, 14, ground(15) - 3}, {4, 19, 8}, {5, 24, ground(25) - 3}, {6, 8, 12},
                             {1, 27, ground(28) - 3}};
    int k = 0;
    for (const Placed& p : placed) {
        data[1 + 4 * k] = uint8_t(p.type);
        data[2 + 4 * k] = 0;
        data[3 + 4 * k] = uint8_t(p.col);
        data[4 + 4 * k] = uint8_t(p.row);
        ++k;
    }
    *hero_row = ground(6);
    return data;
}

Colour from_word(uint16_t p) { return rgb((p >> 10 & 31) * 255 / 31, (p >> 5 & 31) * 255 / 31, (p & 31) * 255 / 31); }

Canvas view_picture()
{
    Canvas c(320, 240);
    for (int y = 0; y < 240; ++y) {
        const uint16_t* row =
            reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(back_buffer.pixels) +
                                              (y + ViewTop) * back_buffer.pitch) + ViewLeft;
        for (int x = 0; x < 320; ++x) c.set(x, y, from_word(row[x]));
    }
    return c;
}

// The title screen, run by the game itself: frames are caught as they are
// shown, keys come from a little script.
constexpr int HudRows = 40;     // the rows that hold yellow text
constexpr int HudStrips = 16;

struct TitleRun {
    Canvas plain, overlay;
    Canvas hud{320, HudRows * HudStrips};
};

KeyboardRead title_keys(uint64_t read, uint8_t keys[256], void*)
{
    if (read >= 700 && read < 720) keys[KeyS] = 0x80;  // the high-score overlay
    if (read >= 1400) keys[KeyEscape] = 0x80;
    return KeyboardRead::Ok;
}

void title_frame(uint64_t frame, const uint16_t* pixels, void* context)
{
    TitleRun& run = *static_cast<TitleRun*>(context);
    auto picture = [&] {
        Canvas c(320, 240);
        for (int i = 0; i < 320 * 240; ++i) c.set(i % 320, i / 320, from_word(pixels[i]));
        return c;
    };
    if (frame == 300) run.plain = picture();
    if (frame == 710) run.overlay = picture();
    // Every 80 frames the near clouds move 40 pixels and the far ones 20.
    if (frame % 80 == 0 && frame / 80 < HudStrips)
        for (int y = 0; y < HudRows; ++y)
            for (int x = 0; x < 320; ++x)
                run.hud.set(x, int(frame / 80) * HudRows + y, from_word(pixels[y * 320 + x]));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: zerla-stage-shot DATA.LZS SAMPLE_STAGE OUT_DIR\n");
        return 2;
    }
    std::vector<std::string> rows;
    std::ifstream in(argv[2]);
    std::string line;
    while (std::getline(in, line))
        if (line.empty() || line[0] != '#') rows.push_back(line);
    if (rows.empty()) {
        std::fprintf(stderr, "zerla-stage-shot: no sample stage in %s\n", argv[2]);
        return 1;
    }
    HeadlessConfig config;
    config.pixels_555 = true;  // view pixels are then file words
    config.keep_audio = false;
    headless_configure(config);
    if (!create_window_and_display() || !open_archive(argv[1])) {
        std::fprintf(stderr, "zerla-stage-shot: cannot open %s\n", argv[1]);
        return 1;
    }
    make_named_colours();
    game.world = WorldTheme::Title;
    load_world_graphics(game.world);
    load_fixed_images();
    std::filesystem::create_directories(argv[3]);

    struct Shot {
        WorldTheme world;
        const char* name;
    };
    const Shot shots[] = {{WorldTheme::Water, "Water"}, {WorldTheme::Snow, "Snow"},       {WorldTheme::Cave, "Cave"},
                          {WorldTheme::Title, "Title"}, {WorldTheme::IceCave, "IceCave"}, {WorldTheme::SnowCave, "SnowCave"},
                          {WorldTheme::Lava, "Lava"}};
    Canvas all(960, 720);
    int n = 0;
    for (const Shot& s : shots) {
        game.world = s.world;
        game.power_level = n % 2;
        load_world_graphics(game.world);
        int hero_row = 0;
        std::vector<uint8_t> data = sample_stage(rows, &hero_row);
        load_stage(data.data(), int(data.size()));
        reset_heroine();
        heroine.screen_x = 40;
        heroine.y = hero_row * 8 - 24;
        heroine.hero_frame = 2;
        render_status_labels();
        draw_stage_frame(0);
        draw_status_line();
        Canvas picture = view_picture();
        std::string path = std::string(argv[3]) + "/shot_" + s.name + ".png";
        if (!write_png(path, picture, 2)) {
            std::fprintf(stderr, "zerla-stage-shot: cannot write %s\n", path.c_str());
            return 1;
        }
        all.paste(picture, 320 * (n % 3), 240 * (n / 3));
        ++n;
    }
    write_png(std::string(argv[3]) + "/shots.png", all, 1);

    // The status line of the clouded worlds over the clouds at sixteen
    // offsets of each layer and of the background.
    for (const Shot& s : {Shot{WorldTheme::Water, "Water"}, Shot{WorldTheme::Snow, "Snow"}}) {
        game.world = s.world;
        load_world_graphics(game.world);
        Canvas hud(320, HudRows * HudStrips);
        for (int k = 0; k < HudStrips; ++k) {
            camera.cloud_x[0] = 20.0 * k;
            camera.cloud_x[1] = 20.0 * k + 10.0;
            camera.background_x = 40.0 * k;
            draw_stage_frame(0);
            draw_status_line();
            hud.paste(view_picture().crop(0, 0, 320, HudRows), 0, HudRows * k);
        }
        write_png(std::string(argv[3]) + "/hud_" + s.name + ".png", hud, 2);
    }

    // The title screen as it runs, over the default high-score table.
    default_high_scores();
    game.world = WorldTheme::Title;
    load_world_graphics(game.world);
    TitleRun run;
    headless_set_key_source(title_keys, nullptr);
    headless_set_frame_sink(title_frame, &run);
    run_title_screen(title_map, TitleMapLength);
    headless_set_frame_sink(nullptr, nullptr);
    headless_set_key_source(nullptr, nullptr);
    Canvas title(640, 240);
    title.paste(run.plain, 0, 0);
    title.paste(run.overlay, 320, 0);
    write_png(std::string(argv[3]) + "/title.png", title, 2);
    write_png(std::string(argv[3]) + "/hud_Title.png", run.hud, 2);
    return 0;
}
