#include "setup/launch.h"

#include <spawn.h>
#include <sys/types.h>

#include <cstring>
#include <filesystem>

#include "base/files.h"

extern char** environ;

std::string game_program(const std::string& setup_program)
{
    if ((!game_folders.installed && game_folders.data_dir.empty()) || setup_program.empty())
        return GameProgram;
    return (std::filesystem::path(setup_program).parent_path() / "ZerlaRealms083").string();
}

bool start_program(const char* path, std::string* error)
{
    // argv[0] only: the game reads its command line as an optional stage
    // file, and the setup program hands it none.
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t pid;
    // Not waited for: the setup program ends right after, and the game is
    // handed to init, which reaps it.
    int result = posix_spawn(&pid, path, nullptr, nullptr, argv, environ);
    if (result != 0 && error)
        *error = std::string(path) + ": " + strerror(result);
    return result == 0;
}
