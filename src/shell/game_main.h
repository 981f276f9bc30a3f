// game_main.h: the program: start-up in its fixed order, the outer loop,
// and the one shut-down every way out goes through.
#pragma once

// Returns the exit code: -1 when data.lzs or the stage file named on the
// command line cannot be read, 1 when no window can be made, 0 after a
// quit or a fatal error.
int game_main(const char* command_line);
