/*
 * Defines the single game state that the stage code shares, the stored length of each built-in
 * stage by number, and which stage numbers switch the world theme when reached.
 */
#include "stage/game_progress.h"

GameProgress game;

const int32_t StageLengths[20] = {
    0,    9181, 10129, 9181, 9181, 9231, 9181, 9181, 9206, 9181,
    9206, 9156, 9206,  9181, 9181, 9181, 9181, 9281, 9231, 9181,
};

int world_change_for_stage(int stage_number)
{
    // Only the listed stage numbers change the world, and 10 switches back to the Title theme;
    // every other number, stage 1 included, returns -1 and keeps the current world.
    switch (stage_number) {
    case 4: return static_cast<int>(WorldTheme::Cave);
    case 5: return static_cast<int>(WorldTheme::Snow);
    case 7: return static_cast<int>(WorldTheme::IceCave);
    case 10: return static_cast<int>(WorldTheme::Title);
    case 14: return static_cast<int>(WorldTheme::Cave);
    case 16: return static_cast<int>(WorldTheme::Lava);
    default: return -1;
    }
}
