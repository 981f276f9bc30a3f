// scale_picture.cpp: integer scaling with the colour conversion folded in.
// The packed form widens eight pixels (128 bits) a step with SSE2, as the
// blitters do, into one scaled row kept in the cache, and writes that row
// factor times. The target is a few megabytes that the window system or
// the graphics driver reads next, not us: where it is aligned the rows go
// out with streaming stores, which skip reading each line before writing it.
#include "platform/sdl2/scale_picture.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/platform.h"

namespace {

inline const uint16_t* source_row(const uint16_t* src, int pitch, int y)
{
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(src) + static_cast<ptrdiff_t>(y) * pitch);
}

inline uint8_t* target_row(void* dst, int pitch, int y)
{
    return static_cast<uint8_t*>(dst) + static_cast<ptrdiff_t>(y) * pitch;
}

int bytes_per_pixel(ScaledFormat format) { return format == ScaledFormat::Rgb565 ? 2 : 4; }

void widen_row_plain(const uint16_t* src, uint8_t* dst, int factor, ScaledFormat format)
{
    if (format == ScaledFormat::Rgb565) {
        uint16_t* out = reinterpret_cast<uint16_t*>(dst);
        for (int x = 0; x < PictureWidth; x++)
            for (int k = 0; k < factor; k++)
                *out++ = src[x];
        return;
    }
    uint32_t* out = reinterpret_cast<uint32_t*>(dst);
    for (int x = 0; x < PictureWidth; x++) {
        uint32_t v = expand_565(src[x], format);
        for (int k = 0; k < factor; k++)
            *out++ = v;
    }
}

void plain_rows(const uint16_t* src, int src_pitch_bytes, int rows, int factor, void* dst, int dst_pitch_bytes,
                ScaledFormat format)
{
    for (int y = 0; y < rows * factor; y++)
        widen_row_plain(source_row(src, src_pitch_bytes, y / factor), target_row(dst, dst_pitch_bytes, y), factor,
                        format);
}

bool rows_make_sense(int rows, int factor)
{
    return factor >= 1 && factor <= ScaleFactorMax && rows >= 0 && rows <= PictureHeight;
}

using RowWidener = void (*)(const uint16_t* src, uint8_t* dst);

}  // namespace

void scale_picture_plain(const uint16_t* src, int src_pitch_bytes, int factor, void* dst, int dst_pitch_bytes,
                         ScaledFormat format)
{
    if (rows_make_sense(PictureHeight, factor))
        plain_rows(src, src_pitch_bytes, PictureHeight, factor, dst, dst_pitch_bytes, format);
}


#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

// Which of four 32-bit lanes fills each lane of output register k when
// every lane is repeated factor times: output lane j comes from (4k + j) / factor.
template <int Factor, int K>
constexpr int lanes_for()
{
    return ((4 * K) / Factor) | ((4 * K + 1) / Factor) << 2 | ((4 * K + 2) / Factor) << 4 |
           ((4 * K + 3) / Factor) << 6;
}

// Rows are whole 64-byte lines: 1280 bytes of 32-bit or 640 of 16-bit
// pixels per step of the factor.
void stream_row(uint8_t* dst, const uint8_t* row, size_t bytes)
{
    for (size_t i = 0; i < bytes; i += 64)
        for (size_t j = i; j < i + 64; j += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + j),
                             _mm_load_si128(reinterpret_cast<const __m128i*>(row + j)));
}

template <int Factor, int... K>
inline void put_widened(__m128i v, uint8_t* out, std::integer_sequence<int, K...>)
{
    (_mm_storeu_si128(reinterpret_cast<__m128i*>(out) + K, _mm_shuffle_epi32(v, lanes_for<Factor, K>())), ...);
}

template <int Factor>
inline void put_widened(__m128i v, uint8_t* out)
{
    put_widened<Factor>(v, out, std::make_integer_sequence<int, Factor>{});
}

// Eight 5-6-5 pixels as eight 32-bit pixels in two registers. The channel
// that goes to the lowest byte is blue, or red for the other order.
template <bool RedLow>
inline void expand8(__m128i p, __m128i* first, __m128i* second)
{
    const __m128i six_bits = _mm_set1_epi16(0x3F);
    const __m128i five_bits = _mm_set1_epi16(0x1F);
    const __m128i opaque = _mm_set1_epi16(static_cast<short>(0xFF00));
    __m128i r = _mm_srli_epi16(p, 11);
    __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), six_bits);
    __m128i b = _mm_and_si128(p, five_bits);
    r = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
    g = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
    b = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
    __m128i low = _mm_or_si128(_mm_slli_epi16(g, 8), RedLow ? r : b);
    __m128i high = _mm_or_si128(RedLow ? b : r, opaque);
    *first = _mm_unpacklo_epi16(low, high);
    *second = _mm_unpackhi_epi16(low, high);
}

template <int Factor, bool RedLow>
void widen_row_32(const uint16_t* src, uint8_t* out)
{
    for (int x = 0; x < PictureWidth; x += 8) {
        __m128i first, second;
        expand8<RedLow>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)), &first, &second);
        put_widened<Factor>(first, out);
        out += 16 * Factor;
        put_widened<Factor>(second, out);
        out += 16 * Factor;
    }
}

// 5-6-5 output at an even factor: each pixel doubled into a 32-bit lane,
// then every lane repeated half the factor.
template <int Half>
void widen_row_16(const uint16_t* src, uint8_t* out)
{
    for (int x = 0; x < PictureWidth; x += 8) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        put_widened<Half>(_mm_unpacklo_epi16(p, p), out);
        out += 16 * Half;
        put_widened<Half>(_mm_unpackhi_epi16(p, p), out);
        out += 16 * Half;
    }
}

template <bool RedLow, int... F>
constexpr std::array<RowWidener, sizeof...(F)> table_32(std::integer_sequence<int, F...>)
{
    return {widen_row_32<F + 1, RedLow>...};
}

template <int... H>
constexpr std::array<RowWidener, sizeof...(H)> table_16(std::integer_sequence<int, H...>)
{
    return {widen_row_16<H + 1>...};
}

constexpr auto Factors = std::make_integer_sequence<int, ScaleFactorMax>{};
constexpr auto BlueLowWideners = table_32<false>(Factors);
constexpr auto RedLowWideners = table_32<true>(Factors);
constexpr auto Wideners565 = table_16(std::make_integer_sequence<int, ScaleFactorMax / 2>{});

// The packed row widener for a format and factor, or none.
RowWidener packed_widener(ScaledFormat format, int factor)
{
    switch (format) {
    case ScaledFormat::Xrgb8888: return BlueLowWideners[factor - 1];
    case ScaledFormat::Xbgr8888: return RedLowWideners[factor - 1];
    case ScaledFormat::Rgb565: return factor % 2 == 0 ? Wideners565[factor / 2 - 1] : nullptr;
    }
    return nullptr;
}

}  // namespace

void scale_picture_rows(const uint16_t* src, int src_pitch_bytes, int rows, int factor, void* dst,
                        int dst_pitch_bytes, ScaledFormat format)
{
    if (!rows_make_sense(rows, factor))
        return;
    RowWidener widen = packed_widener(format, factor);
    if (!widen) {
        plain_rows(src, src_pitch_bytes, rows, factor, dst, dst_pitch_bytes, format);
        return;
    }
    alignas(64) uint8_t row[PictureWidth * ScaleFactorMax * 4];
    const size_t row_bytes = static_cast<size_t>(PictureWidth) * factor * bytes_per_pixel(format);
    const bool aligned = (reinterpret_cast<uintptr_t>(dst) | static_cast<uintptr_t>(dst_pitch_bytes)) % 16 == 0;
    for (int y = 0; y < rows; y++) {
        widen(source_row(src, src_pitch_bytes, y), row);
        for (int k = 0; k < factor; k++) {
            uint8_t* out = target_row(dst, dst_pitch_bytes, y * factor + k);
            if (aligned)
                stream_row(out, row, row_bytes);
            else
                memcpy(out, row, row_bytes);
        }
    }
    if (aligned)
        _mm_sfence();  // streamed lines are out before anyone reads them
}

#else

void scale_picture_rows(const uint16_t* src, int src_pitch_bytes, int rows, int factor, void* dst,
                        int dst_pitch_bytes, ScaledFormat format)
{
    if (rows_make_sense(rows, factor))
        plain_rows(src, src_pitch_bytes, rows, factor, dst, dst_pitch_bytes, format);
}

#endif

void scale_picture(const uint16_t* src, int src_pitch_bytes, int factor, void* dst, int dst_pitch_bytes,
                   ScaledFormat format)
{
    scale_picture_rows(src, src_pitch_bytes, PictureHeight, factor, dst, dst_pitch_bytes, format);
}
