// blit_forms.h: the two forms of the four blitters that have a packed one.
// The operations in blit.h pick one by simd_available; both forms write the
// same pixels, so tests and benchmarks call them directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resources/world_graphics.h"
#include "base/display.h"

extern int tile_page;

void draw_tile_plain(int tile, int x, int y);
void draw_tile_packed(int tile, int x, int y);
// Sprites: no culling here, the caller has done it.
void draw_sprite_plain(const uint16_t* pixels, int x, int y, int width, int height);
void draw_sprite_packed(const uint16_t* pixels, int x, int y, int width, int height);
void draw_layer_strip_plain(const uint16_t* pixels, int rows, int y);
void draw_layer_strip_packed(const uint16_t* pixels, int rows, int y);
void copy_screen_plain(const uint16_t* pixels, int source_width);
void copy_screen_packed(const uint16_t* pixels, int source_width);

// Address of view pixel (x, y) in the BackBuffer.
inline uint16_t* view_pixel(int x, int y)
{
    uint8_t* base = reinterpret_cast<uint8_t*>(back_buffer.pixels);
    return reinterpret_cast<uint16_t*>(base + static_cast<ptrdiff_t>(y + ViewTop) * back_buffer.pitch) + x + ViewLeft;
}

// The first pixel of tile's 8x8 cell in the current tile page.
inline const uint16_t* tile_cell(int tile)
{
    return sheet_cell(TileSheets[tile_page & 3], tile);
}
