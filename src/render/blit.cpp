// Placeholder until the blitters land.
#include "render/blit.h"

int tile_page = 0;

void fill_block(int, int, uint16_t) {}
void draw_text(const char*, int, int, uint16_t) {}
void draw_text_into(const char*, int, int, uint16_t, uint16_t*, int) {}
void draw_tile(int, int, int) {}
void draw_tile_blend_keyed(int, int, int) {}
void draw_tile_blend(int, int, int) {}
void draw_sprite(const uint16_t*, int, int, int, int) {}
void draw_layer_strip(const uint16_t*, int, int) {}
void copy_screen(const uint16_t*, int) {}
void blend_screen(const uint16_t*, int) {}
