// lcg_noise.h: the sound tools' noise: a small linear congruential
// generator, so every build makes the same samples everywhere.
#pragma once

#include <cstdint>

struct LcgNoise {
    uint32_t state;
    // The next value in -1..1.
    double next()
    {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) & 0xFFFF) / 32767.5 - 1.0;
    }
};
