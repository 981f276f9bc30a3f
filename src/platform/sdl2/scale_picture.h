// scale_picture.h: the game's 320x240 picture of 5-6-5 pixels, each pixel
// made a factor x factor block, written straight into the pixel layout the
// display wants. Knows nothing of SDL, so tests and benchmarks use it as is.
#pragma once

#include <cstdint>

enum class ScaledFormat {
    Xrgb8888,  // 32-bit, blue in the lowest byte; the top byte is set to 0xFF
    Xbgr8888,  // 32-bit, red in the lowest byte; the top byte is set to 0xFF
    Rgb565,    // the game's own layout
};

constexpr int ScaleFactorMax = 16;

// Writes 320 * factor columns and 240 * factor rows at dst, rows
// dst_pitch_bytes apart; src rows are src_pitch_bytes apart. factor 1..16.
void scale_picture(const uint16_t* src, int src_pitch_bytes, int factor, void* dst, int dst_pitch_bytes,
                   ScaledFormat format);
// The same for a band of the picture: rows picture rows (at most 240)
// from src, rows * factor target rows from dst.
void scale_picture_rows(const uint16_t* src, int src_pitch_bytes, int rows, int factor, void* dst,
                        int dst_pitch_bytes, ScaledFormat format);

// The same, one pixel at a time: what the packed form must match.
void scale_picture_plain(const uint16_t* src, int src_pitch_bytes, int factor, void* dst, int dst_pitch_bytes,
                         ScaledFormat format);

// One 5-6-5 pixel as 8-bit channels: each channel's top bits repeated
// below it, so black stays 0 and full stays 255.
inline uint32_t expand_565(uint16_t p, ScaledFormat format)
{
    uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    if (format == ScaledFormat::Xbgr8888)
        return 0xFF000000u | b << 16 | g << 8 | r;
    return 0xFF000000u | r << 16 | g << 8 | b;
}
