// icon.h: the setup program's icon, drawn by code.
#pragma once

#include <cstdint>

constexpr int SetupIconSize = 32;

// Fills rgba (32 x 32 x 4 bytes) with the icon: a "Z" on a blue tile.
void draw_setup_icon(uint8_t* rgba);
