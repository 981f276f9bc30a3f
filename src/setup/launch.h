// launch.h: starting the game from the setup program.
#pragma once

// Starts the program at path directly (no shell), with no arguments, and
// does not wait for it. False when it could not be started.
bool start_program(const char* path);
