// fatal.h: the one way out when the game cannot go on, and what the low
// layers need to shut the game down without calling up into it.
#pragma once

// What start-up hands down so that a fatal error or a close request in the
// middle of a frame can let go of everything. Until start-up fills them in
// (tools, tests) there is nothing to let go of.
struct ShutdownCalls {
    void (*release_display)();  // the SID player, then the display
    void (*close_devices)();    // the sound kit and the keyboard
    void (*save_player_data)(); // what the player earned and is not saved yet
};

extern ShutdownCalls shutdown_calls;

// Message box with the game's caption, then the process ends with status 0.
[[noreturn]] void fatal_error(const char* text);
