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

// Two short lines the next title visit shows for a few seconds (a wish
// that could not be met, such as a replay with nothing recorded).
void post_title_notice(const char* first, const char* second);

// Picture rows of the hall of fame's heading, shown unblended on the
// title's overlay.
constexpr int TitleHeadingTop = 38;
constexpr int TitleHeadingBottom = 46;

// Frames a posted notice stays up.
constexpr int TitleNoticeFrames = 340;
