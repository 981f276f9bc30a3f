// blit_forms.h: the two forms of the four blitters that have a packed one.
// The operations in blit.h pick one by mmx_available; both forms write the
// same pixels, so tests and benchmarks call them directly.
#pragma once

#include <cstdint>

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
uint16_t* view_pixel(int x, int y);
// The first pixel of tile's 8x8 cell in the current tile page.
const uint16_t* tile_cell(int tile);
