// blit.cpp: the drawing primitives, plain forms. Nothing is clipped: the
// BackBuffer's guard band around the view takes what falls off it, and
// sprites far outside are culled whole. The blends have one form only; it
// mixes eight pixels a step where SSE2 is there.
#include "render/blit.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/blit_forms.h"
#include "resources/font.h"
#include "resources/tga.h"
#include "resources/world_graphics.h"
#include "base/display.h"

int tile_page = 0;

namespace {

constexpr int TileSheetWidth = 320;
constexpr int PlayfieldTop = 30;  // the playfield starts this far below the view's top
constexpr int LayerWidth = 640;
constexpr int ViewWidth = 320;
constexpr int ViewHeight = 240;

// The pitch is passed in from a local: stores through the pixel pointers
// could otherwise make the compiler reload the global every row.
inline uint16_t* next_row(uint16_t* row, ptrdiff_t pitch) { return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(row) + pitch); }

[[maybe_unused]] uint32_t load32(const uint16_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

void store32(uint16_t* p, uint32_t v) { memcpy(p, &v, 4); }

// 50 % of two pixel pairs: each channel halved, then added.
[[maybe_unused]] uint32_t mix_pair(uint32_t a, uint32_t b, uint32_t m) { return ((a >> 1) & m) + ((b >> 1) & m); }

// Eight pixels of src mixed 50 % into dst, two pixels to a 32-bit word as
// the masks are made for; with SSE2 four such words a step.
inline void mix8(const uint16_t* src, uint16_t* dst, uint32_t m)
{
#if defined(__SSE2__)
    __m128i mask = _mm_set1_epi32(static_cast<int>(m));
    __m128i a = _mm_and_si128(_mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), 1), mask);
    __m128i b = _mm_and_si128(_mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst)), 1), mask);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_add_epi32(a, b));
#else
    for (int j = 0; j < 8; j += 2)
        store32(dst + j, mix_pair(load32(src + j), load32(dst + j), m));
#endif
}

// The same, leaving dst where src holds the key. The key is tested on the
// source's own pixels, not on the mix.
inline void mix8_keyed(const uint16_t* src, uint16_t* dst, uint32_t m, uint16_t key)
{
#if defined(__SSE2__)
    __m128i mask = _mm_set1_epi32(static_cast<int>(m));
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    __m128i mixed = _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(s, 1), mask), _mm_and_si128(_mm_srli_epi32(d, 1), mask));
    __m128i keep = _mm_cmpeq_epi16(s, _mm_set1_epi16(static_cast<short>(key)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, mixed)));
#else
    for (int j = 0; j < 8; j += 2) {
        uint32_t mixed = mix_pair(load32(src + j), load32(dst + j), m);
        if (src[j] != key)
            dst[j] = static_cast<uint16_t>(mixed);
        if (src[j + 1] != key)
            dst[j + 1] = static_cast<uint16_t>(mixed >> 16);
    }
#endif
}

// Upper-case ASCII letters only; everything else unchanged.
int upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

}  // namespace

void fill_block(int x, int y, uint16_t colour)
{
    uint32_t two = colour * 0x00010001u;
    uint16_t* row = view_pixel(x, y);
    const ptrdiff_t pitch = back_buffer.pitch;
    for (int r = 0; r < 8; r++, row = next_row(row, pitch))
        for (int i = 0; i < 8; i += 2)
            store32(row + i, two);
}

void draw_text(const char* text, int x, int y, uint16_t colour)
{
    int length = static_cast<int>(strlen(text));
    if (x == -255)
        x = (40 - length) * 4;  // centred in the view
    int n = length < 41 ? length : 41;
    for (int i = 0; i < n; i++) {
        int c = upper(static_cast<unsigned char>(text[i]));
        if (c < 33 || c > 96)
            continue;
        uint16_t* row = view_pixel(x + 8 * i, y);
        const ptrdiff_t pitch = back_buffer.pitch;
        for (int r = 0; r < 8; r++, row = next_row(row, pitch)) {
            const uint8_t* glyph = font_glyph_row(c, r);
            uint16_t ink = static_cast<uint16_t>(colour + 2 * r);
            for (int j = 0; j < 8; j++)
                if (glyph[j])
                    row[j] = ink;
        }
    }
}

void draw_text_into(const char* text, int x, int y, uint16_t colour, uint16_t* pixels, int width)
{
    for (int i = 0; text[i]; i++) {
        int c = static_cast<unsigned char>(text[i]);
        if (c < FontFirstCode || c > FontLastCode)
            continue;  // no glyph to take
        for (int r = 0; r < 8; r++) {
            const uint8_t* glyph = font_glyph_row(c, r);
            uint16_t* row = pixels + static_cast<ptrdiff_t>(y + r) * width + x + 8 * i;
            for (int j = 0; j < 8; j++)
                if (glyph[j])
                    row[j] = colour;
        }
    }
}

void draw_tile_plain(int tile, int x, int y)
{
    if (tile == 0)
        return;
    const uint16_t* src = tile_cell(tile);
    uint16_t* row = view_pixel(x, y + PlayfieldTop);
    const ptrdiff_t pitch = back_buffer.pitch;
    uint16_t key = colour_key;
    for (int r = 0; r < 8; r++, src += TileSheetWidth, row = next_row(row, pitch))
        for (int j = 0; j < 8; j++)
            if (src[j] != key)
                row[j] = src[j];
}

void draw_tile_blend_keyed(int tile, int x, int y)
{
    if (tile == 0)
        return;
    const uint16_t* src = tile_cell(tile);
    uint16_t* row = view_pixel(x, y + PlayfieldTop);
    const ptrdiff_t pitch = back_buffer.pitch;
    const uint32_t m = half_mask_pair;
    const uint16_t key = colour_key;
    for (int r = 0; r < 8; r++, src += TileSheetWidth, row = next_row(row, pitch))
        mix8_keyed(src, row, m, key);
}

void draw_tile_blend(int tile, int x, int y)
{
    const uint16_t* src = tile_cell(tile);
    uint16_t* row = view_pixel(x, y + PlayfieldTop);
    const ptrdiff_t pitch = back_buffer.pitch;
    const uint32_t m = half_mask_pair;
    for (int r = 0; r < 8; r++, src += TileSheetWidth, row = next_row(row, pitch))
        mix8(src, row, m);
}

void draw_sprite_plain(const uint16_t* pixels, int x, int y, int width, int height)
{
    uint16_t* row = view_pixel(x, y);
    const ptrdiff_t pitch = back_buffer.pitch;
    for (int r = 0; r < height; r++, pixels += width, row = next_row(row, pitch))
        for (int j = 0; j < width; j++)
            if (pixels[j] != 0)
                row[j] = pixels[j];
}

void draw_layer_strip_plain(const uint16_t* pixels, int rows, int y)
{
    uint16_t* row = view_pixel(0, y);
    const ptrdiff_t pitch = back_buffer.pitch;
    for (int r = 0; r < rows; r++, pixels += LayerWidth, row = next_row(row, pitch))
        for (int j = 0; j < ViewWidth; j++)
            if (pixels[j] != 0)
                row[j] = pixels[j];
}

void copy_screen_plain(const uint16_t* pixels, int source_width)
{
    uint16_t* row = view_pixel(0, 0);
    const ptrdiff_t pitch = back_buffer.pitch;
    for (int r = 0; r < ViewHeight; r++, pixels += source_width, row = next_row(row, pitch))
        memcpy(row, pixels, ViewWidth * 2);
}

void blend_screen(const uint16_t* pixels, int source_width)
{
    uint16_t* row = view_pixel(0, 0);
    const ptrdiff_t pitch = back_buffer.pitch;
    const uint32_t m = half_mask_pair;
    for (int r = 0; r < ViewHeight; r++, pixels += source_width, row = next_row(row, pitch))
        for (int j = 0; j < ViewWidth; j += 8)
            mix8(pixels + j, row + j, m);
}

void draw_tile(int tile, int x, int y)
{
    if (simd_available)
        draw_tile_packed(tile, x, y);
    else
        draw_tile_plain(tile, x, y);
}

void draw_sprite(const uint16_t* pixels, int x, int y, int width, int height)
{
    if (y < -40 || y > 240 || x < -80 || x > 320)
        return;
    if (simd_available)
        draw_sprite_packed(pixels, x, y, width, height);
    else
        draw_sprite_plain(pixels, x, y, width, height);
}

void draw_layer_strip(const uint16_t* pixels, int rows, int y)
{
    if (simd_available)
        draw_layer_strip_packed(pixels, rows, y);
    else
        draw_layer_strip_plain(pixels, rows, y);
}

void copy_screen(const uint16_t* pixels, int source_width)
{
    if (simd_available)
        copy_screen_packed(pixels, source_width);
    else
        copy_screen_plain(pixels, source_width);
}
