// The scaler: every format and factor against the one-pixel-at-a-time
// form, in rows padded as a window surface's are, and the colour widening
// against the rounded value of each channel.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "platform/sdl2/scale_picture.h"

namespace {

// Fill byte of every target buffer; the edge checks read a byte still holding it as not written,
// so the picture's first and last written bytes must come out different from it.
constexpr uint8_t Untouched = 0xA5;

// Source picture for every test: one 16-bit pixel per position, rows packed back to back, so its
// pitch is PictureWidth * 2 bytes, as every call passes it.
std::vector<uint16_t> every_value_picture()
{
    std::vector<uint16_t> p(PictureWidth * PictureHeight);
    for (size_t i = 0; i < p.size(); i++)
        p[i] = static_cast<uint16_t>(i * 40503u);  // all 65536 values, neighbours differ
    return p;
}

// Rgb565 output keeps the 2-byte source pixel; any other format value, including both 8888 forms,
// counts as 4 bytes.
int bytes_per_pixel(ScaledFormat format) { return format == ScaledFormat::Rgb565 ? 2 : 4; }

// A whole destination buffer: pitch is in bytes, and offset indexes the byte where the scaler's
// destination pointer is placed, so everything before offset and after the last scaled row is
// padding.
struct Target {
    std::vector<uint8_t> bytes;
    int pitch;
    size_t offset;  // where the picture starts
};

// The picture's rows with room before, after and to the right of them,
// all holding a byte the scaler never writes; misaligned by a pixel when
// asked.
Target target_for(int factor, ScaledFormat format, int misalign)
{
    int bpp = bytes_per_pixel(format);
    // 64 spare bytes at the end of each row, so a write past the scaled row's width lands in bytes
    // the checks can see.
    int pitch = PictureWidth * factor * bpp + 64;
    // One spare row above the picture and one below it, around the PictureHeight * factor scaled
    // rows.
    size_t rows = static_cast<size_t>(PictureHeight) * factor + 2;
    // The start skips the spare top row and, with misalign 1, one more pixel: pitch + 2 bytes for
    // Rgb565, pitch + 4 for the 8888 forms.
    return {std::vector<uint8_t>(static_cast<size_t>(pitch) * rows, Untouched), pitch,
            static_cast<size_t>(pitch + misalign * bpp)};
}

// Runs the scaler and its plain form into identically padded buffers and compares the whole
// buffers, padding included, so both must write the same bytes and leave the same bytes alone; the
// plain result is then probed at its edges.
TEST(ScalePicture, PackedMatchesPlainForEveryFormatAndFactor)
{
    std::vector<uint16_t> picture = every_value_picture();
    for (ScaledFormat format : {ScaledFormat::Xrgb8888, ScaledFormat::Xbgr8888, ScaledFormat::Rgb565})
        for (int factor = 1; factor <= ScaleFactorMax; factor++)
            for (int misalign = 0; misalign <= (factor <= 3 ? 1 : 0); misalign++) {  // aligned rows are streamed
                SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(format) << ", factor " << factor
                                                << ", misaligned " << misalign);
                Target packed = target_for(factor, format, misalign);
                Target plain = target_for(factor, format, misalign);
                scale_picture(picture.data(), PictureWidth * 2, factor, packed.bytes.data() + packed.offset,
                              packed.pitch, format);
                scale_picture_plain(picture.data(), PictureWidth * 2, factor, plain.bytes.data() + plain.offset,
                                    plain.pitch, format);
                // ASSERT rather than EXPECT, so a mismatch stops this combination before the edge
                // probes run.
                ASSERT_EQ(packed.bytes, plain.bytes);
                size_t row_bytes = static_cast<size_t>(PictureWidth) * factor * bytes_per_pixel(format);
                // The byte just before the first pixel and the byte just past the first row stay
                // untouched, while the first row's last byte is written.
                EXPECT_EQ(plain.bytes[plain.offset - 1], Untouched);
                EXPECT_EQ(plain.bytes[plain.offset + row_bytes], Untouched);
                EXPECT_NE(plain.bytes[plain.offset + row_bytes - 1], Untouched);
                // below is the first byte of the spare row under the picture: it stays untouched,
                // while the same position one pitch earlier, the start of the last scaled row, is
                // written.
                size_t below = plain.offset + static_cast<size_t>(plain.pitch) * PictureHeight * factor;
                EXPECT_EQ(plain.bytes[below], Untouched);
                EXPECT_NE(plain.bytes[below - plain.pitch], Untouched);
            }
}

// Checks the plain form pixel by pixel: output (x, y) must equal source (x / f, y / f), so with
// factor 3 output (7, 4) comes from source (2, 1); Rgb565 copies the value and the 8888 forms give
// expand_565 of it.
TEST(ScalePicture, PlainFormRepeatsEachPixelAsABlock)
{
    std::vector<uint16_t> picture = every_value_picture();
    struct Row {
        ScaledFormat format;
        int factor;
    };
    for (Row row : {Row{ScaledFormat::Xrgb8888, 3}, Row{ScaledFormat::Xbgr8888, 2}, Row{ScaledFormat::Rgb565, 5}}) {
        const int f = row.factor, width = PictureWidth * f, bpp = bytes_per_pixel(row.format);
        // No padding here: the pitch is exactly width * bpp, so rows follow each other directly.
        std::vector<uint8_t> out(static_cast<size_t>(width) * bpp * PictureHeight * f);
        scale_picture_plain(picture.data(), PictureWidth * 2, f, out.data(), width * bpp, row.format);
        for (int y = 0; y < PictureHeight * f; y++)
            for (int x = 0; x < width; x++) {
                uint16_t p = picture[y / f * PictureWidth + x / f];
                const uint8_t* at = &out[(static_cast<size_t>(y) * width + x) * bpp];
                uint32_t want = row.format == ScaledFormat::Rgb565 ? p : expand_565(p, row.format);
                // The output is read in native byte order, the same way expand_565's 32-bit result
                // and the 16-bit source are held.
                uint32_t got = row.format == ScaledFormat::Rgb565 ? *reinterpret_cast<const uint16_t*>(at)
                                                                  : *reinterpret_cast<const uint32_t*>(at);
                ASSERT_EQ(got, want) << x << "," << y;
            }
    }
}

// Each channel keeps its own bits on top and repeats them below: black
// stays 0, full becomes 255, every step is kept, and no value is more than
// one away from the exact one (as SDL widens them itself).
TEST(ScalePicture, ChannelsWidenKeepingTheirBitsOnTop)
{
    // Where each 565 field sits (shift, bits) and where it lands in the 32-bit result for each
    // order: the top field moves from byte 2 in Xrgb8888 to byte 0 in Xbgr8888, the bottom field
    // the other way, and the 6-bit middle field stays at byte 1.
    struct Channel {
        int shift, bits, rgb_shift, bgr_shift;
    };
    const Channel channels[] = {{11, 5, 16, 0}, {5, 6, 8, 8}, {0, 5, 0, 16}};
    for (const Channel& c : channels) {
        const uint32_t max = (1u << c.bits) - 1;
        uint32_t last = 0;
        for (uint32_t v = 0; v <= max; v++) {
            const auto p = static_cast<uint16_t>(v << c.shift);
            uint32_t wide = expand_565(p, ScaledFormat::Xrgb8888) >> c.rgb_shift & 0xFF;
            SCOPED_TRACE(testing::Message() << "bits " << c.bits << ", value " << v);
            // The widened byte starts with the field's own bits: for a 5-bit field, value 16 must
            // give 128 to 135, and the EXPECT_NEAR bound around 16 * 255 / 31 (about 131.6) leaves
            // only 131 or 132.
            EXPECT_EQ(wide >> (8 - c.bits), v);
            EXPECT_NEAR(wide, v * 255.0 / max, 1.0);
            if (v > 0) {
                // Strictly rising, so no two field values widen to the same byte.
                EXPECT_GT(wide, last);
            }
            // Xbgr8888 must give the same widened byte, only at its other position.
            EXPECT_EQ(expand_565(p, ScaledFormat::Xbgr8888) >> c.bgr_shift & 0xFF, wide);
            last = wide;
        }
        // After the loop, last holds the widening of the largest field value, which must be full.
        EXPECT_EQ(last, 255u);
    }
    // The top byte is 0xFF even for black, so it does not come from any field; all-ones input in
    // Xbgr8888 widens to all ones.
    EXPECT_EQ(expand_565(0x0000, ScaledFormat::Xrgb8888), 0xFF000000u);
    EXPECT_EQ(expand_565(0xFFFF, ScaledFormat::Xbgr8888), 0xFFFFFFFFu);
}

// Factors 0, -1 and one past ScaleFactorMax must make both forms return without writing; the
// buffer is pitched for factor 1 at 4 bytes a pixel, and any byte that no longer holds Untouched
// fails the final comparison.
TEST(ScalePicture, FactorOutsideTheRangeWritesNothing)
{
    std::vector<uint16_t> picture = every_value_picture();
    std::vector<uint8_t> out(PictureWidth * 4 * PictureHeight * 4, Untouched);
    for (int factor : {0, -1, ScaleFactorMax + 1}) {
        scale_picture(picture.data(), PictureWidth * 2, factor, out.data(), PictureWidth * 4, ScaledFormat::Xrgb8888);
        scale_picture_plain(picture.data(), PictureWidth * 2, factor, out.data(), PictureWidth * 4,
                            ScaledFormat::Xrgb8888);
    }
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), Untouched));
}

}  // namespace
