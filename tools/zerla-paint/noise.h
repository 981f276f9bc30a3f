// noise.h: deterministic hash noise for the procedural pictures (no
// library generators, so every build paints the same pixels).
#pragma once

#include <cmath>
#include <cstdint>

inline uint32_t hash3(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// 0..1 from a lattice point.
inline double hash01(int x, int y, int seed) { return (hash3(x, y, seed) & 0xFFFFFF) / double(0xFFFFFF); }

inline int wrap(int v, int period) { return period > 0 ? ((v % period) + period) % period : v; }

// Smooth value noise on a lattice of cell size `cell`; the lattice repeats
// every `period_x` cells horizontally (0 = no repeat) so strips can wrap.
inline double value_noise(double x, double y, double cell, int seed, int period_x = 0, int period_y = 0)
{
    double fx = x / cell, fy = y / cell;
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int i, int j) { return hash01(wrap(i, period_x), wrap(j, period_y), seed); };
    double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// A few octaves of value noise, 0..1. The periods are in pixels and must
// be multiples of the coarsest cell.
inline double fbm(double x, double y, double cell, int octaves, int seed, int period_px_x = 0, int period_px_y = 0)
{
    double sum = 0, amp = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        int px = period_px_x ? int(period_px_x / cell) : 0;
        int py = period_px_y ? int(period_px_y / cell) : 0;
        sum += value_noise(x, y, cell, seed + o * 101, px, py) * amp;
        total += amp;
        amp *= 0.5;
        cell *= 0.5;
        if (cell < 1) break;
    }
    return sum / total;
}
