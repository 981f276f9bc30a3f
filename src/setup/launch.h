// launch.h: starting the game from the setup program.
#pragma once

#include <string>

constexpr const char* GameProgram = "./ZerlaRealms083";

// The game the setup program belongs to: the one beside it (an install or
// a game folder, at setup_program), "./ZerlaRealms083" when the setup
// program works in the folder it was started in.
std::string game_program(const std::string& setup_program);

// Starts the program at path directly (no shell), with no arguments, and
// does not wait for it. False when it could not be started; error then
// says why.
bool start_program(const char* path, std::string* error = nullptr);
