// bench_support.h: what several benchmark files share.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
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

// Processor time of this thread: the machine is shared, wall time is not
// a fair measure of either side of a ratio.
inline double thread_cpu_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Runs body once per iteration and returns the best batch of 16, per run:
// a neighbour's burst on the shared machine counts against neither side of
// a ratio.
template <typename Body>
double best_batch_seconds(benchmark::State& state, Body body)
{
    constexpr int Batch = 16;
    double best = 1e9, t0 = thread_cpu_seconds();
    int in_batch = 0;
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
        if (++in_batch == Batch) {
            double t1 = thread_cpu_seconds();
            best = std::min(best, (t1 - t0) / Batch);
            t0 = t1;
            in_batch = 0;
        }
    }
    if (best == 1e9)
        best = (thread_cpu_seconds() - t0) / std::max(in_batch, 1);
    return best;
}

// The same outside a benchmark's loop: the best batch of 16 of rounds.
template <typename Body>
double best_batch_seconds(int rounds, Body body)
{
    double best = 1e9;
    for (int round = 0; round < rounds; round++) {
        double t0 = thread_cpu_seconds();
        for (int k = 0; k < 16; k++) {
            body();
            benchmark::ClobberMemory();
        }
        best = std::min(best, (thread_cpu_seconds() - t0) / 16);
    }
    return best;
}
