/*
 * Checks the 16-bit pixel drawing routines: text from the built-in font, block fill, tiles in
 * plain, packed and blended forms, sprites, layer strips, and whole-screen copy and blend. The
 * BlitTest fixture points the global back_buffer at test_pixels, fills it with Background, sets
 * the half-mask, colour-key and tile-page globals, and restores back_buffer and simd_available
 * afterwards. Results are read through at(), which puts drawing position (0, 0) 160 pixels right
 * of and 120 rows below the buffer's start, so draws past an edge land in guard areas the tests
 * can inspect. The packed-versus-plain tests take a snapshot, draw with one form, restore the
 * snapshot and draw with the other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "render/blit.h"
#include "render/blit_forms.h"
#include "resources/font.h"
#include "resources/tga.h"
#include "resources/world_graphics.h"
#include "base/display.h"

namespace {

// Fill value of the back buffer; changed() counts the pixels that differ from it, so a drawn pixel
// equal to it goes unseen.
constexpr uint16_t Background = 0x5555;
// Colour-key value, shared by the tile sheets the tests build and the fixture's colour_key
// globals.
constexpr uint16_t Key = 0xF81F;

// A BackBuffer of its own, with a pitch wider than the picture so that row
// addressing by pitch is exercised.
constexpr int TestPitchPixels = 704;
// 480 rows of 704 pixels; the back buffer reports 640 × 480 with a pitch of 704 * 2 bytes, leaving
// 64 pixels beyond the reported width at the end of each row.
std::vector<uint16_t> test_pixels(TestPitchPixels * 480);

class BlitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = back_buffer;
        // The pitch is given in bytes, twice TestPitchPixels.
        back_buffer = {test_pixels.data(), 640, 480, TestPitchPixels * 2};
        std::fill(test_pixels.begin(), test_pixels.end(), Background);
        half_mask = 0x7BEF;
        half_mask_pair = 0x7BEF7BEF;
        colour_key = Key;
        // The key repeated in each of the four 16-bit lanes of a 64-bit word, just as
        // half_mask_pair repeats the mask in two 16-bit lanes; every test starts with both key
        // forms matching Key and page 0 selected.
        colour_key_quad = Key * 0x0001000100010001ull;
        tile_page = 0;
        saved_mmx_ = simd_available;
    }
    void TearDown() override
    {
        // Run even when a test fails, so neither the pointer into test_pixels nor a changed
        // simd_available outlives the test.
        back_buffer = saved_;
        simd_available = saved_mmx_;
    }
    // Drawing position (x, y) as stored in test_pixels: 120 rows and 160 columns in, so x can run
    // from -160 to 543 and y from -120 to 359.
    static uint16_t& at(int x, int y) { return test_pixels[(y + 120) * TestPitchPixels + x + 160]; }
    static std::vector<uint16_t> snapshot() { return test_pixels; }
    // Gives the second form the same starting pixels as the first in the packed-versus-plain
    // comparisons.
    static void restore(const std::vector<uint16_t>& s) { test_pixels = s; }
    // Number of pixels that no longer hold Background; a drawn pixel that happens to equal
    // Background is not counted.
    static int changed()
    {
        return static_cast<int>(test_pixels.size() - std::count(test_pixels.begin(), test_pixels.end(), Background));
    }

private:
    PixelBuffer saved_{};
    int saved_mmx_ = 0;
};

// True where the font has ink at row r, column j of the glyph for code.
bool ink(int code, int r, int j) { return font_glyph_row(code, r)[j] != 0; }

// Reference half blend: both pixels are shifted right by one and masked with 0x7BEF before adding,
// which drops the bit each field would take from its neighbour, so the sum never carries from one
// field into the next.
uint16_t mix(uint16_t a, uint16_t b) { return static_cast<uint16_t>(((a >> 1) & 0x7BEF) + ((b >> 1) & 0x7BEF)); }

}  // namespace

// Checks the font table: code 32 is blank, each code from 33 to 111 has at least one inked pixel,
// digits and capitals (48 to 90) keep the bottom row empty, and the glyph rows sit at the expected
// places in BuiltinFont.rows.
TEST(BuiltinFont, LayoutAndCoverage)
{
    for (int r = 0; r < 8; r++)
        for (int j = 0; j < 8; j++)
            EXPECT_FALSE(ink(32, r, j)) << "space is blank";
    for (int code = 33; code <= 111; code++) {
        int pixels = 0;
        for (int r = 0; r < 8; r++)
            for (int j = 0; j < 8; j++)
                pixels += ink(code, r, j);
        EXPECT_GT(pixels, 0) << "code " << code << " has a glyph";
        for (int j = 0; j < 8 && code >= 48 && code <= 90; j++)
            EXPECT_FALSE(ink(code, 7, j)) << "digits and letters keep row 7 free, code " << code;
    }
    // The two bands: code 71 ends the first, 72 starts the second.
    EXPECT_EQ(font_glyph_row(71, 0), &BuiltinFont.rows[0][312]);
    EXPECT_EQ(font_glyph_row(72, 3), &BuiltinFont.rows[11][0]);
    // Each band holds 40 glyphs of 8 columns across 320: code 71, the 40th from 32, starts at
    // column 39 * 8 = 312 of rows 0 to 7; 72 opens the second band at row 8, so its row 3 is
    // rows[11]; 111 is that band's 40th, and its row 7 is rows[15] at 312.
    EXPECT_EQ(font_glyph_row(111, 7), &BuiltinFont.rows[15][312]);
}

// Each glyph row r is drawn in colour + 2 * r, cut to 16 bits; 0x1000 keeps the ramp small and
// 0xFFFF makes it wrap.
TEST_F(BlitTest, TextRampWrapsAt16Bits)
{
    for (uint16_t colour : {uint16_t{0x1000}, uint16_t{0xFFFF}}) {
        std::fill(test_pixels.begin(), test_pixels.end(), Background);
        draw_text("H", 16, 20, colour);
        for (int r = 0; r < 8; r++)
            for (int j = 0; j < 8; j++)
                EXPECT_EQ(at(16 + j, 20 + r), ink('H', r, j) ? static_cast<uint16_t>(colour + 2 * r) : Background)
                    << std::hex << colour << " row " << r << " col " << j;
    }
    // The rows of the two examples.
    std::fill(test_pixels.begin(), test_pixels.end(), Background);
    // Row 1 of 0xFFFF is 0xFFFF + 2 = 0x10001, kept as 0x0001, and row 2 gives 0x0003; this needs
    // column 0 of 'H' to be inked in rows 0 to 2.
    draw_text("H", 0, 0, 0xFFFF);
    EXPECT_EQ(at(0, 0), 0xFFFF);
    EXPECT_EQ(at(0, 1), 0x0001);
    EXPECT_EQ(at(0, 2), 0x0003);
}

// An x of -255 asks draw_text to centre the text, and each case compares that with drawing at an
// explicit x: the centre takes the full length at 8 pixels a character, (320 - 8 * n) / 2, so 4
// characters give 144, 40 give 0, 42 give -8 and 60 give -80.
TEST_F(BlitTest, TextCentringAndCut)
{
    struct Case {
        std::string text;
        int expected_x;
    };
    const Case cases[] = {
        {"GAME", 144},
        {std::string(40, 'W'), 0},
        {std::string(42, 'W'), -8},   // into the left guard band
        {std::string(60, 'W'), -80},
    };
    for (const Case& c : cases) {
        std::fill(test_pixels.begin(), test_pixels.end(), Background);
        draw_text(c.text.c_str(), -255, 100, 0x1000);
        auto centred = snapshot();
        std::fill(test_pixels.begin(), test_pixels.end(), Background);
        draw_text(c.text.c_str(), c.expected_x, 100, 0x1000);
        EXPECT_EQ(centred, snapshot()) << c.text.size() << " characters";
    }
    // Only 41 characters: cell 40 drawn, cell 41 not.
    std::fill(test_pixels.begin(), test_pixels.end(), Background);
    // 50 characters from x -100: cell 40 starts at -100 + 320 = 220 and is drawn, while the 16
    // pixels from 228 stay Background, so no cell after the 41st is drawn.
    draw_text(std::string(50, 'H').c_str(), -100, 0, 0x1000);
    EXPECT_EQ(at(-100 + 8 * 40, 0), 0x1000);
    for (int j = 0; j < 16; j++)
        EXPECT_EQ(at(-100 + 8 * 41 + j, 0), Background);
}

// Each text must draw exactly as its counterpart: lower case as upper case; '{' and codes 127, 128
// and 255 take a cell but draw nothing; codes 1 and 31 leave the buffer as the empty string does.
TEST_F(BlitTest, TextCaseAndUndrawnCodes)
{
    struct Case {
        const char* text;
        const char* same_as;
    };
    const Case cases[] = {
        {"a", "A"},
        {"zero", "ZERO"},
        {"{A", " A"},       // no glyph, but the cell is taken
        {"\x7f\x80\xff" "B", "   B"},
        {"\x01\x1f", ""},
        {"`", "`"},
    };
    for (const Case& c : cases) {
        std::fill(test_pixels.begin(), test_pixels.end(), Background);
        draw_text(c.text, 8, 8, 0x2000);
        auto got = snapshot();
        std::fill(test_pixels.begin(), test_pixels.end(), Background);
        draw_text(c.same_as, 8, 8, 0x2000);
        EXPECT_EQ(got, snapshot()) << c.text;
    }
}

// draw_text_into puts glyphs into a caller array whose row length is given in pixels, all in one
// colour with no per-row ramp, and non-ink pixels end as 0; 'a' is compared with the font's own
// glyph for code 97.
TEST_F(BlitTest, TextIntoAnArray)
{
    constexpr int Width = 40;
    std::vector<uint16_t> image(Width * 12, 0);
    draw_text_into("Za", 3, 2, 0x1234, image.data(), Width);
    for (int i = 0; i < 2; i++) {
        int code = "Za"[i];
        for (int r = 0; r < 8; r++)
            for (int j = 0; j < 8; j++)
                EXPECT_EQ(image[(2 + r) * Width + 3 + 8 * i + j], ink(code, r, j) ? 0x1234 : 0) << i << "," << r << "," << j;
    }
    // The count of 0x1234 pixels equals the inked pixels of both glyphs, so nothing outside the
    // two cells was written in that colour.
    EXPECT_EQ(std::count(image.begin(), image.end(), 0x1234),
              [] { int n = 0; for (int r = 0; r < 8; r++) for (int j = 0; j < 8; j++) n += ink('Z', r, j) + ink('a', r, j); return n; }());
    EXPECT_EQ(changed(), 0) << "the BackBuffer is not touched";
}

TEST_F(BlitTest, FillBlock)
{
    // fill_block covers exactly 8 × 8 pixels from its position: here x -3 to 4 and y 5 to 12,
    // reaching into the left guard area, while the one-pixel ring around the block stays
    // untouched.
    fill_block(-3, 5, 0x0BAD);
    for (int y = 4; y <= 13; y++)
        for (int x = -4; x <= 5; x++) {
            bool inside = x >= -3 && x <= 4 && y >= 5 && y <= 12;
            EXPECT_EQ(at(x, y), inside ? 0x0BAD : Background) << x << "," << y;
        }
}

TEST(Mixing, HalfMaskExamples)
{
    EXPECT_EQ(mix(0xFFFF, 0x0000), 0x7BEF);
    EXPECT_EQ(mix(0xFFFF, 0xFFFF), 0xF7DE);
}

// Tile 47 is cell column 7 of cell row 1, with 40 cells across a 320-pixel sheet row, so its
// pixels start at sheet row 8, column 56. Tiles are drawn 30 rows below their y: drawing at (4, 0)
// covers x 4 to 11 and y 30 to 37.
TEST_F(BlitTest, TilesKeyBlendAndPlace)
{
    // Tile 47 (cell column 7, cell row 1) on page 2: the key on the
    // diagonal, white elsewhere; tile 0 holds black.
    for (int p = 0; p < 4; p++)
        std::fill(TileSheets[p], TileSheets[p] + SheetPixels, 0x0000);
    for (int r = 0; r < 8; r++)
        for (int j = 0; j < 8; j++)
            TileSheets[2][(8 + r) * 320 + 56 + j] = r == j ? Key : 0xFFFF;
    // Row masks are rebuilt from the sheets just written, before any packed draw.
    build_tile_row_masks();
    tile_page = 2;

    // Both the plain and the packed form skip key pixels, so the diagonal keeps Background and
    // every other pixel becomes white.
    for (int form = 0; form < 2; form++) {
        std::fill(test_pixels.begin(), test_pixels.end(), Background);
        (form ? draw_tile_packed : draw_tile_plain)(47, 4, 0);
        for (int r = 0; r < 8; r++)
            for (int j = 0; j < 8; j++)
                EXPECT_EQ(at(4 + j, 30 + r), r == j ? Background : 0xFFFF) << "form " << form;
    }

    std::fill(test_pixels.begin(), test_pixels.end(), Background);
    at(5, 31) = Key;
    // The keyed blend leaves a pixel alone where the tile holds the key and mixes every other tile
    // pixel with whatever lies under it.
    draw_tile_blend_keyed(47, 4, 0);
    for (int r = 0; r < 8; r++)
        for (int j = 0; j < 8; j++) {
            uint16_t under = (j == 1 && r == 1) ? Key : Background;
            // (5,31) is the tile's own key pixel at row 1, column 1: left alone.
            uint16_t expected = r == j ? under : mix(0xFFFF, under);
            EXPECT_EQ(at(4 + j, 30 + r), expected) << r << "," << j;
        }
    std::fill(test_pixels.begin(), test_pixels.end(), Background);
    at(6, 31) = Key;  // tile pixel white there: mixed with the key-coloured background
    draw_tile_blend_keyed(47, 4, 0);
    EXPECT_EQ(at(6, 31), mix(0xFFFF, Key));

    // The unkeyed blend mixes every tile pixel into a white buffer, the tile's key pixels
    // included.
    std::fill(test_pixels.begin(), test_pixels.end(), 0xFFFF);
    draw_tile_blend(47, 0, 0);
    EXPECT_EQ(at(0, 30), mix(Key, 0xFFFF));  // the key pixel is mixed too: no key here
    EXPECT_EQ(at(1, 30), 0xF7DE);            // white with white
}

// With page 0 all white, tile 0 draws nothing in the plain, packed and keyed-blend forms, while
// draw_tile_blend mixes the sheet's top-left cell: white with black gives 0x7BEF over x 10 to 17
// and y 40 to 47, and column 18 stays 0.
TEST_F(BlitTest, TileZero)
{
    std::fill(TileSheets[0], TileSheets[0] + SheetPixels, 0xFFFF);
    build_tile_row_masks();
    for (auto draw : {draw_tile_plain, draw_tile_packed, draw_tile_blend_keyed}) {
        draw(0, 10, 10);
        EXPECT_EQ(changed(), 0);
    }
    std::fill(test_pixels.begin(), test_pixels.end(), 0);
    draw_tile_blend(0, 10, 10);  // tile 0 is not special here: the top-left cell
    EXPECT_EQ(at(10, 40), 0x7BEF);
    EXPECT_EQ(at(17, 47), 0x7BEF);
    EXPECT_EQ(at(18, 47), 0);
}

// The cases place the limits at x -80 to 320 and y -40 to 240: a 16 × 8 sprite placed at a limit
// changes all 128 pixels, and one pixel further out nothing is drawn; every case runs with
// simd_available both 0 and 1.
TEST_F(BlitTest, SpriteCulling)
{
    std::vector<uint16_t> sprite(16 * 8, 0x0F0F);
    struct Case {
        int x, y;
        bool drawn;
    };
    const Case cases[] = {
        {-81, 0, false}, {-80, -40, true}, {0, 241, false}, {0, 240, true},
        {321, 0, false}, {320, 0, true},   {0, -41, false}, {100, 100, true},
    };
    for (int m = 0; m < 2; m++) {
        simd_available = m;
        for (const Case& c : cases) {
            std::fill(test_pixels.begin(), test_pixels.end(), Background);
            draw_sprite(sprite.data(), c.x, c.y, 16, 8);
            EXPECT_EQ(changed(), c.drawn ? 16 * 8 : 0) << c.x << "," << c.y;
            if (c.drawn) {
                EXPECT_EQ(at(c.x, c.y), 0x0F0F);
                EXPECT_EQ(at(c.x + 15, c.y + 7), 0x0F0F);
            }
        }
    }
}

// Zero sprite pixels leave the buffer as it was; the 8 values are read as two rows of 4.
TEST_F(BlitTest, SpriteZeroIsTransparent)
{
    std::vector<uint16_t> sprite{1, 0, 2, 0, 0, 3, 0, 4};  // 4 wide, 2 high
    draw_sprite(sprite.data(), 10, 10, 4, 2);
    EXPECT_EQ(at(10, 10), 1);
    EXPECT_EQ(at(11, 10), Background);
    EXPECT_EQ(at(12, 10), 2);
    EXPECT_EQ(at(10, 11), Background);
    EXPECT_EQ(at(11, 11), 3);
    EXPECT_EQ(at(13, 11), 4);
}

// Layer strips take 320 pixels from each 640-pixel source row and draw them from row ly onward,
// with zero source pixels left transparent; column -1, column 320 and the row after the last stay
// Background.
TEST_F(BlitTest, LayerStripAndScreens)
{
    std::vector<uint16_t> layer(640 * 3);
    for (int i = 0; i < 640 * 3; i++)
        layer[i] = static_cast<uint16_t>(i % 7 == 0 ? 0 : i);
    for (int form = 0; form < 2; form++) {
        std::fill(test_pixels.begin(), test_pixels.end(), Background);
        (form ? draw_layer_strip_packed : draw_layer_strip_plain)(layer.data() + 100, 3, 50);
        for (int k = 0; k < 3; k++)
            for (int x = 0; x < 320; x++) {
                uint16_t s = layer[k * 640 + 100 + x];
                ASSERT_EQ(at(x, 50 + k), s ? s : Background) << form << " " << k << "," << x;
            }
        EXPECT_EQ(at(-1, 50), Background);
        EXPECT_EQ(at(320, 50), Background);
        EXPECT_EQ(at(0, 53), Background);
    }

    // Screen-copy source with a pitch of 960 pixels, starting 333 pixels in; exactly 320 × 240
    // pixels are copied as they are.
    std::vector<uint16_t> picture(960 * 240);
    for (size_t i = 0; i < picture.size(); i++)
        picture[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
    for (int form = 0; form < 2; form++) {
        std::fill(test_pixels.begin(), test_pixels.end(), Background);
        (form ? copy_screen_packed : copy_screen_plain)(picture.data() + 333, 960);
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                ASSERT_EQ(at(x, y), picture[y * 960 + 333 + x]) << form;
    }
    std::fill(test_pixels.begin(), test_pixels.end(), 0xFFFF);
    std::vector<uint16_t> black(320 * 240, 0), white(320 * 240, 0xFFFF);
    // blend_screen mixes a 320 × 240 picture into the buffer: black over white gives 0x7BEF up to
    // (319, 239), column 320 stays white, and white over white gives 0xF7DE.
    blend_screen(black.data(), 320);
    EXPECT_EQ(at(0, 0), 0x7BEF);
    EXPECT_EQ(at(319, 239), 0x7BEF);
    EXPECT_EQ(at(320, 239), 0xFFFF);
    std::fill(test_pixels.begin(), test_pixels.end(), 0xFFFF);
    blend_screen(white.data(), 320);
    EXPECT_EQ(at(100, 100), 0xF7DE);
}

// The packed tile copy stores wholly drawn rows and skips all-key rows;
// whatever a cell holds, it must leave what the plain form leaves, also
// when the page changes and the masks are made again, or the key changes.
TEST_F(BlitTest, PackedTilesMatchPlainForEveryKindOfCell)
{
    // Cells covering fully drawn rows, all-key rows and partly keyed rows in several mixes, plus
    // all-black to show that zero is an ordinary colour for tiles.
    struct Cell {
        const char* name;
        uint16_t (*pixel)(int r, int c);
    };
    const Cell cells[] = {
        {"all drawn", [](int r, int c) { return static_cast<uint16_t>(0x1000 + r * 8 + c); }},
        {"all key", [](int, int) { return Key; }},
        {"drawn, key, mixed rows", [](int r, int c) { return r % 3 == 0 ? uint16_t{0x2222} : r % 3 == 1 ? Key : (c == r ? Key : uint16_t{0x3333}); }},
        {"one key pixel", [](int r, int c) { return r == 7 && c == 7 ? Key : uint16_t{0x4444}; }},
        {"one drawn pixel", [](int r, int c) { return r == 0 && c == 0 ? uint16_t{0x5555} : Key; }},
        {"black is drawn", [](int, int) { return uint16_t{0}; }},
    };
    std::mt19937 rng(9);
    for (const Cell& cell : cells)
        for (int round = 0; round < 2; round++) {
            // Round 0 draws over a page made for another cell, round 1 after
            // the key itself has changed: the masks must never go stale.
            for (int p = 0; p < 4; p++)
                std::fill(TileSheets[p], TileSheets[p] + SheetPixels, uint16_t{0x0F0F});
            // Masks made from pages holding 0x0F0F everywhere; round 0 rebuilds them after the
            // cell is written, and round 1 keeps these outdated ones.
            build_tile_row_masks();
            for (int r = 0; r < 8; r++)
                for (int c = 0; c < 8; c++)
                    TileSheets[3][(8 * 2 + r) * 320 + 8 * 5 + c] = cell.pixel(r, c);
            if (round == 0)
                build_tile_row_masks();
            else
                colour_key = colour_key_quad = 0;  // stale masks: the plain blend must be used
            tile_page = 7;  // pages repeat every four
            // Random buffer contents, so any pixel that either form writes or skips differently
            // shows up.
            for (auto& v : test_pixels)
                v = static_cast<uint16_t>(rng());
            auto before = snapshot();
            // Drawn at (3, -2), which covers rows 28 to 35.
            draw_tile_plain(85, 3, -2);
            auto plain = snapshot();
            restore(before);
            draw_tile_packed(85, 3, -2);
            EXPECT_EQ(plain, snapshot()) << cell.name << " round " << round;
            // Put the fixture's key back for the next round or cell.
            colour_key = Key;
            colour_key_quad = Key * 0x0001000100010001ull;
        }
}

// Random scenes drawn once with each form must leave the same bytes.
TEST_F(BlitTest, PackedFormsMatchPlainForms)
{
    // Fixed seed, so a failing round can be reproduced from its number.
    std::mt19937 rng(2024);
    // Pixels are zero a quarter of the time, the key a quarter, and random otherwise, so
    // transparent, keyed and drawn pixels all occur in the sheets and the sources.
    auto pixel = [&] {
        switch (rng() % 4) {
        case 0: return uint16_t{0};
        case 1: return Key;
        default: return static_cast<uint16_t>(rng());
        }
    };
    for (int p = 0; p < 4; p++)
        for (int i = 0; i < SheetPixels; i++)
            TileSheets[p][i] = pixel();
    build_tile_row_masks();
    std::vector<uint16_t> source(960 * 240);
    for (auto& v : source)
        v = pixel();

    // Each round refills the buffer randomly and draws one item with each form from the same
    // snapshot; kind cycles through tile, sprite, layer strip and screen copy.
    for (int round = 0; round < 300; round++) {
        for (auto& v : test_pixels)
            v = static_cast<uint16_t>(rng());
        auto before = snapshot();
        int kind = round % 4;
        // Every random value is taken before run, so both forms get the same parameters; positions
        // reach well past each edge, and sprite widths are multiples of 4 from 4 to 160.
        int tile = rng() % 256, x = static_cast<int>(rng() % 480) - 160, y = static_cast<int>(rng() % 320) - 150;
        int width = 4 * (1 + rng() % 40), height = 1 + rng() % 120;
        int sx = static_cast<int>(rng() % 160) - 80, sy = static_cast<int>(rng() % 240) - 40;
        int offset = rng() % 320, rows = 1 + rng() % 60, ly = rng() % 180;
        tile_page = rng() % 4;
        auto run = [&](bool packed) {
            switch (kind) {
            case 0: (packed ? draw_tile_packed : draw_tile_plain)(tile, x, y); break;
            case 1: (packed ? draw_sprite_packed : draw_sprite_plain)(source.data(), sx, sy, width, height); break;
            case 2: (packed ? draw_layer_strip_packed : draw_layer_strip_plain)(source.data() + offset, rows, ly); break;
            default: (packed ? copy_screen_packed : copy_screen_plain)(source.data() + offset, 960); break;
            }
        };
        run(false);
        auto plain = snapshot();
        restore(before);
        run(true);
        ASSERT_EQ(plain, snapshot()) << "round " << round << " kind " << kind;
    }
}

// Each mixed pixel is floor(s/2) + floor(d/2) per channel, whatever the
// neighbours hold; the key only ever tested on the tile's pixel.
TEST_F(BlitTest, BlendsFollowTheFormulaOnRandomPixels)
{
    // Page 1 holds the key in about one pixel in five and the buffer in about one in seven, so the
    // key turns up both in tiles and under them.
    std::mt19937 rng(77);
    for (int i = 0; i < SheetPixels; i++)
        TileSheets[1][i] = rng() % 5 == 0 ? Key : static_cast<uint16_t>(rng());
    tile_page = 1;
    std::vector<uint16_t> picture(320 * 240);
    for (auto& v : picture)
        v = static_cast<uint16_t>(rng());
    for (int round = 0; round < 40; round++) {
        for (auto& v : test_pixels)
            v = rng() % 7 == 0 ? Key : static_cast<uint16_t>(rng());
        auto before = snapshot();
        int tile = rng() % 256, x = static_cast<int>(rng() % 400) - 100, y = static_cast<int>(rng() % 200) - 60;
        int kind = round % 3;
        if (kind == 0)
            draw_tile_blend(tile, x, y);
        else if (kind == 1)
            draw_tile_blend_keyed(tile, x, y);
        else
            blend_screen(picture.data(), 320);
        // Checks every pixel of the buffer except the 64 columns right of x 479, not only those
        // drawn, so any stray write fails.
        for (int yy = -120; yy < 360; yy++)
            for (int xx = -160; xx < 480; xx++) {
                uint16_t under = before[(yy + 120) * TestPitchPixels + xx + 160];
                uint16_t expected = under;
                if (kind == 2 && xx >= 0 && xx < 320 && yy >= 0 && yy < 240) {
                    expected = mix(picture[yy * 320 + xx], under);
                } else if (kind < 2 && xx >= x && xx < x + 8 && yy >= y + 30 && yy < y + 38) {
                    // The tile's own pixel: tile_cell gives the cell's top-left on the current
                    // page, with rows 320 pixels apart.
                    uint16_t s = tile_cell(tile)[(yy - y - 30) * 320 + xx - x];
                    // The keyed blend skips the pixel when the tile is 0 or its pixel is the key;
                    // a key value in the buffer makes no difference.
                    bool skipped = kind == 1 && (tile == 0 || s == Key);
                    expected = skipped ? under : mix(s, under);
                }
                ASSERT_EQ(at(xx, yy), expected) << "round " << round << " at " << xx << "," << yy;
            }
    }
}
