// blit.cpp: the drawing primitives, plain forms. Nothing is clipped: the
// BackBuffer's guard band around the view takes what falls off it, and
// sprites far outside are culled whole.
#include "render/blit.h"

#include <cstddef>
#include <cstring>

#include "render/blit_forms.h"
#include "render/font.h"
#include "resources/tga.h"
#include "resources/world_graphics.h"
#include "shell/display.h"

int tile_page = 0;

namespace {

constexpr int TileSheetWidth = 320;
constexpr int PlayfieldTop = 30;  // the playfield starts this far below the view's top
constexpr int LayerWidth = 640;
constexpr int ViewWidth = 320;
constexpr int ViewHeight = 240;

// The pitch is passed in from a local: stores through the pixel pointers
// could otherwise make the compiler reload the global every row.
inline uint16_t* next_row(uint16_t* row, ptrdiff_t pitch) { return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(row) + pitch); }

uint32_t load32(const uint16_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

void store32(uint16_t* p, uint32_t v) { memcpy(p, &v, 4); }

// 50 % of two pixel pairs: each channel halved, then added.
uint32_t mix_pair(uint32_t a, uint32_t b, uint32_t m) { return ((a >> 1) & m) + ((b >> 1) & m); }

// Upper-case ASCII letters only; everything else unchanged.
int upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

}  // namespace

void fill_block(int x, int y, uint16_t colour)
{
    uint32_t two = colour * 0x00010001u;
    uint16_t* row = view_pixel(x, y);
    const ptrdiff_t pitch = back_buffer.pitch;
    for (int r = 0; r < 8; r++, row = next_row(row, pitch))
        for (int i = 0; i < 8; i += 2)
            store32(row + i, two);
}

void draw_text(const char* text, int x, int y, uint16_t colour)
{
    int length = static_cast<int>(strlen(text));
    if (x == -255)
        x = (40 - length) * 4;  // centred in the view
    int n = length < 41 ? length : 41;
    for (int i = 0; i < n; i++) {
        int c = upper(static_cast<unsigned char>(text[i]));
        if (c < 33 || c > 96)
            continue;
        uint16_t* row = view_pixel(x + 8 * i, y);
        const ptrdiff_t pitch = back_buffer.pitch;
        for (int r = 0; r < 8; r++, row = next_row(row, pitch)) {
            const uint8_t* glyph = font_glyph_row(c, r);
            uint16_t ink = static_cast<uint16_t>(colour + 2 * r);
            for (int j = 0; j < 8; j++)
                if (glyph[j])
                    row[j] = ink;
        }
    }
}

void draw_text_into(const char* text, int x, int y, uint16_t colour, uint16_t* pixels, int width)
{
    for (int i = 0; text[i]; i++) {
        int c = static_cast<unsigned char>(text[i]);
        if (c < FontFirstCode || c > FontLastCode)
            continue;  // no glyph to take
        for (int r = 0; r < 8; r++) {
            const uint8_t* glyph = font_glyph_row(c, r);
            uint16_t* row = pixels + static_cast<ptrdiff_t>(y + r) * width + x + 8 * i;
            for (int j = 0; j < 8; j++)
                if (glyph[j])
                    row[j] = colour;
        }
    }
}

void draw_tile_plain(int tile, int x, int y)
{
    if (tile == 0)
        return;
    const uint16_t* src = tile_cell(tile);
    uint16_t* row = view_pixel(x, y + PlayfieldTop);
    const ptrdiff_t pitch = back_buffer.pitch;
    uint16_t key = colour_key;
    for (int r = 0; r < 8; r++, src += TileSheetWidth, row = next_row(row, pitch))
        for (int j = 0; j < 8; j++)
            if (src[j] != key)
                row[j] = src[j];
}

void draw_tile_blend_keyed(int tile, int x, int y)
{
    if (tile == 0)
        return;
    const uint16_t* src = tile_cell(tile);
    uint16_t* row = view_pixel(x, y + PlayfieldTop);
    const ptrdiff_t pitch = back_buffer.pitch;
    const uint32_t m = half_mask_pair;
    uint16_t key = colour_key;
    for (int r = 0; r < 8; r++, src += TileSheetWidth, row = next_row(row, pitch)) {
        for (int j = 0; j < 8; j += 2) {
            uint32_t mixed = mix_pair(load32(src + j), load32(row + j), m);
            // The key is tested on the tile's own pixels, not on the mix.
            if (src[j] != key)
                row[j] = static_cast<uint16_t>(mixed);
            if (src[j + 1] != key)
                row[j + 1] = static_cast<uint16_t>(mixed >> 16);
        }
    }
}

void draw_tile_blend(int tile, int x, int y)
{
    const uint16_t* src = tile_cell(tile);
    uint16_t* row = view_pixel(x, y + PlayfieldTop);
    const ptrdiff_t pitch = back_buffer.pitch;
    const uint32_t m = half_mask_pair;
    for (int r = 0; r < 8; r++, src += TileSheetWidth, row = next_row(row, pitch))
        for (int j = 0; j < 8; j += 2)
            store32(row + j, mix_pair(load32(src + j), load32(row + j), m));
}

void draw_sprite_plain(const uint16_t* pixels, int x, int y, int width, int height)
{
    uint16_t* row = view_pixel(x, y);
    const ptrdiff_t pitch = back_buffer.pitch;
    for (int r = 0; r < height; r++, pixels += width, row = next_row(row, pitch))
        for (int j = 0; j < width; j++)
            if (pixels[j] != 0)
                row[j] = pixels[j];
}

void draw_layer_strip_plain(const uint16_t* pixels, int rows, int y)
{
    uint16_t* row = view_pixel(0, y);
    const ptrdiff_t pitch = back_buffer.pitch;
    for (int r = 0; r < rows; r++, pixels += LayerWidth, row = next_row(row, pitch))
        for (int j = 0; j < ViewWidth; j++)
            if (pixels[j] != 0)
                row[j] = pixels[j];
}

void copy_screen_plain(const uint16_t* pixels, int source_width)
{
    uint16_t* row = view_pixel(0, 0);
    const ptrdiff_t pitch = back_buffer.pitch;
    for (int r = 0; r < ViewHeight; r++, pixels += source_width, row = next_row(row, pitch))
        memcpy(row, pixels, ViewWidth * 2);
}

void blend_screen(const uint16_t* pixels, int source_width)
{
    uint16_t* row = view_pixel(0, 0);
    const ptrdiff_t pitch = back_buffer.pitch;
    const uint32_t m = half_mask_pair;
    for (int r = 0; r < ViewHeight; r++, pixels += source_width, row = next_row(row, pitch))
        for (int j = 0; j < ViewWidth; j += 2)
            store32(row + j, mix_pair(load32(pixels + j), load32(row + j), m));
}

void draw_tile(int tile, int x, int y)
{
    if (mmx_available)
        draw_tile_packed(tile, x, y);
    else
        draw_tile_plain(tile, x, y);
}

void draw_sprite(const uint16_t* pixels, int x, int y, int width, int height)
{
    if (y < -40 || y > 240 || x < -80 || x > 320)
        return;
    if (mmx_available)
        draw_sprite_packed(pixels, x, y, width, height);
    else
        draw_sprite_plain(pixels, x, y, width, height);
}

void draw_layer_strip(const uint16_t* pixels, int rows, int y)
{
    if (mmx_available)
        draw_layer_strip_packed(pixels, rows, y);
    else
        draw_layer_strip_plain(pixels, rows, y);
}

void copy_screen(const uint16_t* pixels, int source_width)
{
    if (mmx_available)
        copy_screen_packed(pixels, source_width);
    else
        copy_screen_plain(pixels, source_width);
}
