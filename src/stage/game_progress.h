// game_progress.h: the game in progress, and the stage table's numbers:
// which stage is which length and which stages enter a new world.
#pragma once

#include <cstdint>

#include "resources/world_theme.h"

struct GameProgress {
    WorldTheme world = WorldTheme::Title;
    int32_t stage_number = 1;
    int32_t lives = 0;
    int32_t score = 0;
    int32_t power_level = 0;
    int32_t stage_time = 69;
    int32_t cheat_mode = 0;
    uint8_t external_stage_loaded = 0;
};

extern GameProgress game;

constexpr int LastStage = 19;
constexpr int EndingStage = 20;
constexpr int ExternalStageLength = 10129;
constexpr int TitleMapLength = 10129;

// Stored lengths of the built-in stages 1..19 (index 0 unused).
extern const int32_t StageLengths[20];

// World a stage number switches to when reached, or -1 to keep the world.
int world_change_for_stage(int stage_number);
