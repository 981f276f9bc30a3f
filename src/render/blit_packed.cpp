// blit_packed.cpp: the packed forms of the keyed copies and the picture
// copy, eight pixels (128 bits) a step with SSE2. A keyed copy compares the
// source with the key lane by lane and blends by the resulting mask, so no
// pixel takes a branch. Elsewhere these fall back to the plain forms.
#include "render/blit_forms.h"

#include <cstddef>
#include <cstring>

#include "resources/tga.h"
#include "base/display.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

constexpr int TileSheetWidth = 320;
constexpr int PlayfieldTop = 30;
constexpr int LayerWidth = 640;

// The pitch is passed in from a local: stores through the pixel pointers
// could otherwise make the compiler reload the global every row.
inline uint16_t* next_row(uint16_t* row, ptrdiff_t pitch) { return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(row) + pitch); }

// Eight pixels: where src equals key keep dst, else take src.
inline __m128i keyed8(__m128i src, __m128i dst, __m128i key)
{
    __m128i transparent = _mm_cmpeq_epi16(src, key);
    return _mm_or_si128(_mm_and_si128(transparent, dst), _mm_andnot_si128(transparent, src));
}

inline void keyed_row(const uint16_t* src, uint16_t* dst, int width, __m128i key)
{
    int j = 0;
    for (; j + 8 <= width; j += 8) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), keyed8(s, d, key));
    }
    if (j + 4 <= width) {  // widths are multiples of four
        __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + j));
        __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst + j));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + j), keyed8(s, d, key));
        j += 4;
    }
    for (; j < width; j++)  // any odd rest, for callers off the rules
        if (src[j] != 0)
            dst[j] = src[j];
}

}  // namespace

void draw_tile_packed(int tile, int x, int y)
{
    if (tile == 0)
        return;
    const uint16_t* src = tile_cell(tile);
    uint8_t* dst = reinterpret_cast<uint8_t*>(view_pixel(x, y + PlayfieldTop));
    const ptrdiff_t pitch = back_buffer.pitch;
    auto source_row = [src](int r) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + r * TileSheetWidth)); };
    auto target_row = [dst, pitch](int r) { return reinterpret_cast<__m128i*>(dst + r * pitch); };

    // Most cells of a real page are ground, wholly drawn, or wholly key:
    // those rows are stored or skipped, only the rest are blended.
    TileRowMask mask = {0, 0};
    if (tile > 0 && tile < TileCells && tile_row_masks_key == colour_key)
        mask = TileRowMasks[tile_page & 3][tile];
    if (mask.opaque == 0xFF) {
        for (int r = 0; r < 8; r++)
            _mm_storeu_si128(target_row(r), source_row(r));
        return;
    }
    if (mask.clear == 0xFF)
        return;
    const __m128i key = _mm_set1_epi64x(static_cast<long long>(colour_key_quad));
    if ((mask.opaque | mask.clear) == 0) {
        for (int r = 0; r < 8; r++)
            _mm_storeu_si128(target_row(r), keyed8(source_row(r), _mm_loadu_si128(target_row(r)), key));
        return;
    }
    for (int r = 0; r < 8; r++) {
        const unsigned bit = 1u << r;
        if (mask.opaque & bit)
            _mm_storeu_si128(target_row(r), source_row(r));
        else if (!(mask.clear & bit))
            _mm_storeu_si128(target_row(r), keyed8(source_row(r), _mm_loadu_si128(target_row(r)), key));
    }
}

void draw_sprite_packed(const uint16_t* pixels, int x, int y, int width, int height)
{
    uint16_t* row = view_pixel(x, y);
    const ptrdiff_t pitch = back_buffer.pitch;
    __m128i zero = _mm_setzero_si128();
    for (int r = 0; r < height; r++, pixels += width, row = next_row(row, pitch))
        keyed_row(pixels, row, width, zero);
}

void draw_layer_strip_packed(const uint16_t* pixels, int rows, int y)
{
    uint16_t* row = view_pixel(0, y);
    const ptrdiff_t pitch = back_buffer.pitch;
    __m128i zero = _mm_setzero_si128();
    for (int r = 0; r < rows; r++, pixels += LayerWidth, row = next_row(row, pitch))
        keyed_row(pixels, row, 320, zero);
}

void copy_screen_packed(const uint16_t* pixels, int source_width)
{
    uint16_t* row = view_pixel(0, 0);
    const ptrdiff_t pitch = back_buffer.pitch;
    for (int r = 0; r < 240; r++, pixels += source_width, row = next_row(row, pitch)) {
        const __m128i* s = reinterpret_cast<const __m128i*>(pixels);
        __m128i* d = reinterpret_cast<__m128i*>(row);
        for (int k = 0; k < 40; k += 4) {  // 64 bytes a step
            __m128i a = _mm_loadu_si128(s + k);
            __m128i b = _mm_loadu_si128(s + k + 1);
            __m128i c = _mm_loadu_si128(s + k + 2);
            __m128i e = _mm_loadu_si128(s + k + 3);
            _mm_storeu_si128(d + k, a);
            _mm_storeu_si128(d + k + 1, b);
            _mm_storeu_si128(d + k + 2, c);
            _mm_storeu_si128(d + k + 3, e);
        }
    }
}

#else

void draw_tile_packed(int tile, int x, int y) { draw_tile_plain(tile, x, y); }
void draw_sprite_packed(const uint16_t* pixels, int x, int y, int width, int height)
{
    draw_sprite_plain(pixels, x, y, width, height);
}
void draw_layer_strip_packed(const uint16_t* pixels, int rows, int y) { draw_layer_strip_plain(pixels, rows, y); }
void copy_screen_packed(const uint16_t* pixels, int source_width) { copy_screen_plain(pixels, source_width); }

#endif
