/*
 * Checks load_tga_image, which looks a name up in an archive built for each test, converts each
 * 16-bit file word into the display's 5-6-5 or 5-5-5 layout and fills the requested pixel count.
 * It also checks the state the loader leaves in colour_key, colour_key_quad, half_mask and
 * half_mask_pair, which persists between loads, so the fixture resets it before each test. The
 * last test compares the bulk convert_tga_words with convert_tga_word for every possible word.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "platform/headless/headless.h"
#include "resources/archive.h"
#include "resources/lzss_pack.h"
#include "resources/tga.h"
#include "base/display.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The header has image type 2 and 16 bits per pixel. Width and height stay 0 because each test
// passes the pixel count itself, and each word is stored low byte first.
Bytes tga(std::initializer_list<uint16_t> words)
{
    Bytes b(18, 0);
    b[2] = 2;
    b[16] = 16;
    for (uint16_t w : words) {
        b.push_back(static_cast<uint8_t>(w));
        b.push_back(static_cast<uint8_t>(w >> 8));
    }
    return b;
}

class TgaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        colour_key = 0;
        colour_key_quad = 0;
        use_layout(false);
    }
    void TearDown() override
    {
        close_archive();
        use_layout(false);
    }
    static void use_layout(bool pixels_555)
    {
        HeadlessConfig c;
        c.pixels_555 = pixels_555;
        headless_configure(c);
    }
    void archive(const std::vector<ArchiveSource>& sources)
    {
        Bytes file = build_archive(sources);
        write_bytes("data.lzs", std::string(file.begin(), file.end()));
        ASSERT_TRUE(open_archive("data.lzs"));
    }
    ScratchDir dir;
};

}  // namespace

TEST_F(TgaTest, ConvertsToBothLayouts)
{
    struct Case {
        uint16_t file_word, on_565, on_555;
    };
    // On 5-6-5 a five-bit file green is doubled into six bits. White therefore gives red 0xF800,
    // green 31 × 2 = 62 at 0x07C0 and blue 0x001F, together 0xFFDF.
    const Case cases[] = {
        {0x7FFF, 0xFFDF, 0x7FFF},  // white: green 62 of 63 on 5-6-5
        {0x001F, 0x001F, 0x001F},  // blue
        {0x7C00, 0xF800, 0x7C00},  // red
        {0x03E0, 0x07C0, 0x03E0},  // green doubled into six bits
        {0xFFFF, 0xFFDF, 0xFFFF},  // attribute bit: lost on 5-6-5, top bit on 5-5-5
        {0x8000, 0x0000, 0x8000},
        {0x0421, 0x0841, 0x0421},  // lowest step of each channel
    };
    for (bool layout555 : {false, true}) {
        use_layout(layout555);
        for (const Case& c : cases) {
            // Lookup ignores case: the entry is stored as Pixel.tga and loaded as pixel.TGA, and
            // the 0xAAAA below shows whether the word was written.
            archive({{"Pixel.tga", tga({c.file_word})}});
            uint16_t out = 0xAAAA;
            load_tga_image("pixel.TGA", 1, &out);
            EXPECT_EQ(out, layout555 ? c.on_555 : c.on_565) << std::hex << c.file_word << (layout555 ? " 555" : " 565");
        }
    }
}

TEST_F(TgaTest, HalfMaskFollowsTheLayoutAndShiftsIntoThePair)
{
    archive({{"a.tga", tga({1})}});
    uint16_t out;
    struct Step {
        bool layout555;
        uint16_t mask;
        uint32_t pair;
    };
    half_mask_pair = 0x12345678;
    // Each load moves the low half of half_mask_pair into the high half and puts the new half_mask
    // below it. Traced: 0x12345678 becomes 0x56787BEF, then 0x7BEF7BEF, and switching to 5-5-5
    // gives 0x7BEF3DEF.
    for (Step s : {Step{false, 0x7BEF, 0x56787BEF}, Step{false, 0x7BEF, 0x7BEF7BEF}, Step{true, 0x3DEF, 0x7BEF3DEF},
                   Step{true, 0x3DEF, 0x3DEF3DEF}}) {
        use_layout(s.layout555);
        load_tga_image("a.tga", 1, &out);
        EXPECT_EQ(half_mask, s.mask);
        EXPECT_EQ(half_mask_pair, s.pair);
    }
}

TEST_F(TgaTest, ColourKeyIsTheFirstNonBlackPixelEver)
{
    // The all-black picture leaves the key at 0. The first non-black pixel of Later.tga, 0x7C00,
    // becomes the key converted to 5-6-5 (0xF800), repeated four times in the 64-bit quad.
    archive({{"Black.tga", tga({0, 0, 0})},
             {"Later.tga", tga({0, 0x7C00, 0x001F})},
             {"Other.tga", tga({0x03E0})}});
    uint16_t out[3];
    load_tga_image("Black.tga", 3, out);
    EXPECT_EQ(colour_key, 0);
    load_tga_image("Later.tga", 3, out);
    EXPECT_EQ(colour_key, 0xF800);
    EXPECT_EQ(colour_key_quad, 0xF800F800F800F800ull);
    load_tga_image("Other.tga", 1, out);
    load_tga_image("Later.tga", 3, out);
    EXPECT_EQ(colour_key, 0xF800) << "later loads keep the key";
}

TEST_F(TgaTest, PixelCountAndShortEntries)
{
    Bytes cut = tga({0x001F, 0x001F, 0x001F});
    cut.pop_back();  // the third pixel loses its high byte
    archive({{"Four.tga", tga({0x001F, 0x001F, 0x001F, 0x001F})},
             {"Cut.tga", cut},
             {"Header.tga", Bytes(10, 7)}});
    struct Case {
        const char* name;
        int count;
        std::vector<uint16_t> expected;  // the destination afterwards, 6 elements
    };
    // Missing pixels come out 0. A count of 5 on a four-pixel entry zeroes the fifth, the cut
    // pixel and those after it are 0, and a ten-byte entry shorter than the header yields only
    // zeros. A count of 0 writes nothing.
    const Case cases[] = {
        {"Four.tga", 2, {0x1F, 0x1F, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA}},  // only the first pixels
        {"Four.tga", 4, {0x1F, 0x1F, 0x1F, 0x1F, 0xAAAA, 0xAAAA}},
        {"Four.tga", 5, {0x1F, 0x1F, 0x1F, 0x1F, 0, 0xAAAA}},  // beyond the entry: 0
        {"Cut.tga", 5, {0x1F, 0x1F, 0, 0, 0, 0xAAAA}},
        {"Header.tga", 3, {0, 0, 0, 0xAAAA, 0xAAAA, 0xAAAA}},
        {"Four.tga", 0, {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA}},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> out(6, 0xAAAA);
        load_tga_image(c.name, c.count, out.data());
        EXPECT_EQ(out, c.expected) << c.name << " " << c.count;
    }
}

TEST_F(TgaTest, SameFileTwiceGivesTheSameBuffer)
{
    archive({{"Pic.tga", tga({0, 0x1234, 0x7FFF, 0x0001})}});
    uint16_t a[4], b[4];
    load_tga_image("Pic.tga", 4, a);
    uint16_t key = colour_key;
    // Loading again under a differently cased name gives the same pixels and keeps the key the
    // first load set.
    load_tga_image("PIC.tga", 4, b);
    EXPECT_EQ(std::vector<uint16_t>(a, a + 4), std::vector<uint16_t>(b, b + 4));
    EXPECT_EQ(colour_key, key);
}

TEST_F(TgaTest, MissingNameIsFatal)
{
    archive({{"Here.tga", tga({1})}});
    uint16_t out;
    // A missing name ends the process with FatalExitStatus and a message naming the file.
    EXPECT_EXIT(load_tga_image("Gone.tga", 1, &out), ::testing::ExitedWithCode(FatalExitStatus),
                "Fatal error during installation:\nUnable to open Gone.tga!");
}

TEST(ConvertTgaWords, ShortCutsMatchTheGeneralFormula)
{
    const PixelFormat layouts[] = {
        pixel_format_from_masks(0xF800, 0x07E0, 0x001F),  // 5-6-5
        pixel_format_from_masks(0x7C00, 0x03E0, 0x001F),  // 5-5-5
        pixel_format_from_masks(0x001F, 0x07E0, 0xF800),  // blue on top: the general path
    };
    // Every possible word is written low byte first, so the bulk conversion is checked against the
    // per-word one for all 65536 inputs in each layout.
    std::vector<uint8_t> words(2 * 65536);
    for (unsigned v = 0; v < 65536; v++) {
        words[2 * v] = static_cast<uint8_t>(v);
        words[2 * v + 1] = static_cast<uint8_t>(v >> 8);
    }
    std::vector<uint16_t> out(65536);
    for (const PixelFormat& f : layouts) {
        convert_tga_words(words.data(), 65536, out.data(), f);
        for (unsigned v = 0; v < 65536; v++)
            ASSERT_EQ(out[v], convert_tga_word(static_cast<uint16_t>(v), f)) << std::hex << v;
    }
    // With red's mask at 0x001F, a full file red lands in the lowest five bits.
    EXPECT_EQ(convert_tga_word(0x7C00, layouts[2]), 0x001F);  // red lands at the bottom there
}
