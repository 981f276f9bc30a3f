// zerla-paint: paints every picture of the game into 16-bit TGA files, and
// contact sheets for reviewers.
//
//   zerla-paint ART_DIR OUT_DIR [PREVIEW_DIR SAMPLE_STAGE]
//   zerla-paint --legend          prints the tile legend
//   zerla-paint --icon ART_DIR OUT_DIR
//                                 the desktop icon: zerla-realms-48.png,
//                                 -128.png, -256.png and zerla-realms.svg
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "preview.h"

namespace {

// Set once in main from the command line before any save call; save builds every TGA path from it.
std::string out_dir;
// Counted by save on each failed write, so every file is still attempted; main then returns 1
// before any preview is painted.
int failures = 0;

void save(const std::string& name, const Canvas& c, TgaKind kind)
{
    if (!write_tga(out_dir + "/" + name, c, kind)) {
        std::fprintf(stderr, "zerla-paint: cannot write %s/%s\n", out_dir.c_str(), name.c_str());
        ++failures;
    }
}

// Lays a background out as the game shows it: the picture at the top and its strip pasted right
// below at row top.height. A 185-row picture plus a 55-row strip fills all 240 rows; for the
// 240-row pictures a 0-high strip adds nothing. Only opaque pixels are pasted, so anything
// transparent stays black.
Canvas stack(const Canvas& top, const Canvas& strip)
{
    Canvas c(960, 240, rgb(0, 0, 0));
    c.paste(top, 0, 0);
    c.paste(strip, 0, top.height);
    return c;
}

// Stage text grids map each character to one tile code, so a symbol must be printable and not a
// space ('!'..'~'), and no symbol or code may repeat. Reports the first bad entry and stops; main
// runs this before any mode, even --legend.
bool check_plan()
{
    std::set<char> symbols;
    std::set<int> codes;
    for (const TilePlanEntry& e : tile_plan()) {
        if (e.symbol <= ' ' || e.symbol > '~' || !symbols.insert(e.symbol).second || !codes.insert(e.code).second) {
            std::fprintf(stderr, "zerla-paint: tile plan entry %d ('%c') is not unique\n", e.code, e.symbol);
            return false;
        }
    }
    return true;
}

// Puts a few actors into a sample view so the sprites are judged in place.
void place_actors(Canvas& view, const Canvas& sprites, const std::vector<std::string>& map)
{
    // First row from the top whose character in this column is one of q, w, e, r, { or }; lines
    // too short for the column are skipped, and 24 is used when no row matches.
    auto ground_row = [&](int col) {
        for (int r = 0; r < int(map.size()); ++r)
            if (col < int(map[r].size()) && map[r][col] != ' ' && std::string("qwer{}").find(map[r][col]) != std::string::npos)
                return r;
        return 24;
    };
    // Copies a w x h block of the sprite sheet at (sx, sy) to (x, y), skipping transparent pixels;
    // set clips at the view's edges.
    auto put = [&](int sx, int sy, int w, int h, int x, int y) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                Colour c = sprites.get(sx + i, sy + j);
                if (opaque(c)) view.set(x + i, y + j, c);
            }
    };
    // y = row * 8 + 30 - height puts the sprite's bottom edge at row * 8 + 30; e.g. ground row 20
    // with this 24-row sprite gives 160 + 30 - 24 = 166.
    put(24, 0, 24, 24, 40, ground_row(6) * 8 + 30 - 24);
    put(0, 32, 24, 18, 110, ground_row(15) * 8 + 30 - 18);       // walker 0
    // The flyer, bobber and power-up take fixed spots instead of a ground row.
    put(24, 32 + 18 * 4, 24, 18, 150, 90);                       // flyer
    put(48, 32 + 18 * 5, 24, 18, 190, ground_row(25) * 8 + 30 - 18);  // armoured
    put(0, 32 + 18 * 6, 24, 18, 70, 130);                        // bobber
    put(120, 32, 24, 18, 236, 72);                               // power-up
}

}  // namespace

int main(int argc, char** argv)
{
    if (!check_plan()) return 1;
    if (argc == 2 && std::string(argv[1]) == "--legend") {
        std::fputs(legend_text().c_str(), stdout);
        return 0;
    }
    // The icon mode needs exactly ART_DIR and OUT_DIR after the flag (argc 4); the normal mode
    // takes 3 or 5.
    bool icon = argc == 4 && std::string(argv[1]) == "--icon";
    if (argc != 3 && argc != 5 && !icon) {
        std::fprintf(stderr, "usage: zerla-paint ART_DIR OUT_DIR [PREVIEW_DIR SAMPLE_STAGE]\n"
                             "       zerla-paint --legend\n"
                             "       zerla-paint --icon ART_DIR OUT_DIR\n");
        return 2;
    }
    // Skipping the flag lets argv[1] and argv[2] be ART_DIR and OUT_DIR in both modes; argc is
    // left as is.
    if (icon) ++argv;
    ArtBook art;
    std::string error;
    if (!load_art_folder(argv[1], art, error)) {
        std::fprintf(stderr, "zerla-paint: %s\n", error.c_str());
        return 1;
    }
    out_dir = argv[2];
    std::filesystem::create_directories(out_dir);

    if (icon) {
        // 48 pixels from the small tile doubled, the rest from the big one:
        // every pixel of the art stays a whole square.
        Canvas small = paint_icon(art, 24), big = paint_icon(art, 32);
        // The && chain stops at the first failed write. Sizes: 24 * 2 = 48, 32 * 4 = 128, 32 * 8 =
        // 256; write_svg draws the 32-pixel picture 8 times larger.
        bool ok = write_png_rgba(out_dir + "/zerla-realms-48.png", small, 2) &&
                  write_png_rgba(out_dir + "/zerla-realms-128.png", big, 4) &&
                  write_png_rgba(out_dir + "/zerla-realms-256.png", big, 8) &&
                  write_svg(out_dir + "/zerla-realms.svg", big);
        if (!ok) std::fprintf(stderr, "zerla-paint: cannot write the icon into %s\n", out_dir.c_str());
        return ok ? 0 : 1;
    }

    // Fixed pictures.
    save("HallOfFame.tga", paint_overlay(art, Overlay::HallOfFame), TgaKind::Opaque);
    save("GameOver.tga", paint_overlay(art, Overlay::GameOver), TgaKind::Opaque);
    save("LevelCompleted.tga", paint_overlay(art, Overlay::StageCompleted), TgaKind::Opaque);
    Canvas sprites = paint_sprite_sheet(art);
    save("Sprites1.tga", sprites, TgaKind::Sprite);
    Canvas clouds[2] = {paint_clouds(0), paint_clouds(1)};
    save("Wolken1.tga", clouds[0], TgaKind::Sprite);
    save("Wolken2.tga", clouds[1], TgaKind::Sprite);

    // World sets: tiles and objects per look.
    std::vector<Canvas> tiles[5];
    // Indexed by int(look) in enum order Water, Snow, Cave, Title, Lava; the preview table below
    // relies on that order.
    Canvas objects[5];
    for (Look look : AllLooks) {
        const LookInfo& info = look_info(look);
        objects[int(look)] = paint_object_sheet(art, look);
        save(info.object_sheet, objects[int(look)], TgaKind::Sprite);
        // The object sheet must be painted first, since the tile pages take it. Exactly four pages
        // are read below, so paint_tile_pages must return at least four.
        tiles[int(look)] = paint_tile_pages(art, look, objects[int(look)]);
        for (int p = 0; p < 4; ++p)
            save(std::string(info.tile_prefix) + std::to_string(p + 1) + ".tga", tiles[int(look)][size_t(p)],
                 TgaKind::Keyed);
    }

    // Backgrounds.
    Canvas water = paint_mountains_water(false), dusk = paint_mountains_water(true), lava = paint_mountains_lava();
    save("MountainsWater1.tga", water, TgaKind::Opaque);
    save("MountainsWater2.tga", dusk, TgaKind::Opaque);
    save("MountainsLava.tga", lava, TgaKind::Opaque);
    // Frame 0 of each strip (water, dusk water, lava), kept for the previews.
    Canvas first_strip[3];
    for (int k = 0; k < 20; ++k) {
        Canvas a = paint_water_strip(false, k), b = paint_water_strip(true, k), c = paint_lava_strip(k);
        save("Water1_" + std::to_string(k) + ".tga", a, TgaKind::Opaque);
        save("Water2_" + std::to_string(k) + ".tga", b, TgaKind::Opaque);
        char name[32];
        // Lava names are zero-padded (Lava00..Lava19); the water names are not
        // (Water1_0..Water1_19).
        std::snprintf(name, sizeof name, "Lava%02d.tga", k);
        save(name, c, TgaKind::Opaque);
        if (k == 0) first_strip[0] = a, first_strip[1] = b, first_strip[2] = c;
    }
    Canvas snow = paint_mountains_snow(), cave = paint_cave(false), ice = paint_cave(true);
    save("MountainsSnow.tga", snow, TgaKind::Opaque);
    save("Cave2.tga", cave, TgaKind::Opaque);
    save("Cave3.tga", ice, TgaKind::Opaque);
    if (failures) return 1;

    if (argc == 5) {
        std::string preview = argv[3];
        std::filesystem::create_directories(preview);
        std::vector<std::string> map;
        std::ifstream in(argv[4]);
        std::string line;
        // Lines starting with '#' are dropped, but empty lines are kept so row indexes match the
        // stage.
        while (std::getline(in, line))
            if (line.empty() || line[0] != '#') map.push_back(line);
        auto blank = [](int w, int h) { return Canvas(w, h, rgb(0, 0, 0)); };
        // IceCave reuses the Snow look's tiles and objects over the icy cave; the 240-row
        // backgrounds get the empty strip.
        std::vector<WorldPictures> worlds = {
            {"Water", Look::Water, stack(water, first_strip[0]), true, tiles[0], objects[0]},
            {"Snow", Look::Snow, stack(snow, blank(960, 0)), true, tiles[1], objects[1]},
            {"Cave", Look::Cave, stack(cave, blank(960, 0)), false, tiles[2], objects[2]},
            {"Title", Look::Title, stack(dusk, first_strip[1]), false, tiles[3], objects[3]},
            {"IceCave", Look::Snow, stack(ice, blank(960, 0)), false, tiles[1], objects[1]},
            {"Lava", Look::Lava, stack(lava, first_strip[2]), false, tiles[4], objects[4]},
        };
        // Three 320x240 scenes per row, two rows: scene n goes to (320 * (n % 3), 240 * (n / 3)),
        // e.g. n = 4 at (320, 240).
        Canvas water_scene, all(960, 480);
        int n = 0;
        for (const WorldPictures& w : worlds) {
            Canvas scene = stage_view(w, map, sprites, clouds);
            place_actors(scene, sprites, map);
            // Kept as the backdrop for the overlay previews below.
            if (w.name == "Water") water_scene = scene;
            write_png(preview + "/world_" + w.name + ".png", contact_sheet(w, scene));
            write_png(preview + "/stage_" + w.name + ".png", scene, 2);
            all.paste(scene, 320 * (n % 3), 240 * (n / 3));
            ++n;
        }
        write_png(preview + "/stages.png", all, 1);
        write_png(preview + "/sprites.png", sprites, 3);
        Canvas over(960, 240);
        over.paste(blended(water_scene, paint_overlay(art, Overlay::HallOfFame)), 0, 0);
        over.paste(blended(water_scene, paint_overlay(art, Overlay::GameOver)), 320, 0);
        over.paste(blended(water_scene, paint_overlay(art, Overlay::StageCompleted)), 640, 0);
        write_png(preview + "/overlays.png", over, 1);
        // Canvas starts transparent, so write_png shows the overlays' see-through parts as the
        // checkerboard.
        Canvas raw(960, 240);
        raw.paste(paint_overlay(art, Overlay::HallOfFame), 0, 0);
        raw.paste(paint_overlay(art, Overlay::GameOver), 320, 0);
        raw.paste(paint_overlay(art, Overlay::StageCompleted), 640, 0);
        write_png(preview + "/overlays_raw.png", raw, 1);
        // Layer 0 is 23 rows at y 0 and layer 1 is 42 rows at y 24, so 24 + 42 = 66 rows.
        Canvas cl(640, 66);
        cl.paste(clouds[0], 0, 0);
        cl.paste(clouds[1], 0, 24);
        write_png(preview + "/clouds.png", cl, 2);
    }
    return 0;
}
