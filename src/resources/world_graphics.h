// world_graphics.h: the pictures of the current world, the fixed pictures
// and the caches cut from them.
#pragma once

#include <cstdint>

#include "resources/world_theme.h"

constexpr int FixedPicturePixels = 320 * 240;
constexpr int SheetPixels = 320 * 200;
constexpr int CloudLayerWidth = 640;
extern const int CloudLayerHeights[2];  // 23 and 42

// Loaded once at start-up.
extern uint16_t HallOfFamePicture[FixedPicturePixels];
extern uint16_t GameOverPicture[FixedPicturePixels];
extern uint16_t LevelCompletedPicture[FixedPicturePixels];
extern uint16_t SpriteSheet[SheetPixels];
extern uint16_t CloudLayers[2][42 * CloudLayerWidth];

// The current world's set.
constexpr int TileSheetPages = 4;
constexpr int BackgroundWidth = 960;
constexpr int BackgroundHeight = 240;
constexpr int BackgroundFrameCount = 20;
extern uint16_t TileSheets[TileSheetPages][SheetPixels];
// The first pixel of a cell's 8x8 block: 40 cells to a 320-pixel row.
inline const uint16_t* sheet_cell(const uint16_t* sheet, int cell) { return sheet + (cell / 40) * 8 * 320 + (cell % 40) * 8; }
extern uint16_t BackgroundFrames[BackgroundFrameCount][BackgroundWidth * BackgroundHeight];
extern uint16_t ObjectSheet[SheetPixels];

// Caches cut from the sheets at every load, each frame a contiguous block.
// HeroFrames: normal set in slots 0..9 and 25, powered set ten slots on.
extern uint16_t HeroFrames[36][24 * 24];
extern uint16_t CreatureFrames[8][40][24 * 18];
extern uint16_t DiamondFrames[10][16 * 16];
extern uint16_t BonusBlockFrames[19][24 * 16];
extern uint16_t BrickFrames[6][24 * 16];
extern uint16_t CrumbleFrames[6][16 * 8];
extern uint16_t ParticleTile[8 * 8];

// Per 8x8 cell of each tile page, which rows are wholly drawn (no key
// pixel) and which wholly see-through (all key): the packed tile copy
// stores or skips those rows instead of blending them. Made with the key
// in tile_row_masks_key; whoever changes a page outside the loader calls
// build_tile_row_masks() again.
constexpr int TileCells = 1000;
struct TileRowMask {
    uint8_t opaque;
    uint8_t clear;
};
extern TileRowMask TileRowMasks[TileSheetPages][TileCells];
extern uint16_t tile_row_masks_key;
void build_tile_row_masks();

// Heights of a bobbing creature's hop: trunc(|sin(i * 0.0392699095)| * 56).
extern int32_t bob_table[320];

extern int background_frame;

// Loads the set of world, showing the LOADING text meanwhile.
void load_world_graphics(WorldTheme world);
// Start-up: the six fixed pictures.
void load_fixed_images();

// The LOADING text, straight onto the visible picture: the first 41
// characters, codes 0x21..0x60 only (no case folding), row r in colour + 2r.
void draw_text_on_display(const char* text, int x, int y, uint16_t colour);
void draw_glyph_on_display(char character, int x, int y, uint16_t colour);
