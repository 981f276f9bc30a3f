// Placeholder until the world sets land.
#include "resources/world_graphics.h"

#include "resources/tga.h"
#include "stage/tile_class.h"

const int CloudLayerHeights[2] = {23, 42};
uint16_t HallOfFamePicture[FixedPicturePixels];
uint16_t GameOverPicture[FixedPicturePixels];
uint16_t LevelCompletedPicture[FixedPicturePixels];
uint16_t SpriteSheet[SheetPixels];
uint16_t CloudLayers[2][42 * CloudLayerWidth];
uint16_t TileSheets[TileSheetPages][SheetPixels];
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
int background_frame = 0;

void load_world_graphics()
{
    background_frame = 0;
    build_tile_class();
}

void load_fixed_images()
{
    load_tga_image("HallOfFame.tga", FixedPicturePixels, HallOfFamePicture);
    load_tga_image("GameOver.tga", FixedPicturePixels, GameOverPicture);
    load_tga_image("LevelCompleted.tga", FixedPicturePixels, LevelCompletedPicture);
    load_tga_image("Sprites1.tga", SheetPixels, SpriteSheet);
    load_tga_image("Wolken1.tga", CloudLayerHeights[0] * CloudLayerWidth, CloudLayers[0]);
    load_tga_image("Wolken2.tga", CloudLayerHeights[1] * CloudLayerWidth, CloudLayers[1]);
}

void draw_text_on_display(const char*, int, int, uint16_t) {}
