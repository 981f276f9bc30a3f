// world_graphics.h: the pictures of the current world, the fixed pictures
// and the caches cut from them.
#pragma once

#include <cstdint>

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

extern int background_frame;

// Loads the set of game.world, showing the LOADING text meanwhile.
void load_world_graphics();
// Start-up: the six fixed pictures.
void load_fixed_images();

void draw_text_on_display(const char* text, int x, int y, uint16_t colour);
