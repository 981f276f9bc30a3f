// tga.h: 16-bit TGA pictures from the archive, in the display's layout.
#pragma once

#include <cstdint>

extern uint16_t colour_key;
extern uint64_t colour_key_quad;

void load_tga_image(const char* name, int pixel_count, uint16_t* destination);
