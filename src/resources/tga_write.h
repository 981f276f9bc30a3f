// tga_write.h: the 16-bit TGA files the game and its tools write:
// an 18-byte header, then one little-endian x RRRRR GGGGG BBBBB word a
// pixel.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t TgaHeaderBytes = 18;
// Descriptor bit: rows run from the top down (else from the bottom up).
constexpr uint8_t TgaTopFirst = 0x20;

constexpr size_t tga16_file_size(int width, int height)
{
    return TgaHeaderBytes + 2 * static_cast<size_t>(width) * static_cast<size_t>(height);
}

// The whole file into out (tga16_file_size bytes): words are width x height
// pixels in the row order the descriptor says.
void encode_tga16(uint8_t* out, const uint16_t* words, int width, int height, uint8_t descriptor);
