// launch.h: starting the game from the setup program.
#pragma once

#include <string>

constexpr const char* GameProgram = "./ZerlaRealms083";

// The game beside the settings: "./ZerlaRealms083" in a game folder, the
// installed game next to the setup program (at setup_program) otherwise.
std::string game_program(const std::string& setup_program);

// Starts the program at path directly (no shell), with no arguments, and
// does not wait for it. False when it could not be started.
bool start_program(const char* path);
