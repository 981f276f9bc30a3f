/*
 * Fills a caller-sized buffer with an 18-byte TGA header and then the pixel words as little-endian
 * byte pairs. Width and height go into the header as 16-bit little-endian fields.
 */
#include "resources/tga_write.h"

void encode_tga16(uint8_t* out, const uint16_t* words, int width, int height, uint8_t descriptor)
{
    for (size_t i = 0; i < TgaHeaderBytes; i++)
        out[i] = 0;
    out[2] = 2;  // uncompressed true colour
    out[12] = static_cast<uint8_t>(width & 0xFF);
    out[13] = static_cast<uint8_t>(width >> 8);
    out[14] = static_cast<uint8_t>(height & 0xFF);
    out[15] = static_cast<uint8_t>(height >> 8);
    // The pixel depth is 16 bits. The descriptor byte that follows sets the row order:
    // TgaTopFirst, or 0 for the bottom row first.
    out[16] = 16;
    out[17] = descriptor;
    uint8_t* p = out + TgaHeaderBytes;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; i++) {
        *p++ = static_cast<uint8_t>(words[i] & 0xFF);
        *p++ = static_cast<uint8_t>(words[i] >> 8);
    }
}
