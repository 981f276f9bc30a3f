// Rendering: every blitter in its plain and packed forms, and a whole stage
// picture (background, 41x25 keyed tiles, 60 sprites) against memcpy of one
// 320x240 picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "platform/headless/headless.h"
#include "render/blit.h"
#include "resources/archive.h"
#include "render/blit_forms.h"
#include "resources/tga.h"
#include "resources/world_graphics.h"
#include "base/display.h"
#include "stage/game_progress.h"

namespace {

constexpr uint16_t Key = 0xF81F;
constexpr size_t PictureBytes = 320 * 240 * 2;

struct Scene {
    std::vector<uint16_t> background = std::vector<uint16_t>(960 * 240);
    std::vector<uint16_t> layer = std::vector<uint16_t>(640 * 42);
    std::vector<uint16_t> sprite = std::vector<uint16_t>(24 * 24);
    uint8_t map[25][41];
    int sprite_x[60], sprite_y[60];
};

Scene& scene()
{
    static Scene s = [] {
        Scene s;
        std::mt19937 rng(5);
        for (auto& v : s.background)
            v = static_cast<uint16_t>(rng() | 1);
        for (size_t i = 0; i < s.layer.size(); i++)
            s.layer[i] = (i / 9) % 3 == 0 ? 0 : static_cast<uint16_t>(rng() | 1);
        for (int r = 0; r < 24; r++)
            for (int c = 0; c < 24; c++)
                s.sprite[r * 24 + c] = (c - 12) * (c - 12) + (r - 12) * (r - 12) < 120 ? 0x1234 : 0;
        // Pages 0..2 have key pixels in every row of every cell; page 3 none.
        for (int p = 0; p < 4; p++)
            for (int i = 0; i < SheetPixels; i++)
                TileSheets[p][i] = p < 3 && (i % 7) < 2 ? Key : static_cast<uint16_t>(rng() | 1);
        // A stage-like map: mostly empty (tile 0) with ground and platforms.
        for (int y = 0; y < 25; y++)
            for (int x = 0; x < 41; x++)
                s.map[y][x] = static_cast<uint8_t>(y >= 21 || (y % 6 == 0 && x % 9 < 5) ? 1 + rng() % 200 : 0);
        for (int k = 0; k < 60; k++) {
            s.sprite_x[k] = static_cast<int>(rng() % 320) - 12;
            s.sprite_y[k] = static_cast<int>(rng() % 230);
        }
        colour_key = Key;
        colour_key_quad = Key * 0x0001000100010001ull;
        half_mask = 0x7BEF;
        half_mask_pair = 0x7BEF7BEF;
        build_tile_row_masks();
        return s;
    }();
    return s;
}

double memcpy_picture_seconds()
{
    static double best = [] {
        std::vector<uint8_t> a(PictureBytes, 1), b(PictureBytes);
        return best_batch_seconds(1000, [&] {
            memcpy(b.data(), a.data(), PictureBytes);
            benchmark::DoNotOptimize(b.data());
        });
    }();
    return best;
}

// Runs body per iteration and reports its cost in memcpy-pictures, both
// sides measured the same way.
template <typename Body>
void run(benchmark::State& state, Body body)
{
    scene();
    double best = best_batch_seconds(state, [&] {
        body();
        benchmark::DoNotOptimize(back_buffer.pixels);
    });
    state.counters["memcpy_pictures"] = best / memcpy_picture_seconds();
}

bool packed(benchmark::State& state) { return state.range(0) != 0; }

void BM_MemcpyOnePicture(benchmark::State& state)
{
    std::vector<uint8_t> a(PictureBytes, 1), b(PictureBytes);
    run(state, [&] { memcpy(b.data(), a.data(), PictureBytes); benchmark::DoNotOptimize(b.data()); });
}
BENCHMARK(BM_MemcpyOnePicture);

// 41 x 25 tiles, every one drawn (tile 0 draws nothing, so none is 0 here).
void BM_DrawTile1025(benchmark::State& state)
{
    auto draw = packed(state) ? draw_tile_packed : draw_tile_plain;
    run(state, [&] {
        for (int y = 0; y < 25; y++)
            for (int x = 0; x < 41; x++)
                draw(1 + (x + y) % 255, x * 8 - 7, y * 8);
    });
}
BENCHMARK(BM_DrawTile1025)->Arg(0)->Arg(1);

// The same with cells that hold no key pixel: every row a plain store, the
// least the packed tile copy can cost.
void BM_DrawTile1025NoKey(benchmark::State& state)
{
    tile_page = 3;
    run(state, [&] {
        for (int y = 0; y < 25; y++)
            for (int x = 0; x < 41; x++)
                draw_tile_packed(1 + (x + y) % 255, x * 8 - 7, y * 8);
    });
    tile_page = 0;
}
BENCHMARK(BM_DrawTile1025NoKey);

void BM_DrawSprite60(benchmark::State& state)
{
    auto draw = packed(state) ? draw_sprite_packed : draw_sprite_plain;
    Scene& s = scene();
    run(state, [&] {
        for (int k = 0; k < 60; k++)
            draw(s.sprite.data(), s.sprite_x[k], s.sprite_y[k], 24, 24);
    });
}
BENCHMARK(BM_DrawSprite60)->Arg(0)->Arg(1);

void BM_DrawLayerStrip42(benchmark::State& state)
{
    auto draw = packed(state) ? draw_layer_strip_packed : draw_layer_strip_plain;
    Scene& s = scene();
    run(state, [&] { draw(s.layer.data() + 117, 42, 10); });
}
BENCHMARK(BM_DrawLayerStrip42)->Arg(0)->Arg(1);

void BM_CopyScreen(benchmark::State& state)
{
    auto copy = packed(state) ? copy_screen_packed : copy_screen_plain;
    Scene& s = scene();
    run(state, [&] { copy(s.background.data() + 200, 960); });
}
BENCHMARK(BM_CopyScreen)->Arg(0)->Arg(1);

void BM_BlendScreen(benchmark::State& state)
{
    Scene& s = scene();
    run(state, [&] { blend_screen(s.background.data(), 960); });
}
BENCHMARK(BM_BlendScreen);

void BM_DrawTileBlend1025(benchmark::State& state)
{
    bool keyed = state.range(0) != 0;
    run(state, [&] {
        for (int y = 0; y < 25; y++)
            for (int x = 0; x < 41; x++)
                (keyed ? draw_tile_blend_keyed : draw_tile_blend)(1 + (x + y) % 255, x * 8 - 7, y * 8);
    });
}
BENCHMARK(BM_DrawTileBlend1025)->Arg(0)->Arg(1);

void BM_DrawText40(benchmark::State& state)
{
    run(state, [&] { draw_text("SCORE 0001234  LIVES 3  TIME 069  WORLD 1", 0, 0, 0xE70C); });
}
BENCHMARK(BM_DrawText40);

// What a stage frame draws: the background, the whole map as keyed tiles,
// sixty sprites. Goal: at most 4 memcpy-pictures. The tile pages here have
// key pixels in every row of every cell: no row can be stored or skipped
// whole, the worst case for the packed tile copy.
void BM_StagePicture(benchmark::State& state)
{
    simd_available = static_cast<int>(state.range(0));
    Scene& s = scene();
    run(state, [&] {
        copy_screen(s.background.data() + 200, 960);
        for (int y = 0; y < 25; y++)
            for (int x = 0; x < 41; x++)
                draw_tile(1 + (x + y) % 255, x * 8 - 7, y * 8);
        for (int k = 0; k < 60; k++)
            draw_sprite(s.sprite.data(), s.sprite_x[k], s.sprite_y[k] + 30, 24, 24);
    });
}
BENCHMARK(BM_StagePicture)->Arg(0)->Arg(1);

// The same picture from a world's real pictures in the built data.lzs:
// its first background frame, every one of the 41x25 cells drawn with one
// of the tile codes its pages paint, sixty heroine and creature frames.
void BM_StagePictureRealPages(benchmark::State& state)
{
    std::string path = built_archive();
    if (path.empty()) {
        state.SkipWithError("the game's data.lzs is not built");
        return;
    }
    headless_configure(HeadlessConfig{});
    if (!open_archive(path.c_str())) {
        state.SkipWithError("cannot open the archive");
        return;
    }
    Scene& s = scene();
    // The load replaces the synthetic pages the other benchmarks draw from.
    static std::vector<uint16_t> synthetic_pages;
    synthetic_pages.assign(&TileSheets[0][0], &TileSheets[0][0] + TileSheetPages * SheetPixels);
    game.world = static_cast<WorldTheme>(state.range(0));
    load_world_graphics(game.world);
    close_archive();
    simd_available = 1;
    tile_page = 0;
    std::vector<int> codes;
    for (int code = 1; code < 256; code++)
        if (TileRowMasks[0][code].clear != 0xFF)
            codes.push_back(code);
    int rows_stored = 0, rows_skipped = 0, cells = 0;
    for (int y = 0; y < 25; y++)
        for (int x = 0; x < 41; x++, cells++) {
            TileRowMask m = TileRowMasks[0][codes[cells % codes.size()]];
            rows_stored += __builtin_popcount(m.opaque);
            rows_skipped += __builtin_popcount(m.clear);
        }
    run(state, [&] {
        copy_screen(BackgroundFrames[0] + 200, BackgroundWidth);
        size_t k = 0;
        for (int y = 0; y < 25; y++)
            for (int x = 0; x < 41; x++)
                draw_tile(codes[k++ % codes.size()], x * 8 - 7, y * 8);
        for (int n = 0; n < 60; n++) {
            if (n % 2)
                draw_sprite(HeroFrames[n % 10], s.sprite_x[n], s.sprite_y[n] + 30, 24, 24);
            else
                draw_sprite(CreatureFrames[n % 7][n % 8], s.sprite_x[n], s.sprite_y[n] + 30, 24, 18);
        }
    });
    state.counters["tile_codes"] = static_cast<double>(codes.size());
    state.counters["rows_blended_pct"] = 100.0 * (cells * 8 - rows_stored - rows_skipped) / (cells * 8);
    // Leave the synthetic scene as the other benchmarks expect it.
    game.world = WorldTheme::Keep;
    colour_key = Key;
    colour_key_quad = Key * 0x0001000100010001ull;
    std::copy(synthetic_pages.begin(), synthetic_pages.end(), &TileSheets[0][0]);
    build_tile_row_masks();
}
BENCHMARK(BM_StagePictureRealPages)->ArgName("world")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(7);

}  // namespace
