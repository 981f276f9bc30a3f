// title.h: the title screen and its menu keys.
#pragma once

#include <cstdint>

enum class TitleChoice : int32_t {
    StartGame = 0,
    PlayDemo = 2,
    PlayUserDemo = 3,
    ContinueGame = 4,  // a new game from the remembered world's first stage
    Quit = 255,
};

TitleChoice run_title_screen(const uint8_t* map, int length);
