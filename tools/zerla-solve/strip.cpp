// Contact strips: the stage picture drawn at successive camera positions
// and laid side by side, play field only (no status line).
#include "strip.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/headless/headless.h"
#include "resources/world_graphics.h"
#include "base/display.h"
#include "stage/game_progress.h"
#include "solver.h"
#include "stage/heroine.h"
#include "stage/stage_data.h"
#include "stage/stage_loop.h"
#include "stage/stage_picture.h"
#include "stage/stage_world.h"

namespace {

// The strip copies picture rows FieldTop to FieldTop + FieldHeight - 1, so the rows above the play
// field are left out.
constexpr int FieldTop = 30;
constexpr int FieldHeight = 200;

// Widens a 5-bit or 6-bit channel to 8 bits by repeating its top bits in the low bits, so full
// scale maps to 255: 31 gives 248 | 7 = 255, and 63 gives 252 | 3 = 255.
uint8_t expand5(int v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
uint8_t expand6(int v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// One picture row of the back buffer into 8-bit RGB.
void picture_row_rgb(int y, int x0, int x1, uint8_t* out)
{
    // The pitch counts bytes, so the row offset is added to a byte pointer before the cast to
    // 16-bit pixels; ViewTop and ViewLeft place the picture inside the back buffer.
    const uint16_t* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(back_buffer.pixels) +
                                                            static_cast<size_t>(ViewTop + y) * back_buffer.pitch);
    for (int x = x0; x < x1; x++, out += 3) {
        uint16_t p = row[ViewLeft + x];
        // In 565 words red takes the top 5 bits and green 6; in 555 words each channel has 5 bits
        // and the top bit is ignored.
        if (!headless_config().pixels_555) {
            out[0] = expand5(p >> 11);
            out[1] = expand6((p >> 5) & 0x3F);
            out[2] = expand5(p & 0x1F);
        } else {
            out[0] = expand5((p >> 10) & 0x1F);
            out[1] = expand5((p >> 5) & 0x1F);
            out[2] = expand5(p & 0x1F);
        }
    }
}

// Any libpng error jumps back to the setjmp, which frees both structs, closes the file and returns
// false; a failing fclose also counts as failure.
bool write_png(const std::string& path, const std::vector<uint8_t>& rgb, int out_width, int out_height)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, out_width, out_height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < out_height; y++)
        png_write_row(png, &rgb[static_cast<size_t>(y) * out_width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

}  // namespace

bool write_stage_strip(int stage, const std::string& path, int wrap)
{
    // Graphics are reloaded only when the world changes, except for the title map, which always
    // reloads them.
    WorldTheme world = static_cast<WorldTheme>(stage_world_of(stage));
    if (game.world != world || stage == 0) {
        game.world = world;
        load_world_graphics(game.world);
    }
    const uint8_t* data = stage == 0 ? title_map : builtin_stage(stage);
    int length = stage == 0 ? TitleMapLength : StageLengths[stage];
    game.stage_number = stage == 0 ? 1 : stage;
    begin_stage(data, length);
    if (stage == 0)
        load_title_map(data, length);
    heroine.y = 280;  // out of the play field

    // The strip ends at the first column whose row 0 holds StopTile, or at MapColumns when no
    // column does; each column is 8 pixels wide.
    int stop = MapColumns;
    for (int c = 0; c < MapColumns; c++)
        if (stage_world.stage_map[MapOffset + MapRows * c] == StopTile) {
            stop = c;
            break;
        }
    const int width = 8 * stop;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * FieldHeight * 3);
    // The camera steps one picture width at a time. The last step is clamped so the view stops at
    // the strip's end, and pixels left of x0, already filled, are skipped. For example, with a
    // width of 1000 and a 320-wide picture, x0 = 960 is drawn at scroll 680, and only x 960..999
    // are copied.
    for (int x0 = 0; x0 < width; x0 += PictureWidth) {
        double scroll = x0;
        if (scroll > width - PictureWidth)
            scroll = width - PictureWidth;
        camera.scroll_x = scroll;
        // The background moves at a sixth of the field's scroll.
        camera.background_x = scroll / 6;
        draw_stage_frame(scroll);
        std::vector<uint8_t> line(PictureWidth * 3);
        for (int y = 0; y < FieldHeight; y++) {
            picture_row_rgb(FieldTop + y, 0, PictureWidth, line.data());
            for (int x = 0; x < PictureWidth; x++) {
                int wx = static_cast<int>(scroll) + x;
                if (wx < x0 || wx >= width)
                    continue;
                std::copy_n(&line[static_cast<size_t>(x) * 3], 3, &rgb[(static_cast<size_t>(y) * width + wx) * 3]);
            }
        }
    }

    // Optionally cut the strip into pieces stacked under each other.
    int out_width = width, out_height = FieldHeight;
    // pieces rounds up. With a width of 1000 and a wrap of 300 there are 4 pieces, and the last
    // piece holds 100 pixels with the rest left black.
    if (wrap > 0 && wrap < width) {
        int pieces = (width + wrap - 1) / wrap;
        std::vector<uint8_t> stacked(static_cast<size_t>(wrap) * FieldHeight * pieces * 3, 0);
        for (int p = 0; p < pieces; p++)
            for (int y = 0; y < FieldHeight; y++)
                for (int x = 0; x < wrap && p * wrap + x < width; x++)
                    for (int ch = 0; ch < 3; ch++)
                        stacked[((static_cast<size_t>(p) * FieldHeight + y) * wrap + x) * 3 + ch] =
                            rgb[(static_cast<size_t>(y) * width + p * wrap + x) * 3 + ch];
        rgb.swap(stacked);
        out_width = wrap;
        out_height = FieldHeight * pieces;
    }

    return write_png(path, rgb, out_width, out_height);
}

bool write_screen_shot(const std::string& path)
{
    // The picture is redrawn at the current camera position, and the whole picture is saved,
    // status line included.
    draw_stage_frame(camera.scroll_x);
    draw_status_line();
    std::vector<uint8_t> rgb(static_cast<size_t>(PictureWidth) * PictureHeight * 3);
    for (int y = 0; y < PictureHeight; y++)
        picture_row_rgb(y, 0, PictureWidth, &rgb[static_cast<size_t>(y) * PictureWidth * 3]);
    return write_png(path, rgb, PictureWidth, PictureHeight);
}
