/*
 * Checks load_world_graphics for each WorldTheme: which pictures it reads into TileSheets,
 * BackgroundFrames and ObjectSheet, and which of the 20 background frames it replaces. It also
 * checks the message it leaves on the front surface and, for Keep, the sprite caches it cuts from
 * SpriteSheet and ObjectSheet. The fixture builds one archive of every picture, each with its own
 * first pixel, on a 5-5-5 display so those words arrive unchanged. Further tests cover bob_table,
 * text drawing and a missing picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "platform/headless/headless.h"
#include "resources/font.h"
#include "resources/archive.h"
#include "resources/lzss_pack.h"
#include "resources/tga.h"
#include "resources/world_graphics.h"
#include "base/display.h"
#include "stage/game_progress.h"
#include "resources/tile_class.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture whose first pixel names it; the loader fills the rest with 0.
Bytes marker_tga(uint16_t word)
{
    Bytes b(18, 0);
    b[2] = 2;
    b[16] = 16;
    b.push_back(static_cast<uint8_t>(word));
    b.push_back(static_cast<uint8_t>(word >> 8));
    return b;
}

// Every picture of every world, each with its own first pixel (5-5-5 file
// words convert unchanged on a 5-5-5 display).
std::vector<ArchiveSource> all_world_pictures(const char* leave_out = "")
{
    std::vector<std::string> names = {"objects.tga", "SnowObj.tga", "CaveObj.tga", "TitleObj.tga", "LavaObj.tga",
                                      "MountainsWater1.tga", "MountainsWater2.tga", "MountainsSnow.tga",
                                      "MountainsLava.tga", "Cave2.tga", "Cave3.tga"};
    char buf[32];
    for (const char* pattern : {"Pexel%d.tga", "Snow%d.tga", "CavePex%d.tga", "TitlePex%d.tga", "LavaPex%d.tga"})
        for (int k = 1; k <= 4; k++) {
            snprintf(buf, sizeof buf, pattern, k);
            names.push_back(buf);
        }
    for (const char* pattern : {"Water1_%d.tga", "Water2_%d.tga", "Lava%02d.tga"})
        for (int k = 0; k < 20; k++) {
            snprintf(buf, sizeof buf, pattern, k);
            names.push_back(buf);
        }
    std::vector<ArchiveSource> sources;
    // Markers are handed out in list order from 0x100, so objects.tga gets 0x100; leaving a name
    // out shifts every later marker down by one.
    uint16_t marker = 0x100;
    for (const std::string& n : names)
        if (n != leave_out)
            sources.push_back({n, marker_tga(marker++)});
    return sources;
}

uint16_t marker_of(const char* name)
{
    // Rebuilds the full list and uses the name's index as its marker, so the result matches only
    // an archive built without leave_out. An unknown name fails the test and returns 0.
    auto sources = all_world_pictures();
    for (size_t i = 0; i < sources.size(); i++)
        if (sources[i].name == name)
            return static_cast<uint16_t>(0x100 + i);
    ADD_FAILURE() << name;
    return 0;
}

class WorldGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessConfig c;
        c.pixels_555 = true;
        headless_configure(c);
        // 0x1000 matches the colour front_with passes, for comparisons against the loader's
        // message.
        text_colour = 0x1000;
        Bytes file = build_archive(all_world_pictures(), false);
        write_bytes("data.lzs", std::string(file.begin(), file.end()));
        ASSERT_TRUE(open_archive("data.lzs"));
        clear_front();
    }
    void TearDown() override
    {
        close_archive();
        headless_configure(HeadlessConfig{});
    }
    static void clear_front()
    {
        int pitch;
        uint16_t* front = lock_front_surface(&pitch);
        // The pitch is in bytes, so 240 × pitch clears all 240 rows, including any padding at the
        // ends of rows.
        memset(front, 0, 240 * pitch);
        unlock_front_surface();
    }
    static std::vector<uint16_t> front()
    {
        const uint16_t* p = headless_front_picture();
        return std::vector<uint16_t>(p, p + 320 * 240);
    }
    static std::vector<uint16_t> front_with(const char* text)
    {
        // Draws the reference text at (120, 50) on a cleared surface, copies it, then clears again
        // so the caller starts from an empty surface.
        clear_front();
        draw_text_on_display(text, 120, 50, 0x1000);
        auto f = front();
        clear_front();
        return f;
    }
    ScratchDir dir;
};

}  // namespace

TEST_F(WorldGraphicsTest, WaterFillsEveryFrameAndShowsThreeDots)
{
    game.world = WorldTheme::Water;
    // A nonzero frame number shows that loading resets background_frame to 0.
    background_frame = 9;
    load_world_graphics(game.world);
    for (int p = 0; p < 4; p++)
        EXPECT_EQ(TileSheets[p][0], marker_of(("Pexel" + std::to_string(p + 1) + ".tga").c_str()));
    // Background frames are 960 pixels wide. Each of the 20 gets the mountain picture from row 0
    // and its own Water1 strip from row 185, at offset 185 × 960.
    for (int k = 0; k < 20; k++) {
        EXPECT_EQ(BackgroundFrames[k][0], marker_of("MountainsWater1.tga"));
        EXPECT_EQ(BackgroundFrames[k][185 * 960], marker_of(("Water1_" + std::to_string(k) + ".tga").c_str()));
    }
    EXPECT_EQ(ObjectSheet[0], marker_of("objects.tga"));
    EXPECT_EQ(background_frame, 0);
    auto shown = front();
    EXPECT_EQ(shown, front_with("LOADING..."));
}

TEST_F(WorldGraphicsTest, EachWorldLoadsItsOwnSet)
{
    struct Case {
        WorldTheme world;
        const char* page1;
        const char* background;
        const char* strip0;  // nullptr: one still picture
        const char* objects;
        const char* last_text;
    };
    // Worlds with an animated strip (Title, Lava, and Water above) end with LOADING..., the others
    // with LOADING and three spaces. IceCave and SnowCave reuse the snow tiles and objects over a
    // cave background.
    const Case cases[] = {
        {WorldTheme::Snow, "Snow1.tga", "MountainsSnow.tga", nullptr, "SnowObj.tga", "LOADING   "},
        {WorldTheme::Cave, "CavePex1.tga", "Cave2.tga", nullptr, "CaveObj.tga", "LOADING   "},
        {WorldTheme::Title, "TitlePex1.tga", "MountainsWater2.tga", "Water2_0.tga", "TitleObj.tga", "LOADING..."},
        {WorldTheme::IceCave, "Snow1.tga", "Cave3.tga", nullptr, "SnowObj.tga", "LOADING   "},
        {WorldTheme::SnowCave, "Snow1.tga", "Cave2.tga", nullptr, "SnowObj.tga", "LOADING   "},
        {WorldTheme::Lava, "LavaPex1.tga", "MountainsLava.tga", "Lava00.tga", "LavaObj.tga", "LOADING..."},
    };
    for (const Case& c : cases) {
        // Mark the frames so that untouched ones show.
        for (int k = 0; k < 20; k++)
            BackgroundFrames[k][0] = 0x7777;
        clear_front();
        game.world = c.world;
        load_world_graphics(game.world);
        EXPECT_EQ(TileSheets[0][0], marker_of(c.page1)) << c.page1;
        EXPECT_EQ(BackgroundFrames[0][0], marker_of(c.background)) << c.background;
        EXPECT_EQ(ObjectSheet[0], marker_of(c.objects));
        if (c.strip0) {
            EXPECT_EQ(BackgroundFrames[19][0], marker_of(c.background));
            EXPECT_EQ(BackgroundFrames[0][185 * 960], marker_of(c.strip0));
        } else {
            EXPECT_EQ(BackgroundFrames[1][0], 0x7777) << "frames 1..19 keep the earlier world";
            // Row 229, column 959 is 0, so the zero-filled still picture covered frame 0 down to
            // that point and not just its first pixel.
            EXPECT_EQ(BackgroundFrames[0][229 * 960 + 959], 0) << "the whole still picture";
        }
        auto shown = front();
        EXPECT_EQ(shown, front_with(c.last_text)) << c.page1;
    }
}

TEST_F(WorldGraphicsTest, SnowAfterWaterKeepsTheWaterFrames)
{
    game.world = WorldTheme::Water;
    load_world_graphics(game.world);
    game.world = WorldTheme::Snow;
    load_world_graphics(game.world);
    EXPECT_EQ(BackgroundFrames[0][0], marker_of("MountainsSnow.tga"));
    // Snow's still picture zero-fills row 185 of frame 0. Frames 1 to 19 keep Water's mountains
    // and strips, because the still world does not write them.
    EXPECT_EQ(BackgroundFrames[0][185 * 960], 0);
    for (int k = 1; k < 20; k++) {
        EXPECT_EQ(BackgroundFrames[k][0], marker_of("MountainsWater1.tga"));
        EXPECT_EQ(BackgroundFrames[k][185 * 960], marker_of(("Water1_" + std::to_string(k) + ".tga").c_str()));
    }
}

// Every sheet pixel its own value: then each cached pixel tells where it
// was cut from.
TEST_F(WorldGraphicsTest, KeepLoadsNothingButRebuildsTheCaches)
{
    // Within one sheet each pixel gets a distinct value, 1 + y × 320 + x, with the object sheet
    // offset by 0x8000 in 16 bits. An expected cached pixel can therefore be computed from its
    // source position.
    auto value = [](int sheet, int x, int y) { return static_cast<uint16_t>(1 + sheet * 0x8000 + y * 320 + x); };
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            SpriteSheet[y * 320 + x] = value(0, x, y);
            ObjectSheet[y * 320 + x] = value(1, x, y);
        }
    // These are canaries. The untouched tile and background words prove Keep loads no pictures,
    // the Deadly class shows whether tile_class is rebuilt, and the nonzero hero slot 20 shows
    // whether blank frames are cleared.
    TileSheets[0][0] = 0x4242;
    BackgroundFrames[0][0] = 0x4343;
    tile_class[0] = TileClass::Deadly;
    HeroFrames[20][0] = 0x9999;
    background_frame = 11;
    game.world = WorldTheme::Keep;
    load_world_graphics(game.world);
    EXPECT_EQ(TileSheets[0][0], 0x4242);
    EXPECT_EQ(BackgroundFrames[0][0], 0x4343);
    EXPECT_EQ(background_frame, 0);
    auto shown = front();
    EXPECT_EQ(shown, front_with("LOADING   "));

    // Each frame is a row-major copy of width × height pixels from (x, y) on the sprite sheet (0)
    // or the object sheet (1). A mirrored frame reads its columns right to left, and a blank one
    // is all 0.
    struct Cut {
        const char* what;
        const uint16_t* frame;
        int width, height;
        int sheet, x, y;  // sheet -1: blank frame
        bool mirrored;
    };
    // Worked positions: hero frame 4 sits at x 4 × 24 = 96, and powered frames use row 158.
    // Creature c uses row 32 + 18 × c, so 6/4 is at (96, 140), while creature 7 shares row 32 from
    // x 120. Bonus 18 is at (18 − 10) × 24 = 192 on row 32.
    std::vector<Cut> cuts = {
        {"hero 0", HeroFrames[0], 24, 24, 0, 0, 0, false},
        {"hero 4", HeroFrames[4], 24, 24, 0, 96, 0, false},
        {"hero 7 mirrors 2", HeroFrames[7], 24, 24, 0, 48, 0, true},
        {"hero 25", HeroFrames[25], 24, 24, 0, 118, 0, false},
        {"powered 0", HeroFrames[10], 24, 24, 0, 0, 158, false},
        {"powered 3", HeroFrames[13], 24, 24, 0, 72, 158, false},
        {"powered 9 mirrors 4", HeroFrames[19], 24, 24, 0, 96, 158, true},
        {"powered 25", HeroFrames[35], 24, 24, 0, 118, 158, false},
        {"hero slot 20 blank", HeroFrames[20], 24, 24, -1, 0, 0, false},
        {"creature 0/0", CreatureFrames[0][0], 24, 18, 0, 0, 32, false},
        {"creature 6/4", CreatureFrames[6][4], 24, 18, 0, 96, 140, false},
        {"creature 3/21 mirrors 1", CreatureFrames[3][21], 24, 18, 0, 24, 86, true},
        {"creature 2/5 blank", CreatureFrames[2][5], 24, 18, -1, 0, 0, false},
        {"creature 7/0", CreatureFrames[7][0], 24, 18, 0, 120, 32, false},
        {"creature 7/3", CreatureFrames[7][3], 24, 18, 0, 192, 32, false},
        {"creature 7/23 mirrors 3", CreatureFrames[7][23], 24, 18, 0, 192, 32, true},
        {"creature 7/4 blank", CreatureFrames[7][4], 24, 18, -1, 0, 0, false},
        {"creature 7/24 blank", CreatureFrames[7][24], 24, 18, -1, 0, 0, false},
        {"diamond 9", DiamondFrames[9], 16, 16, 1, 144, 0, false},
        {"bonus 7", BonusBlockFrames[7], 24, 16, 1, 168, 16, false},
        {"bonus 8 blank", BonusBlockFrames[8], 24, 16, -1, 0, 0, false},
        {"bonus 9 blank", BonusBlockFrames[9], 24, 16, -1, 0, 0, false},
        {"bonus 10", BonusBlockFrames[10], 24, 16, 1, 0, 32, false},
        {"bonus 18", BonusBlockFrames[18], 24, 16, 1, 192, 32, false},
        {"brick 4", BrickFrames[4], 24, 16, 1, 96, 48, false},
        {"brick 5 blank", BrickFrames[5], 24, 16, -1, 0, 0, false},
        {"crumble 5", CrumbleFrames[5], 16, 8, 1, 80, 64, false},
        {"particle", ParticleTile, 8, 8, 0, 0, 24, false},
    };
    for (const Cut& c : cuts)
        for (int r = 0; r < c.height; r++)
            for (int k = 0; k < c.width; k++) {
                // A mirrored column k reads source column x + width − 1 − k, so for a 24-wide
                // frame column 0 comes from x + 23.
                uint16_t expected =
                    c.sheet < 0 ? 0 : value(c.sheet, c.x + (c.mirrored ? c.width - 1 - k : k), c.y + r);
                ASSERT_EQ(c.frame[r * c.width + k], expected) << c.what << " row " << r << " col " << k;
            }

    // Running build_tile_class again yields the table the loader left, and the Deadly marker is
    // gone, so loading rebuilt the classes.
    TileClass expected[256];
    memcpy(expected, tile_class, sizeof expected);
    build_tile_class();
    EXPECT_EQ(memcmp(expected, tile_class, sizeof expected), 0);
    EXPECT_NE(tile_class[0], TileClass::Deadly);
}

TEST_F(WorldGraphicsTest, BobTable)
{
    game.world = WorldTheme::Keep;
    load_world_graphics(game.world);
    struct Case {
        int i, value;
    };
    // Spot values after a Keep load, then a check that each of the 320 entries lies between 0 and
    // 55.
    for (Case c : {Case{0, 0}, Case{20, 39}, Case{40, 55}, Case{80, 0}, Case{120, 55}, Case{319, 2}})
        EXPECT_EQ(bob_table[c.i], c.value) << c.i;
    for (int i = 0; i < 320; i++) {
        EXPECT_GE(bob_table[i], 0);
        EXPECT_LE(bob_table[i], 55);
    }
}

TEST_F(WorldGraphicsTest, TextOnTheDisplay)
{
    struct Case {
        std::string text;
        std::string same_as;
        int x;
    };
    // Each string must draw exactly what its partner draws: lower case matches the empty string,
    // so nothing appears. At (300, 236) the glyphs overrun both the right and the bottom edge and
    // are clipped.
    const Case cases[] = {
        {"abc", "", 0},                                   // lower case is not folded here
        {"A\xC1" "B", "A B", 0},                          // bytes from 0x80 count as negative
        {std::string(45, 'X'), std::string(41, 'X'), -40},  // cut after 41 characters
        {"`@!", "`@!", 300},                               // clipped at the picture's edge
    };
    for (const Case& c : cases) {
        clear_front();
        draw_text_on_display(c.text.c_str(), c.x, 236, 0x2000);
        auto got = front();
        clear_front();
        draw_text_on_display(c.same_as.c_str(), c.x, 236, 0x2000);
        EXPECT_EQ(got, front()) << c.text;
    }
    clear_front();
    // Set glyph pixels take the colour plus 2 × row, so with 0xFFFF row 0 is 0xFFFF and row 1
    // wraps to 0x0001; unset pixels stay 0.
    draw_glyph_on_display('H', 10, 20, 0xFFFF);
    const uint16_t* f = headless_front_picture();
    for (int r = 0; r < 8; r++)
        for (int k = 0; k < 8; k++)
            EXPECT_EQ(f[(20 + r) * 320 + 10 + k], font_glyph_row('H', r)[k] ? static_cast<uint16_t>(0xFFFF + 2 * r) : 0);
}

TEST_F(WorldGraphicsTest, MissingPictureIsFatal)
{
    // Leaving out Snow3.tga shifts the later markers, but only the fatal exit naming the missing
    // file is checked.
    Bytes file = build_archive(all_world_pictures("Snow3.tga"), false);
    write_bytes("data.lzs", std::string(file.begin(), file.end()));
    ASSERT_TRUE(open_archive("data.lzs"));
    game.world = WorldTheme::Snow;
    EXPECT_EXIT(load_world_graphics(game.world), ::testing::ExitedWithCode(FatalExitStatus), "Unable to open Snow3.tga!");
}
