// The game's pictures as the game finds them: every name in data.lzs, the
// sizes it converts, the transparent key, the cut rules of the sprite and
// object sheets, the tile legend, and a deterministic rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "resources/archive.h"
#include "resources/tga.h"
#include "resources/world_graphics.h"
#include "base/display.h"
#include "stage/game_progress.h"
#include "resources/tile_class.h"
#include "test_support.h"

namespace {

constexpr uint16_t Key = 0x7C1F;  // magenta, as a 5-5-5 file word

struct Picture {
    std::string name;
    int width, height;
};

std::vector<Picture> all_pictures()
{
    std::vector<Picture> list = {
        {"HallOfFame.tga", 320, 240},  {"GameOver.tga", 320, 240},     {"LevelCompleted.tga", 320, 240},
        {"Sprites1.tga", 320, 200},    {"Wolken1.tga", 640, 23},       {"Wolken2.tga", 640, 42},
        {"objects.tga", 320, 200},     {"SnowObj.tga", 320, 200},      {"CaveObj.tga", 320, 200},
        {"TitleObj.tga", 320, 200},    {"LavaObj.tga", 320, 200},      {"MountainsWater1.tga", 960, 185},
        {"MountainsWater2.tga", 960, 185}, {"MountainsLava.tga", 960, 185}, {"MountainsSnow.tga", 960, 240},
        {"Cave2.tga", 960, 240},       {"Cave3.tga", 960, 240},
    };
    char buf[32];
    for (const char* prefix : {"Pexel", "Snow", "CavePex", "TitlePex", "LavaPex"})
        for (int p = 1; p <= 4; p++) list.push_back({prefix + std::to_string(p) + ".tga", 320, 80});
    for (int k = 0; k < 20; k++) {
        list.push_back({"Water1_" + std::to_string(k) + ".tga", 960, 55});
        list.push_back({"Water2_" + std::to_string(k) + ".tga", 960, 55});
        snprintf(buf, sizeof buf, "Lava%02d.tga", k);
        list.push_back({buf, 960, 55});
    }
    return list;
}

std::vector<uint8_t> entry(const std::string& name)
{
    std::vector<uint8_t> data;
    if (!find_entry(name.c_str())) return data;
    data.resize(unpacked_size());
    read_current(data.data());
    return data;
}

// The game's picture buffers, filled from the real archive on a 5-5-5
// display, where pixels are the file words unchanged.
class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessConfig c;
        c.pixels_555 = true;
        headless_configure(c);
        colour_key = 0;
        colour_key_quad = 0;
        ASSERT_TRUE(open_archive(ZERLA_GAME_DIR "/data.lzs"));
    }
    void TearDown() override
    {
        close_archive();
        headless_configure(HeadlessConfig{});
    }
    // The start-up order: the title world first, then the fixed pictures.
    static void start_up()
    {
        game.world = WorldTheme::Title;
        load_world_graphics(game.world);
        load_fixed_images();
        load_world_graphics(game.world);
    }
};

bool blank(const uint16_t* pixels, int count)
{
    return std::all_of(pixels, pixels + count, [](uint16_t p) { return p == 0; });
}

bool blank_rect(const uint16_t* sheet, int x, int y, int w, int h)
{
    for (int j = 0; j < h; j++)
        if (!blank(sheet + (y + j) * 320 + x, w)) return false;
    return true;
}

// Tile cell of a 320-wide page.
std::vector<uint16_t> cell(const uint16_t* page, int code)
{
    std::vector<uint16_t> c;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) c.push_back(page[((code / 40) * 8 + y) * 320 + (code % 40) * 8 + x]);
    return c;
}

struct LegendLine {
    std::string world;
    int code;
    std::string cls;
    char symbol;
};

std::vector<LegendLine> read_legend()
{
    std::ifstream in(ZERLA_SOURCE_DIR "/content/tiles/legend.txt");
    std::vector<LegendLine> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        LegendLine l;
        std::string symbol;
        words >> l.world >> l.code >> l.cls >> symbol;
        l.symbol = symbol.size() == 1 ? symbol[0] : 0;
        lines.push_back(l);
    }
    return lines;
}

const std::map<std::string, WorldTheme>& legend_worlds()
{
    static const std::map<std::string, WorldTheme> worlds = {
        {"Water", WorldTheme::Water},     {"Snow", WorldTheme::Snow},         {"Cave", WorldTheme::Cave},
        {"Title", WorldTheme::Title},     {"IceCave", WorldTheme::IceCave},   {"SnowCave", WorldTheme::SnowCave},
        {"Lava", WorldTheme::Lava}};
    return worlds;
}

}  // namespace

TEST_F(PicturesTest, EveryNameIsInTheArchiveWithItsPixels)
{
    auto list = all_pictures();
    ASSERT_EQ(list.size(), 97u);
    for (const Picture& p : list) {
        SCOPED_TRACE(p.name);
        std::vector<uint8_t> data = entry(p.name);
        size_t pixels = size_t(p.width) * p.height;
        ASSERT_GE(data.size(), 18 + 2 * pixels);
        EXPECT_EQ(data[0], 0);   // no image ID
        EXPECT_EQ(data[1], 0);   // no colour map
        EXPECT_EQ(data[2], 2);   // uncompressed true colour
        EXPECT_EQ(data[12] | data[13] << 8, p.width);
        EXPECT_EQ(data[14] | data[15] << 8, p.height);
        EXPECT_EQ(data[16], 16);
        EXPECT_EQ(data[17] & 0x20, 0x20);  // top row first
        size_t attribute = 0;
        for (size_t i = 0; i < pixels; i++) attribute += data[18 + 2 * i + 1] >> 7;
        EXPECT_EQ(attribute, 0u);
        // The archive holds what the build painted.
        std::string built = read_bytes(std::string(ZERLA_PICTURES_DIR) + "/" + p.name);
        EXPECT_TRUE(built == std::string(data.begin(), data.end()));
    }
}

TEST_F(PicturesTest, KeyIsTheFirstColourOfTitlePex1OnBothLayouts)
{
    struct Case {
        bool pixels_555;
        uint16_t key;
    };
    for (Case c : {Case{true, Key}, Case{false, 0xF81F}}) {
        HeadlessConfig config;
        config.pixels_555 = c.pixels_555;
        headless_configure(config);
        colour_key = 0;
        start_up();
        EXPECT_EQ(colour_key, c.key);
    }
}

TEST_F(PicturesTest, TileSheetsShareTheKey)
{
    for (WorldTheme w : {WorldTheme::Water, WorldTheme::Snow, WorldTheme::Cave, WorldTheme::Title,
                         WorldTheme::Lava}) {
        game.world = w;
        load_world_graphics(game.world);
        for (int p = 0; p < 4; p++) {
            SCOPED_TRACE(int(w) * 10 + p);
            // Tile 0 is all key; code 6 is blended without a key, so it
            // must not contain any; the sheet's unreachable rows are empty.
            auto zero = cell(TileSheets[p], 0);
            EXPECT_TRUE(std::all_of(zero.begin(), zero.end(), [](uint16_t v) { return v == Key; }));
            auto six = cell(TileSheets[p], 6);
            EXPECT_TRUE(std::none_of(six.begin(), six.end(), [](uint16_t v) { return v == Key; }));
            for (int code = 280; code < 400; code++) {
                auto c = cell(TileSheets[p], code);
                EXPECT_TRUE(std::all_of(c.begin(), c.end(), [](uint16_t v) { return v == Key; })) << code;
            }
        }
    }
}

TEST_F(PicturesTest, SpriteCutsAreDrawnWhereTheGameDrawsThem)
{
    start_up();
    auto drawn = [](const uint16_t* f, int n) { return !blank(f, n); };
    for (int set : {0, 10}) {
        for (int f = 0; f < 10; f++) EXPECT_TRUE(drawn(HeroFrames[set + f], 576)) << set + f;
        EXPECT_TRUE(drawn(HeroFrames[set + 25], 576)) << set + 25;
        // Walking frames differ from standing, and the dying picture from all.
        EXPECT_NE(0, memcmp(HeroFrames[set + 0], HeroFrames[set + 1], 576 * 2));
        EXPECT_NE(0, memcmp(HeroFrames[set + 1], HeroFrames[set + 3], 576 * 2));
        EXPECT_NE(0, memcmp(HeroFrames[set + 4], HeroFrames[set + 25], 576 * 2));
    }
    // Powered up she looks different, but she is the same girl: hair and
    // face (the top twelve rows of the walking frames) stay as they are.
    EXPECT_NE(0, memcmp(HeroFrames[0], HeroFrames[10], 576 * 2));
    for (int f = 0; f < 4; f++) EXPECT_EQ(0, memcmp(HeroFrames[f], HeroFrames[10 + f], 24 * 12 * 2)) << f;
    // The jump frame and the dying frame share columns 118..119: both
    // leave them empty so neither shows a sliver of the other.
    EXPECT_TRUE(blank_rect(SpriteSheet, 118, 0, 2, 24));
    EXPECT_TRUE(blank_rect(SpriteSheet, 118, 158, 2, 24));
    EXPECT_TRUE(drawn(ParticleTile, 64));
    for (int t = 0; t < 7; t++) {
        SCOPED_TRACE(t);
        for (int f : {0, 1, 2, 3, 4, 20, 21, 22, 23, 24}) EXPECT_TRUE(drawn(CreatureFrames[t][f], 432)) << f;
        EXPECT_NE(0, memcmp(CreatureFrames[t][0], CreatureFrames[t][1], 432 * 2));
        // Squashed: the upper half of the frame is empty.
        EXPECT_TRUE(blank(CreatureFrames[t][4], 24 * 9));
        for (int f = 0; f < 4; f++) EXPECT_FALSE(blank(CreatureFrames[t][f], 24 * 9)) << f;
    }
    for (int f : {0, 1, 2, 3, 20, 21, 22, 23}) EXPECT_TRUE(drawn(CreatureFrames[7][f], 432)) << f;
    EXPECT_TRUE(blank(CreatureFrames[7][4], 432));  // a taken power-up vanishes
}

TEST_F(PicturesTest, ObjectCutsOfEveryWorld)
{
    for (WorldTheme w : {WorldTheme::Water, WorldTheme::Snow, WorldTheme::Cave, WorldTheme::Title,
                         WorldTheme::Lava}) {
        SCOPED_TRACE(int(w));
        game.world = w;
        load_world_graphics(game.world);
        for (int f = 0; f < 10; f++) EXPECT_FALSE(blank(DiamondFrames[f], 256)) << f;
        for (int f = 0; f < 19; f++)
            EXPECT_EQ(blank(BonusBlockFrames[f], 384), f == 8 || f == 9) << f;
        // Waiting frames shimmer; a hit block ends as the used block.
        EXPECT_NE(0, memcmp(BonusBlockFrames[0], BonusBlockFrames[4], 384 * 2));
        EXPECT_NE(0, memcmp(BonusBlockFrames[0], BonusBlockFrames[18], 384 * 2));
        for (int f = 0; f < 6; f++) EXPECT_EQ(blank(BrickFrames[f], 384), f == 5) << f;
        // A gone crumbling floor is still drawn (state 5), so it must be empty.
        for (int f = 0; f < 6; f++) EXPECT_EQ(blank(CrumbleFrames[f], 128), f == 5) << f;
    }
}

TEST_F(PicturesTest, CloudStripsWrapAtHalfWidth)
{
    start_up();
    for (int layer = 0; layer < 2; layer++) {
        const uint16_t* strip = CloudLayers[layer];
        int rows = CloudLayerHeights[layer], clear = 0, drawn = 0;
        for (int y = 0; y < rows; y++)
            for (int x = 0; x < 320; x++) {
                EXPECT_EQ(strip[y * 640 + x], strip[y * 640 + x + 320]) << layer << " " << x << "," << y;
                (strip[y * 640 + x] ? drawn : clear)++;
            }
        EXPECT_GT(drawn, 320 * rows / 10) << layer;
        EXPECT_GT(clear, 320 * rows / 3) << layer;
    }
}

TEST_F(PicturesTest, OverlaysKeepTheTextAreasQuiet)
{
    start_up();
    // Quiet: dark pixels, so the text drawn over the blended picture reads.
    auto quiet = [](const uint16_t* pic, int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) {
                uint16_t v = pic[y * 320 + x];
                if ((v >> 10 & 31) > 4 || (v >> 5 & 31) > 4 || (v & 31) > 6) return false;
            }
        return true;
    };
    auto bright = [](const uint16_t* pic, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = 0; x < 320; x++) n += (pic[y * 320 + x] >> 10 & 31) > 24;
        return n;
    };
    EXPECT_TRUE(quiet(HallOfFamePicture, 12, 48, 307, 226));  // table and prompts
    // On the title screen the instruction line and the scroller run under
    // the picture: the heading and the sparkles keep clear of their rows,
    // which hold only the plain backdrop (each row one colour, give or take
    // a step of dither).
    auto plain = [](const uint16_t* pic, int y0, int y1) {
        for (int y = y0; y <= y1; y++)
            for (int shift : {0, 5, 10}) {
                int lo = 31, hi = 0;
                for (int x = 0; x < 320; x++) {
                    int v = pic[y * 320 + x] >> shift & 31;
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                if (hi - lo > 1) return false;
            }
        return true;
    };
    EXPECT_TRUE(plain(HallOfFamePicture, 12, 19));
    EXPECT_TRUE(plain(HallOfFamePicture, 30, 37));
    EXPECT_GT(bright(HallOfFamePicture, 38, 47), 500);  // "HALL OF FAME"
    EXPECT_TRUE(quiet(LevelCompletedPicture, 16, 68, 303, 150));  // tally and next stage
    EXPECT_GT(bright(LevelCompletedPicture, 0, 64), 500);
    EXPECT_GT(bright(GameOverPicture, 60, 180), 2000);
}

// Relative luminance (sRGB) of a 5-5-5 pixel, and the contrast ratio of
// two luminances.
double luminance(uint16_t v)
{
    auto lin = [](int c5) {
        double c = c5 / 31.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(v >> 10 & 31) + 0.7152 * lin(v >> 5 & 31) + 0.0722 * lin(v & 31);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The yellow text at the top of the picture (the status line in a stage;
// the instruction line and the scroller on the title screen) reads over
// every pixel that can pass behind it: any column of the background, any
// offset of the cloud layers the world draws.
TEST_F(PicturesTest, TopTextReadsOverEverySkyAndCloud)
{
    start_up();
    make_named_colours();
    const double text = luminance(text_colour);
    struct Band {
        int top, bottom;  // picture rows
    };
    const Band status[] = {{10, 25}};
    const Band title[] = {{12, 19}, {30, 37}};
    struct Case {
        WorldTheme world;
        bool clouds;
        std::vector<Band> bands;
    };
    const Case cases[] = {
        {WorldTheme::Water, true, {std::begin(status), std::end(status)}},
        {WorldTheme::Snow, true, {std::begin(status), std::end(status)}},
        {WorldTheme::Cave, false, {std::begin(status), std::end(status)}},
        {WorldTheme::Title, false, {std::begin(status), std::end(status)}},
        {WorldTheme::IceCave, false, {std::begin(status), std::end(status)}},
        {WorldTheme::Lava, false, {std::begin(status), std::end(status)}},
        {WorldTheme::Title, true, {std::begin(title), std::end(title)}},  // the title screen
    };
    const int cloud_top[2] = {0, 24};
    for (const Case& c : cases) {
        game.world = c.world;
        load_world_graphics(game.world);
        double worst = 100;
        for (const Band& b : c.bands)
            for (int y = b.top; y <= b.bottom; y++) {
                for (int x = 0; x < BackgroundWidth; x++)
                    worst = std::min(worst, contrast(text, luminance(BackgroundFrames[0][y * BackgroundWidth + x])));
                for (int layer = 0; layer < 2 && c.clouds; layer++) {
                    int row = y - cloud_top[layer];
                    if (row < 0 || row >= CloudLayerHeights[layer]) continue;
                    for (int x = 0; x < CloudLayerWidth; x++)
                        if (uint16_t v = CloudLayers[layer][row * CloudLayerWidth + x])
                            worst = std::min(worst, contrast(text, luminance(v)));
                }
            }
        EXPECT_GE(worst, 3.0) << "world " << int(c.world) << (c.clouds ? " with clouds" : "");
    }
}

// Mean colour (8-bit channels) of the drawn pixels of a tile cell, and the
// distance between two colours.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb rgb_of(uint16_t v) { return {(v >> 10 & 31) * 255 / 31.0, (v >> 5 & 31) * 255 / 31.0, (v & 31) * 255 / 31.0}; }

Rgb mean_colour(const std::vector<uint16_t>& pixels)
{
    Rgb m;
    int n = 0;
    for (uint16_t v : pixels) {
        if (v == Key) continue;
        Rgb c = rgb_of(v);
        m.r += c.r, m.g += c.g, m.b += c.b, n++;
    }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

double distance(Rgb a, Rgb b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }

double mean_luminance(const std::vector<uint16_t>& pixels)
{
    double sum = 0;
    int n = 0;
    for (uint16_t v : pixels)
        if (v != Key) sum += luminance(v), n++;
    return n ? sum / n : 0;
}

// A deadly tile never passes for ground. Water and lava (drawn half
// see-through over the background where stages put them, rows 190..229,
// or opaque when deep) differ in colour from every solid tile of their
// world; spikes stand out from that background.
TEST_F(PicturesTest, DeadlyTilesLookUnlikeSolidOnes)
{
    build_tile_class();
    auto legend = read_legend();
    for (const auto& [name, world] : legend_worlds()) {
        game.world = world;
        load_world_graphics(game.world);
        std::vector<uint16_t> band(BackgroundFrames[0] + 190 * BackgroundWidth,
                                   BackgroundFrames[0] + 230 * BackgroundWidth);
        Rgb behind = mean_colour(band);
        std::vector<Rgb> solids;
        for (const LegendLine& l : legend)
            if (l.world == name && tile_class[l.code] == TileClass::Solid)
                solids.push_back(mean_colour(cell(TileSheets[0], l.code)));
        for (int code : {8, 9, 10, 11, 100}) {
            Rgb liquid = mean_colour(cell(TileSheets[0], code));
            if (code != 100) liquid = {(liquid.r + behind.r) / 2, (liquid.g + behind.g) / 2, (liquid.b + behind.b) / 2};
            double nearest = 1e9;
            for (Rgb solid : solids) nearest = std::min(nearest, distance(liquid, solid));
            EXPECT_GE(nearest, 30) << name << " code " << code;
        }
        for (int code : {60, 61})
            EXPECT_GE(contrast(mean_luminance(cell(TileSheets[0], code)), mean_luminance(band)), 2.0)
                << name << " code " << code;
    }
}

// Code 6 is drawn half see-through: a veil of one light tint with faint
// detail lets the background's shapes show; a strong pattern of its own
// (leading, stripes) makes it read as a block.
TEST_F(PicturesTest, SeeThroughTileIsAVeil)
{
    for (WorldTheme w : {WorldTheme::Water, WorldTheme::Snow, WorldTheme::Cave, WorldTheme::Title,
                         WorldTheme::Lava}) {
        game.world = w;
        load_world_graphics(game.world);
        for (int p = 0; p < 4; p++) {
            auto six = cell(TileSheets[p], 6);
            double mean = mean_luminance(six), spread = 0;
            for (uint16_t v : six) spread += (luminance(v) - mean) * (luminance(v) - mean);
            EXPECT_LE(std::sqrt(spread / 64), 0.11) << "world " << int(w) << " page " << p;
        }
    }
}

TEST_F(PicturesTest, LegendMatchesTileClassesAndSheets)
{
    build_tile_class();
    auto legend = read_legend();
    ASSERT_FALSE(legend.empty());
    std::map<std::string, std::set<int>> codes;
    std::map<std::string, std::set<char>> symbols;
    for (const LegendLine& l : legend) {
        SCOPED_TRACE(l.world + " " + std::to_string(l.code));
        ASSERT_TRUE(legend_worlds().count(l.world));
        ASSERT_GT(l.code, 0);
        ASSERT_LT(l.code, 256);
        static const std::map<TileClass, std::string> names = {{TileClass::Solid, "Solid"},
                                                                {TileClass::Empty, "Empty"},
                                                                {TileClass::Deadly, "Deadly"},
                                                                {TileClass::Exit, "Exit"}};
        EXPECT_EQ(l.cls, names.at(tile_class[l.code]));
        EXPECT_GT(l.symbol, ' ');
        EXPECT_TRUE(codes[l.world].insert(l.code).second);
        EXPECT_TRUE(symbols[l.world].insert(l.symbol).second);
    }
    EXPECT_EQ(codes.size(), legend_worlds().size());
    // Every listed code is painted on every page; every other code is empty.
    for (const auto& [name, world] : legend_worlds()) {
        game.world = world;
        load_world_graphics(game.world);
        for (int p = 0; p < 4; p++)
            for (int code = 1; code < 256; code++) {
                auto c = cell(TileSheets[p], code);
                bool painted = std::any_of(c.begin(), c.end(), [](uint16_t v) { return v != Key; });
                EXPECT_EQ(painted, codes[name].count(code) == 1) << name << " page " << p << " code " << code;
            }
    }
    // The marker tiles: tiles 1..3 are the brick's top course, the used
    // block's tiles its picture, so an incomplete marker looks like the object.
    game.world = WorldTheme::Water;
    load_world_graphics(game.world);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 24; x++)
            EXPECT_EQ(TileSheets[0][y * 320 + 8 + x], BrickFrames[0][y * 24 + x]) << x << "," << y;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 24; x++) {
            uint16_t tile = TileSheets[0][(8 + y) * 320 + x], used = BonusBlockFrames[18][y * 24 + x];
            EXPECT_EQ(tile, used ? used : Key) << x << "," << y;
        }
}

TEST(PaintTool, LegendFileIsTheToolsPlan)
{
    FILE* p = popen("\"" ZERLA_PAINT "\" --legend", "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    EXPECT_EQ(out, read_bytes(ZERLA_SOURCE_DIR "/content/tiles/legend.txt"));
}

TEST(PaintTool, RebuildIsByteForByteTheSame)
{
    ScratchDir dir;
    std::string command = "\"" ZERLA_PAINT "\" \"" ZERLA_SOURCE_DIR "/content/graphics/art\" out";
    ASSERT_EQ(system(command.c_str()), 0);
    for (const Picture& p : all_pictures())
        EXPECT_TRUE(read_bytes("out/" + p.name) == read_bytes(std::string(ZERLA_PICTURES_DIR) + "/" + p.name))
            << p.name;
}

TEST(PaintTool, PreviewFolderHasEveryContactSheet)
{
    std::vector<std::string> names = {"sprites.png", "overlays.png", "overlays_raw.png", "clouds.png",
                                      "stages.png", "shots.png", "title.png", "hud_Water.png",
                                      "hud_Snow.png", "hud_Title.png"};
    for (const char* world : {"Water", "Snow", "Cave", "Title", "IceCave", "Lava"}) {
        names.push_back(std::string("world_") + world + ".png");
        names.push_back(std::string("shot_") + world + ".png");
    }
    for (const std::string& name : names) {
        std::string png = read_bytes(std::string(ZERLA_PREVIEW_DIR) + "/" + name);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;
    }
}

TEST(PaintTool, BadArtIsRefusedWithItsPlace)
{
    ScratchDir dir;
    std::filesystem::create_directory("art");
    write_bytes("art/bad.txt", "palette p\nk 12345\nend\n");
    std::string command = "\"" ZERLA_PAINT "\" art out 2> err.txt";
    EXPECT_NE(system(command.c_str()), 0);
    EXPECT_NE(read_bytes("err.txt").find("bad.txt:2: bad colour 12345"), std::string::npos);
}
