// world_graphics.cpp: the pictures of the current world, the fixed pictures,
// and the sprite caches cut from the sheets after every load.
#include "resources/world_graphics.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "resources/font.h"
#include "resources/tga.h"
#include "base/display.h"
#include "resources/tile_class.h"

// The 42-row layer sizes both slots of CloudLayers; the 23-row layer fills only the first 23 * 640
// words of its slot.
const int CloudLayerHeights[2] = {23, 42};
uint16_t HallOfFamePicture[FixedPicturePixels];
uint16_t GameOverPicture[FixedPicturePixels];
uint16_t LevelCompletedPicture[FixedPicturePixels];
uint16_t SpriteSheet[SheetPixels];
uint16_t CloudLayers[2][42 * CloudLayerWidth];
uint16_t TileSheets[TileSheetPages][SheetPixels];
TileRowMask TileRowMasks[TileSheetPages][TileCells];
// Zero until build_tile_row_masks first runs; after that it is the colour_key the current masks
// were counted against.
uint16_t tile_row_masks_key = 0;
uint16_t BackgroundFrames[BackgroundFrameCount][BackgroundWidth * BackgroundHeight];
uint16_t ObjectSheet[SheetPixels];
uint16_t HeroFrames[36][24 * 24];
uint16_t CreatureFrames[8][40][24 * 18];
uint16_t DiamondFrames[10][16 * 16];
uint16_t BonusBlockFrames[19][24 * 16];
uint16_t BrickFrames[6][24 * 16];
uint16_t CrumbleFrames[6][16 * 8];
uint16_t ParticleTile[8 * 8];
int32_t bob_table[320];
// Reset to 0 by every load_world_graphics.
int background_frame = 0;

namespace {

constexpr int SheetWidth = 320;
// Only the top 80 rows of each 200-row page are loaded; the loader does not write the rest of the
// page.
constexpr int TilePagePixels = 320 * 80;     // rows 0..79 of a page
constexpr int ObjectSheetPixels = 320 * 200;
constexpr int MountainRows = 185;            // the animated worlds' still part
// Animated worlds keep one still picture in rows 0..184 of every frame and load rows 185..229 per
// frame: 185 * 960 + 45 * 960 = 230 * 960 = FullBackgroundPixels.
constexpr int StripPixels = 960 * 45;        // rows 185..229 of one frame
constexpr int FullBackgroundPixels = 960 * 230;
constexpr int LoadingX = 120;
constexpr int LoadingY = 50;
constexpr int FrontWidth = 320;  // the visible picture
constexpr int FrontHeight = 240;

struct WorldSet {
    const char* tile_pattern;        // "%d" = page 1..4; nullptr: nothing loaded
    const char* background;
    const char* strip_pattern;       // "%d" = frame 0..19; nullptr: one still picture
    const char* object_sheet;
};

// Indexed by WorldTheme's value. Keep has no set, so loading it leaves the previous world's
// pictures in place while the caches are still rebuilt.
const WorldSet WorldSets[8] = {
    {"Pexel%d.tga", "MountainsWater1.tga", "Water1_%d.tga", "objects.tga"},  // Water
    {"Snow%d.tga", "MountainsSnow.tga", nullptr, "SnowObj.tga"},             // Snow
    {"CavePex%d.tga", "Cave2.tga", nullptr, "CaveObj.tga"},                  // Cave
    {"TitlePex%d.tga", "MountainsWater2.tga", "Water2_%d.tga", "TitleObj.tga"},  // Title
    {nullptr, nullptr, nullptr, nullptr},                                    // Keep
    {"Snow%d.tga", "Cave3.tga", nullptr, "SnowObj.tga"},                     // IceCave
    {"Snow%d.tga", "Cave2.tga", nullptr, "SnowObj.tga"},                     // SnowCave
    {"LavaPex%d.tga", "MountainsLava.tga", "Lava%02d.tga", "LavaObj.tga"},   // Lava
};

// Draws at the fixed spot (120, 50); the trailing spaces in the callers' texts blank out dots left
// by a longer earlier text.
void loading(const char* text) { draw_text_on_display(text, LoadingX, LoadingY, text_colour); }

void load_tile_pages(const WorldSet& set)
{
    char name[64];
    for (int page = 0; page < TileSheetPages; page++) {
        // Pages count from 1 in the names: "Pexel%d.tga" gives Pexel1.tga..Pexel4.tga for pages
        // 0..3.
        snprintf(name, sizeof name, set.tile_pattern, page + 1);
        load_tga_image(name, TilePagePixels, TileSheets[page]);
    }
}

void load_mountains(const WorldSet& set)
{
    // The same still picture is unpacked once into each of the 20 frames, because load_tga_image
    // writes only one destination.
    for (int k = 0; k < BackgroundFrameCount; k++)
        load_tga_image(set.background, MountainRows * BackgroundWidth, BackgroundFrames[k]);
}

void load_strips(const WorldSet& set)
{
    char name[64];
    for (int k = 0; k < BackgroundFrameCount; k++) {
        // Frames count from 0, giving Water1_0.tga..Water1_19.tga, or Lava00.tga..Lava19.tga with
        // %02d; each lands below the still part at row 185.
        snprintf(name, sizeof name, set.strip_pattern, k);
        load_tga_image(name, StripPixels, BackgroundFrames[k] + MountainRows * BackgroundWidth);
    }
}

void load_set(WorldTheme world)
{
    // The & 7 keeps any value inside the eight-entry table.
    const WorldSet& set = WorldSets[static_cast<int>(world) & 7];
    if (!set.tile_pattern)
        return;
    // Still worlds load the whole 960x230 picture into frame 0 only; frames 1..19 are not written.
    if (!set.strip_pattern) {
        load_tile_pages(set);
        load_tga_image(set.background, FullBackgroundPixels, BackgroundFrames[0]);
    } else if (world == WorldTheme::Water) {
        load_tile_pages(set);
        loading("LOADING.  ");
        load_mountains(set);
        loading("LOADING.. ");
        load_strips(set);
        loading("LOADING...");
    } else {
        loading("LOADING.  ");
        load_tile_pages(set);
        loading("LOADING.. ");
        load_mountains(set);
        loading("LOADING...");
        load_strips(set);
    }
    // Every loaded set ends with its object sheet, which build_sprite_caches cuts from afterwards.
    load_tga_image(set.object_sheet, ObjectSheetPixels, ObjectSheet);
}

// Copies a width x height block at (x, y) of a 320-wide sheet into a
// contiguous frame.
void cut(const uint16_t* sheet, int x, int y, int width, int height, uint16_t* frame)
{
    // Nothing is clipped: the caller keeps x + width and y + height inside the sheet.
    for (int r = 0; r < height; r++) {
        const uint16_t* src = sheet + (y + r) * SheetWidth + x;
        uint16_t* dst = frame + r * width;
        for (int c = 0; c < width; c++)
            dst[c] = src[c];
    }
}

// Flips each row left to right. Source and frame must not overlap, or the second half of a row
// would read pixels that were already flipped.
void mirror_frame(const uint16_t* source, int width, int height, uint16_t* frame)
{
    for (int r = 0; r < height; r++)
        for (int c = 0; c < width; c++)
            frame[r * width + c] = source[r * width + width - 1 - c];
}

// Cuts five 24x24 frames along row top, puts their mirrors five slots on, and cuts one more frame
// at x = 118 into first_slot + 25. For first_slot 10 that fills slots 10..14, 15..19 and 35.
void cut_heroine(int first_slot, int top)
{
    for (int f = 0; f < 5; f++)
        cut(SpriteSheet, 24 * f, top, 24, 24, HeroFrames[first_slot + f]);
    for (int f = 0; f < 5; f++)
        mirror_frame(HeroFrames[first_slot + f], 24, 24, HeroFrames[first_slot + 5 + f]);
    cut(SpriteSheet, 118, top, 24, 24, HeroFrames[first_slot + 25]);
}

void build_sprite_caches()
{
    // Frames no rule fills are blank (transparent).
    memset(HeroFrames, 0, sizeof HeroFrames);
    // Only the arrays with slots that no cut fills are cleared: HeroFrames 20..24 and 26..34,
    // BonusBlockFrames 8 and 9, BrickFrames 5, and most creature slots.
    memset(CreatureFrames, 0, sizeof CreatureFrames);
    memset(BonusBlockFrames, 0, sizeof BonusBlockFrames);
    memset(BrickFrames, 0, sizeof BrickFrames);

    // Each cut comes before the mirror_frame that copies it, since the mirrors read the cut frames
    // rather than the sheet.
    cut_heroine(0, 0);
    cut_heroine(10, 158);
    for (int f = 0; f < 10; f++)
        cut(ObjectSheet, 16 * f, 0, 16, 16, DiamondFrames[f]);
    for (int f = 0; f < 8; f++)
        cut(ObjectSheet, 24 * f, 16, 24, 16, BonusBlockFrames[f]);
    for (int f = 10; f < 19; f++)
        cut(ObjectSheet, 24 * (f - 10), 32, 24, 16, BonusBlockFrames[f]);
    for (int f = 0; f < 5; f++)
        cut(ObjectSheet, 24 * f, 48, 24, 16, BrickFrames[f]);
    for (int f = 0; f < 6; f++)
        cut(ObjectSheet, 16 * f, 64, 16, 8, CrumbleFrames[f]);
    cut(SpriteSheet, 0, 24, 8, 8, ParticleTile);
    // Seven creature types stack in 18-row bands from y = 32: type t starts at 32 + 18t, so type 6
    // covers rows 140..157, and the powered heroine at row 158 starts right below.
    for (int t = 0; t < 7; t++)
        for (int f = 0; f < 5; f++)
            cut(SpriteSheet, 24 * f, 32 + 18 * t, 24, 18, CreatureFrames[t][f]);
    for (int t = 0; t < 7; t++)
        for (int f = 0; f < 5; f++)
            mirror_frame(CreatureFrames[t][f], 24, 18, CreatureFrames[t][20 + f]);
    // Type 7 takes four frames beside type 0's band, at x = 120..215, and its mirrors go to slots
    // 20..23.
    for (int f = 0; f < 4; f++)
        cut(SpriteSheet, 120 + 24 * f, 32, 24, 18, CreatureFrames[7][f]);
    for (int f = 0; f < 4; f++)
        mirror_frame(CreatureFrames[7][f], 24, 18, CreatureFrames[7][20 + f]);
}

void build_bob_table()
{
    // Worked values: i = 40 gives |sin(1.5708)| ≈ 1, so 56; i = 20 gives 0.7071 * 56 ≈ 39.6,
    // truncated to 39; i = 80 gives about 0.
    for (int i = 0; i < 320; i++)
        bob_table[i] = static_cast<int32_t>(std::fabs(std::sin(i * 0.0392699095)) * 56);
}

}  // namespace

// Looks at 1000 cells per page, 25 rows of 40. In each of a cell's 8 rows it counts the pixels
// equal to colour_key: 0 sets that row's opaque bit, 8 sets its clear bit, and any count in
// between sets neither. Bit r stands for row r of the cell.
void build_tile_row_masks()
{
    for (int page = 0; page < TileSheetPages; page++)
        for (int cell = 0; cell < TileCells; cell++) {
            const uint16_t* p = sheet_cell(TileSheets[page], cell);
            TileRowMask mask = {0, 0};
            // p steps one 320-pixel sheet row per cell row.
            for (int r = 0; r < 8; r++, p += 320) {
                int keyed = 0;
                for (int c = 0; c < 8; c++)
                    keyed += p[c] == colour_key;
                if (keyed == 0)
                    mask.opaque |= static_cast<uint8_t>(1 << r);
                else if (keyed == 8)
                    mask.clear |= static_cast<uint8_t>(1 << r);
            }
            TileRowMasks[page][cell] = mask;
        }
    // Recorded only after every page is done, so the key always matches the whole table.
    tile_row_masks_key = colour_key;
}

void load_world_graphics(WorldTheme world)
{
    // The undotted LOADING text goes straight onto the visible picture before anything is
    // unpacked.
    loading("LOADING   ");
    load_set(world);
    background_frame = 0;
    build_sprite_caches();
    // The masks follow the loads because they compare against colour_key, which the first
    // non-black loaded pixel sets; tile_class and bob_table use nothing that was loaded.
    build_tile_row_masks();
    build_tile_class();
    build_bob_table();
}

void load_fixed_images()
{
    // The load order counts for colour_key: if no earlier load has set it, the first non-black
    // pixel among these pictures does.
    load_tga_image("HallOfFame.tga", FixedPicturePixels, HallOfFamePicture);
    load_tga_image("GameOver.tga", FixedPicturePixels, GameOverPicture);
    load_tga_image("LevelCompleted.tga", FixedPicturePixels, LevelCompletedPicture);
    load_tga_image("Sprites1.tga", SheetPixels, SpriteSheet);
    load_tga_image("Wolken1.tga", CloudLayerHeights[0] * CloudLayerWidth, CloudLayers[0]);
    load_tga_image("Wolken2.tga", CloudLayerHeights[1] * CloudLayerWidth, CloudLayers[1]);
}

void draw_glyph_on_display(char character, int x, int y, uint16_t colour)
{
    // Read as signed, so bytes 0x80 and up are negative and get skipped along with control codes,
    // space and anything above 0x60.
    signed char c = static_cast<signed char>(character);
    if (c < 0x21 || c > 0x60)
        return;
    int pitch = 0;
    // The surface is locked and unlocked once per glyph.
    uint16_t* front = lock_front_surface(&pitch);
    for (int r = 0; r < 8; r++) {
        if (y + r < 0 || y + r >= FrontHeight)
            continue;  // the visible picture has no border to spill into
        // pitch is in bytes, so the row address is computed on byte pointers.
        uint16_t* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(front) +
                                                    static_cast<ptrdiff_t>(y + r) * pitch);
        const uint8_t* glyph = font_glyph_row(c, r);
        for (int k = 0; k < 8; k++)
            if (glyph[k] && x + k >= 0 && x + k < FrontWidth)
                row[x + k] = static_cast<uint16_t>(colour + 2 * r);
    }
    unlock_front_surface();
}

void draw_text_on_display(const char* text, int x, int y, uint16_t colour)
{
    // Characters are 8 pixels apart, so 41 of them span 328 pixels, more than the 320-pixel
    // picture; draw_glyph_on_display clips the overflow.
    for (int i = 0; i < 41 && text[i]; i++)
        draw_glyph_on_display(text[i], x + 8 * i, y, colour);
}
