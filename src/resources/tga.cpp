// Placeholder until the image loader lands: pictures stay black.
#include "resources/tga.h"

uint16_t colour_key = 0;
uint64_t colour_key_quad = 0;

void load_tga_image(const char*, int, uint16_t*) {}
