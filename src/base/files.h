// files.h: the game's file names on a Linux file system, and where its
// files live.
//
// The game names its files the old way ("Data\\Jump.raw", "record.dmo"
// against "RECORD.DMO"). resolve_path turns backslashes into slashes and
// finds each path component in whatever letter case it exists in.
//
// Where the program lies decides. Beside its own data.lzs (a build's game
// folder, an unpacked archive) the game keeps every file there, whatever
// the working directory holds. Installed, it reads
// data.lzs and Data/ from the install's data directory and keeps the
// player's files (settings, high scores, recordings, screenshots) in
// $XDG_DATA_HOME/zerla-realms, never under the install prefix.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

std::string resolve_path(const char* name);

struct GameFolders {
    bool installed = false;
    std::string data_dir;  // data.lzs and Data/; empty: the working directory
    std::string user_dir;  // the player's files; empty: the working directory
};

extern GameFolders game_folders;

// Chooses the folders once at start-up. Without data.lzs in the working
// directory the game is an installed one: the data directory sits at a
// fixed place relative to the program (program_path; empty: this process's
// own program). False when no data.lzs was found; looked_in then names the
// places tried.
bool locate_game_folders(std::string* looked_in, const std::string& program_path = "");

// The running program's own path, empty when the system does not say.
std::string program_path();
// Where an install keeps its data, seen from its program's path.
std::string install_data_dir(const std::string& program);
// $XDG_DATA_HOME/zerla-realms when that is an absolute path, else
// $HOME/.local/share/zerla-realms (the account's home when HOME is unset).
std::string player_data_dir();

// A file the game names: data.lzs and everything under Data\ belong to the
// data directory, every other relative name to the player's folder.
// Absolute paths stay as they are.
std::string game_file_path(const char* name);
// game_file_path made absolute, for messages that tell where a file is.
std::string game_file_full_path(const char* name);
// The absolute folder a file the game names is kept in.
std::string game_file_folder(const char* name);
// Tells the player at once that a file could not be saved (what: "THE
// SCREENSHOT", ...), on screen and on standard error, with the folder and
// the reason.
void report_failed_save(const char* what, const char* name, const std::string& reason);
// Opens a file the game names; a writing mode first creates the player's
// folder (mode 0700) when it does not exist yet.
FILE* open_game_file(const char* name, const char* mode);
// A path the player typed (the command line): taken from the working
// directory, in any letter case.
FILE* open_given_file(const char* path, const char* mode);

// Writes the whole file under a temporary name beside it and renames it into
// place, so a failed write never destroys the file that was there.
// On failure returns false and, when error is given, says why.
bool replace_file(const char* name, const void* data, size_t size, std::string* error = nullptr);
// replace_file for a file the game names, in the player's folder.
bool replace_game_file(const char* name, const void* data, size_t size, std::string* error = nullptr);
