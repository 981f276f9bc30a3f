// files.h: the game's file names on a Linux file system.
//
// The game names its files the old way ("Data\\Jump.raw", "record.dmo"
// against "RECORD.DMO"). resolve_path turns backslashes into slashes and
// finds each path component in whatever letter case it exists in.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

std::string resolve_path(const char* name);
FILE* open_game_file(const char* name, const char* mode);

// Writes the whole file under a temporary name beside it and renames it into
// place, so a failed write never destroys the file that was there.
// On failure returns false and, when error is given, says why.
bool replace_file(const char* name, const void* data, size_t size, std::string* error = nullptr);
