// font.h: the built-in 8x8 font, character codes 32..111.
//
// One bitmap 320 pixels wide and 16 rows high, a byte a pixel (non-zero =
// ink): codes 32..71 side by side in rows 0..7, codes 72..111 in rows 8..15.
#pragma once

#include <cstdint>

struct FontBitmap {
    uint8_t rows[16][320];
};

extern const FontBitmap BuiltinFont;

constexpr int FontFirstCode = 32;
constexpr int FontLastCode = 111;

// The eight bytes of glyph row r (0..7) of code (32..111).
inline const uint8_t* font_glyph_row(int code, int r)
{
    return code < 72 ? &BuiltinFont.rows[r][8 * (code - 32)] : &BuiltinFont.rows[8 + r][8 * (code - 72)];
}
