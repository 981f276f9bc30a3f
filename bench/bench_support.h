// bench_support.h: what several benchmark files share.
#pragma once

#include <unistd.h>

#include <string>

// The game's own data.lzs when it has been built (build/game/, beside this
// program's build/bench/), else "".
inline std::string built_archive()
{
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return "";
    exe[n] = 0;
    std::string path(exe);
    for (int up = 0; up < 2; up++)
        path = path.substr(0, path.find_last_of('/'));
    path += "/game/data.lzs";
    return access(path.c_str(), R_OK) == 0 ? path : "";
}
