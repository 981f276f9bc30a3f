// fuzz_support.h: what several fuzz programs share: a private scratch
// directory for inputs that must be files, and a quiet standard output.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A directory of this process's own, made on first use and removed at exit
// (kept only by a crash, when its contents are wanted anyway).
inline const std::string& fuzz_scratch_dir()
{
    // Never destroyed, so the exit handler can still read it.
    static const std::string* dir = [] {
        // In memory where there is a tmpfs: the settings writer syncs every
        // file it replaces, which costs a disk flush per run elsewhere.
        char shm_pattern[] = "/dev/shm/zerla-fuzz-XXXXXX";
        char pattern[] = "/tmp/zerla-fuzz-XXXXXX";
        char* made = mkdtemp(shm_pattern);
        if (!made)
            made = mkdtemp(pattern);
        if (!made)
            abort();
        std::string* d = new std::string(made);
        atexit([] {
            std::string cmd = "rm -rf '" + fuzz_scratch_dir() + "'";
            if (system(cmd.c_str())) {
            }
        });
        return d;
    }();
    return *dir;
}

// Writes the bytes to a file in the scratch directory; returns its path.
inline std::string fuzz_write_file(const char* name, const uint8_t* data, size_t size)
{
    std::string path = fuzz_scratch_dir() + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (size && fwrite(data, 1, size, f) != size)
        abort();
    fclose(f);
    return path;
}

// The interpreter prints a warning line per odd read; thousands of runs a
// second would drown the fuzzer's own report.
inline void fuzz_quiet_stdout()
{
    if (!freopen("/dev/null", "w", stdout))
        abort();
}
