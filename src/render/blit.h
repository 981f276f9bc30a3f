// blit.h: every drawing primitive. Positions are view coordinates; the
// BackBuffer's guard band takes what falls off the view.
#pragma once

#include <cstdint>

extern int tile_page;

void fill_block(int x, int y, uint16_t colour);
void draw_text(const char* text, int x, int y, uint16_t colour);
void draw_text_into(const char* text, int x, int y, uint16_t colour, uint16_t* pixels, int width);
void draw_tile(int tile, int x, int y);
void draw_tile_blend_keyed(int tile, int x, int y);
void draw_tile_blend(int tile, int x, int y);
void draw_sprite(const uint16_t* pixels, int x, int y, int width, int height);
void draw_layer_strip(const uint16_t* pixels, int rows, int y);
void copy_screen(const uint16_t* pixels, int source_width);
void blend_screen(const uint16_t* pixels, int source_width);
