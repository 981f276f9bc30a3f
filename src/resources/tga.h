// tga.h: 16-bit TGA pictures from the archive, in the display's layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/display.h"

extern uint16_t colour_key;
extern uint64_t colour_key_quad;

void load_tga_image(const char* name, int pixel_count, uint16_t* destination);

// One file word (x RRRRR GGGGG BBBBB) in the display's layout, and a run of
// little-endian words; the usual 5-6-5 and 5-5-5 layouts take a short cut
// that gives the same pixels.
uint16_t convert_tga_word(uint16_t word, const PixelFormat& format);
void convert_tga_words(const uint8_t* words, size_t count, uint16_t* destination, const PixelFormat& format);
