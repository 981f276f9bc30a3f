// display_check.h: whether the window SDL is about to open can be seen.
#pragma once

// With no desktop to reach (over SSH, say) SDL falls back to a window nobody
// sees, and the game would play on to nobody. True, after saying so on
// standard error, when that happened without SDL_VIDEODRIVER asking for it.
// Call with the video subsystem up.
bool invisible_display();
