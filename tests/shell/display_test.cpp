/*
 * Tests for the 16-bit pixel helpers: bit counting on channel masks, the PixelFormat that
 * pixel_format_from_masks derives from three masks, and colours packed by make_colour_in for the
 * 565 and 555 layouts.
 */
#include <gtest/gtest.h>

#include "base/display.h"

// The lowest set bit decides the count: 0x07E0 starts at bit 5 and 0x80000000 at bit 31.
TEST(CountTrailingZeroBits, CountsBelowLowestSetBit)
{
    struct Case { uint32_t mask; int zeros; };
    for (Case c : {Case{0x001F, 0}, Case{0x07E0, 5}, Case{0x03E0, 5}, Case{0xF800, 11}, Case{0x7C00, 10},
                   Case{0x80000000u, 31}}) {
        EXPECT_EQ(count_trailing_zero_bits(c.mask), c.zeros) << std::hex << c.mask;
    }
}

TEST(PixelFormat, DerivesShiftsScalesAndHalfMask)
{
    PixelFormat f565 = pixel_format_from_masks(0xF800, 0x07E0, 0x001F);
    EXPECT_EQ(f565.red_shift, 11);
    EXPECT_EQ(f565.green_shift, 5);
    EXPECT_EQ(f565.blue_shift, 0);
    EXPECT_EQ(f565.red_scale, 1);
    EXPECT_EQ(f565.green_scale, 2);
    EXPECT_EQ(f565.blue_scale, 1);
    // 0x7BEF is 0xFFFF with bits 15, 10 and 4 cleared, the top bit of each 565 channel; the 555
    // value 0x3DEF also clears the unused bit 15.
    EXPECT_EQ(f565.half_mask, 0x7BEF);

    PixelFormat f555 = pixel_format_from_masks(0x7C00, 0x03E0, 0x001F);
    EXPECT_EQ(f555.red_shift, 10);
    EXPECT_EQ(f555.green_scale, 1);
    EXPECT_EQ(f555.half_mask, 0x3DEF);
}

// Each input is halved (truncating), multiplied by the channel's scale and shifted into place. For
// 57,57,25 in 565: red 28<<11 = 0xE000, green 28*2<<5 = 0x700, blue 12, which totals 0xE70C.
TEST(MakeColour, TruncatesAndScalesPerLayout)
{
    PixelFormat f565 = pixel_format_from_masks(0xF800, 0x07E0, 0x001F);
    PixelFormat f555 = pixel_format_from_masks(0x7C00, 0x03E0, 0x001F);
    struct Case { int r, g, b; uint16_t c565, c555; };
    for (Case c : {Case{57, 57, 25, 0xE70C, 0x738C},   // the text colour
                   Case{63, 63, 63, 0xFFDF, 0x7FFF},   // 63 in a 6-bit channel becomes 62
                   Case{0, 0, 0, 0x0000, 0x0000},
                   Case{1, 1, 1, 0x0000, 0x0000},      // halves truncate
                   Case{50, 50, 30, 0xCE4F, 0x672F}}) {
        EXPECT_EQ(make_colour_in(f565, c.r, c.g, c.b), c.c565) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(make_colour_in(f555, c.r, c.g, c.b), c.c555) << c.r << "," << c.g << "," << c.b;
    }
}
