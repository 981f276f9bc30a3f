// sky.cpp: skies, mountain ranges, caves, the animated water and lava
// strips and the two cloud layers. All procedural.
#include <algorithm>
#include <cmath>

#include "noise.h"
#include "paint.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

void sky(Canvas& c, const std::vector<Colour>& stops, int rows)
{
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // A little ordered dither keeps the 16-bit gradient from banding.
            double d = ((((x & 1) ^ (y & 1)) * 2 + (y & 1)) - 1.5) / 60.0;
            c.set(x, y, ramp(stops, double(y) / rows + d / rows * 4));
        }
    }
}

struct Peak {
    double x, top, half_width;
};

// A mountain range: peaks with a lit left face and a shaded right face,
// snow above snow_line rows below each summit.
struct Range {
    int seed;
    double base;      // row where the range's feet are
    double min_h, max_h;
    double spacing;
    Colour lit, dark, far_tint;
    double tint;      // how much of far_tint (haze)
    Colour snow, snow_dark;
    double snow_depth;  // 0 = no snow
    bool cracks = false;  // glowing lava runs down the faces
};

void mountains(Canvas& c, const Range& r, int bottom)
{
    std::vector<Peak> peaks;
    for (int i = -1; i * r.spacing < c.width + r.spacing; ++i) {
        double x = i * r.spacing + hash01(i, 1, r.seed) * r.spacing * 0.6;
        double h = r.min_h + (r.max_h - r.min_h) * hash01(i, 2, r.seed);
        peaks.push_back({x, r.base - h, h * (0.9 + 0.6 * hash01(i, 3, r.seed))});
    }
    for (int x = 0; x < c.width; ++x) {
        double best = 1e9;
        const Peak* owner = nullptr;
        for (const Peak& p : peaks) {
            double t = std::abs(x - p.x) / p.half_width;
            double y = p.top + t * (r.base - p.top);
            y += (fbm(x, 0, 16, 4, r.seed + 7) - 0.5) * 10;
            if (y < best) {
                best = y;
                owner = &p;
            }
        }
        for (int y = std::max(0, int(best)); y < bottom; ++y) {
            double depth = y - best;
            double ridge = owner->x + (fbm(x * 0.5, y, 10, 3, r.seed + 11) - 0.5) * 18 + (y - owner->top) * 0.15;
            bool lit = x < ridge;
            Colour col = lit ? r.lit : r.dark;
            double streak = fbm(x, y * 0.35, 6, 3, r.seed + 13);
            col = shade(col, 0.88 + 0.24 * streak);
            double snow_line = r.snow_depth * (0.6 + 0.8 * fbm(x, y, 8, 3, r.seed + 17));
            if (r.snow_depth > 0 && y - owner->top < snow_line)
                col = lit ? r.snow : r.snow_dark;
            // The feet fade into the haze.
            double haze = std::clamp((y - r.base + 40) / 80.0, 0.0, 1.0) * 0.5 + r.tint;
            col = mix(col, r.far_tint, std::min(haze, 0.9));
            if (depth < 1) col = shade(col, lit ? 1.15 : 1.0);
            if (r.cracks && depth > 6) {
                double run = fbm(x * 1.2 + y * 0.3, y * 0.25, 12, 3, r.seed + 19);
                double gate = fbm(x, y, 40, 2, r.seed + 23);
                double width = 0.012 + 0.02 * std::clamp(depth / 90.0, 0.0, 1.0);
                if (gate > 0.55 && std::abs(run - 0.5) < width)
                    col = mix(hex(0xff6a10), hex(0xffd040), std::clamp((width - std::abs(run - 0.5)) / width, 0.0, 1.0));
                else if (gate > 0.55 && std::abs(run - 0.5) < width * 2.2)
                    col = mix(col, hex(0xc03010), 0.45);
            }
            c.set(x, y, col);
        }
    }
}

// Rolling hills with a scatter of round tree tops.
void hills(Canvas& c, int seed, double base, double amp, Colour body, Colour light, Colour trees, int bottom)
{
    for (int x = 0; x < c.width; ++x) {
        double top = base - amp * fbm(x, 0, 60, 3, seed);
        for (int y = std::max(0, int(top)); y < bottom; ++y) {
            double n = fbm(x, y, 5, 2, seed + 3);
            Colour col = mix(body, light, std::clamp(1.0 - (y - top) / 14.0, 0.0, 1.0) * 0.6);
            c.set(x, y, shade(col, 0.9 + 0.2 * n));
        }
    }
    // Trees: small rounded blobs along the hill line.
    for (int i = 0; i < c.width / 7; ++i) {
        double tx = i * 7 + hash01(i, 5, seed) * 6;
        double top = base - amp * fbm(tx, 0, 60, 3, seed);
        double rad = 3 + hash01(i, 6, seed) * 4;
        double cy = top - rad * 0.4 + 2;
        for (int y = int(cy - rad) - 1; y <= int(cy + rad) + 1; ++y)
            for (int x = int(tx - rad) - 1; x <= int(tx + rad) + 1; ++x) {
                double dx = (x - tx) / rad, dy = (y - cy) / (rad * 1.15);
                if (dx * dx + dy * dy > 1 || y >= bottom) continue;
                double l = 1.0 - (dx + dy) * 0.25 + (hash01(x, y, seed + 9) - 0.5) * 0.25;
                c.set(x, y, shade(trees, std::clamp(l, 0.6, 1.4)));
            }
    }
}

// Pine trees (snow world): triangles with snow on their upper edges.
void pines(Canvas& c, int seed, double base, Colour needles, Colour snow, int bottom)
{
    for (int i = 0; i < c.width / 5; ++i) {
        double tx = i * 5 + hash01(i, 1, seed) * 5;
        double h = 12 + hash01(i, 2, seed) * 16;
        double foot = base + hash01(i, 3, seed) * 8;
        for (int y = int(foot - h); y < std::min(bottom, int(foot) + 2); ++y) {
            double t = (y - (foot - h)) / h;
            double w = t * h * 0.32 * (1 + 0.25 * std::sin(t * 14));
            for (int x = int(tx - w); x <= int(tx + w); ++x) {
                bool left = x < tx;
                Colour col = shade(needles, left ? 1.1 : 0.8);
                if (hash01(x, y, seed + 4) < 0.35 - t * 0.2 && left) col = snow;
                c.set(x, y, col);
            }
        }
    }
}

}  // namespace

Canvas paint_mountains_water(bool dusk)
{
    Canvas c(960, 185);
    if (!dusk) {
        // A deep zenith: the yellow status line reads over it.
        sky(c, {hex(0x1a44a0), hex(0x2c68c4), hex(0x6aa8e8), hex(0xd4ecff)}, 185);
        mountains(c, {11, 150, 60, 105, 120, hex(0xb8c8ec), hex(0x8090c8), hex(0xc8dcf8), 0.35, hex(0xffffff),
                      hex(0xc0d0f0), 22},
                  185);
        mountains(c, {23, 168, 30, 70, 90, hex(0x6f8fb8), hex(0x48628e), hex(0xa8c4e8), 0.15, hex(0xeef4ff),
                      hex(0xa8b8dc), 12},
                  185);
        hills(c, 31, 176, 22, hex(0x2f7a3c), hex(0x58a850), hex(0x2a6a38), 185);
    } else {
        sky(c, {hex(0x140c38), hex(0x3c1a5c), hex(0x8a3468), hex(0xe0684c), hex(0xffb45c)}, 185);
        // The low sun behind the far range.
        for (int y = 0; y < 185; ++y)
            for (int x = 0; x < 960; ++x) {
                double dx = x - 230, dy = y - 100;
                double d = std::sqrt(dx * dx + dy * dy);
                if (d < 34) c.set(x, y, mix(hex(0xfff0a0), hex(0xffc860), d / 34));
                else if (d < 140) {
                    // Ordered dither keeps the glow from showing 16-bit rings.
                    double dither = (((x & 1) * 2 + ((x ^ y) & 1)) - 1.5) * 0.012;
                    c.blend(x, y, hex(0xffd080), std::max(0.0, 0.35 * (1 - (d - 34) / 106) + dither));
                }
            }
        mountains(c, {12, 156, 30, 70, 130, hex(0x8a4a78), hex(0x5c2e60), hex(0xd07070), 0.35, hex(0xffc8a0),
                      hex(0xc08090), 10},
                  185);
        mountains(c, {27, 172, 25, 60, 80, hex(0x4a2850), hex(0x30183c), hex(0x804060), 0.1, Clear, Clear, 0},
                  185);
        hills(c, 37, 180, 16, hex(0x1c1430), hex(0x3a2448), hex(0x181028), 185);
    }
    return c;
}

Canvas paint_water_strip(bool dusk, int frame)
{
    Canvas c(960, StripRows);
    double phase = 2 * Pi * frame / 20.0;
    Colour near = dusk ? hex(0x2a1848) : hex(0x1a4c9c);
    Colour far = dusk ? hex(0xc86058) : hex(0x78b8e8);
    Colour glint = dusk ? hex(0xffd890) : hex(0xf4fcff);
    for (int y = 0; y < c.height; ++y) {
        double depth = y / (c.height - 1.0);
        for (int x = 0; x < c.width; ++x) {
            Colour col = mix(far, near, std::pow(depth, 0.7));
            // Swell bands: drift with the frame and loop every 20 frames.
            double wave = std::sin(x * 0.045 + y * 0.9 - phase * 2) + std::sin(x * 0.021 - y * 0.5 + phase * 3);
            col = shade(col, 0.94 + 0.06 * wave);
            double sparkle = std::sin(x * 0.19 + std::sin(y * 1.3 + phase) * 2 - phase * 4) *
                             std::sin(x * 0.051 + phase * 2 + y);
            double sun = dusk ? std::exp(-std::pow((x - 230) / 60.0, 2)) : 0.3;
            if (sparkle > 0.93 - sun * 0.25 && y > 1) col = mix(col, glint, 0.8);
            else if (sparkle > 0.78 - sun * 0.3 && y > 1) col = mix(col, glint, 0.3);
            if (y == 0) col = mix(far, glint, 0.5);
            c.set(x, y, col);
        }
    }
    return c;
}

Canvas paint_mountains_snow()
{
    Canvas c(960, BackgroundRows);
    // A deep winter zenith behind the status line, pale towards the peaks.
    sky(c, {hex(0x1e4c98), hex(0x3a70b8), hex(0x86b0e4), hex(0xc8dcf4)}, 200);
    mountains(c, {41, 168, 70, 118, 140, hex(0xd0dcf4), hex(0x8ca4d0), hex(0xb8cce8), 0.35, hex(0xf0f6ff),
                  hex(0xa0b4dc), 60},
              c.height);
    mountains(c, {43, 190, 40, 85, 100, hex(0xdce8f8), hex(0x8ea6d0), hex(0xc4d6f0), 0.1, hex(0xffffff),
                  hex(0xa0b4dc), 40},
              c.height);
    pines(c, 47, 200, hex(0x24504c), hex(0xf0f8ff), c.height);
    // A snow bank in front, then a dark mountain lake down to the picture's
    // last row: the deadly water of the play field, drawn half see-through,
    // stays dark over it.
    for (int x = 0; x < 960; ++x) {
        double top = 205 + 6 * fbm(x, 0, 40, 3, 49);
        double shore = 217 + 3 * fbm(x, 0, 24, 2, 57);
        for (int y = int(top); y < c.height; ++y) {
            double n = fbm(x, y, 12, 3, 53);
            if (y < shore) {
                double l = 1.0 - (y - top) * 0.004 + (n - 0.5) * 0.08;
                c.set(x, y, shade(hex(0xb8cce8), std::clamp(l, 0.8, 1.1)));
                continue;
            }
            // Still water reflecting the sky in long streaks.
            double depth = (y - shore) / (c.height - shore);
            Colour col = mix(hex(0x2a4c78), hex(0x0c1a30), std::sqrt(depth));
            double streak = std::sin(x * 0.07 + std::sin(y * 0.9) * 2) * std::sin(x * 0.013 + y * 0.5);
            if (streak > 0.8) col = mix(col, hex(0x9cc0e8), 0.5);
            if (y == int(shore)) col = hex(0x5a7cae);
            c.set(x, y, col);
        }
    }
    return c;
}

Canvas paint_cave(bool icy)
{
    constexpr int RoofRows = 60;
    Canvas c(960, BackgroundRows);
    Colour deep = icy ? hex(0x0c1a34) : hex(0x140e10);
    Colour rock = icy ? hex(0x2a4a78) : hex(0x3c3028);
    Colour lit = icy ? hex(0x6ea0d0) : hex(0x6a5646);
    // Back wall: layered rock with soft light pools.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < 960; ++x) {
            double n = fbm(x, y * 1.6, 48, 5, icy ? 61 : 67);
            double strata = std::sin(y * 0.22 + n * 6) * 0.5 + 0.5;
            double light = 0.5 + 0.5 * std::sin(x * 0.011 + 1.3) * std::sin(y * 0.02 + 0.4);
            Colour col = mix(deep, rock, std::clamp(n * 1.2 - 0.15, 0.0, 1.0));
            col = mix(col, lit, std::clamp((n - 0.55) * 1.6, 0.0, 1.0) * light);
            col = shade(col, 0.9 + 0.12 * strata);
            c.set(x, y, col);
        }
    // Far columns of stone for depth.
    for (int i = 0; i < 9; ++i) {
        double cx = 60 + i * 105 + hash01(i, 1, 71) * 50;
        double w = 10 + hash01(i, 2, 71) * 14;
        for (int y = 0; y < c.height; ++y) {
            double pinch = 1.0 - 0.45 * std::sin(Pi * y / c.height);
            double half = w * pinch + (fbm(cx, y, 6, 2, 73 + i) - 0.5) * 4;
            for (int x = int(cx - half); x <= int(cx + half); ++x) {
                double t = (x - (cx - half)) / (2 * half);
                Colour col = mix(icy ? hex(0x20406c) : hex(0x2a211c), icy ? hex(0x4a78a8) : hex(0x4c3e32),
                                 std::clamp(1.2 - t * 1.5, 0.0, 1.0));
                c.set(x, y, shade(col, 0.92 + 0.16 * fbm(x, y, 4, 2, 79)));
            }
        }
    }
    // Stalactites from the roof and stalagmites from the floor.
    auto spike = [&](double cx, double len, double w, bool down) {
        for (int k = 0; k < int(len); ++k) {
            double half = w * (1.0 - double(k) / len);
            int y = down ? k : c.height - 1 - k;
            for (int x = int(cx - half); x <= int(cx + half); ++x) {
                double t = (x - (cx - half)) / std::max(1.0, 2 * half);
                Colour col = mix(lit, deep, t);
                if (icy && t < 0.3) col = mix(col, hex(0xa8d0f0), 0.3);
                c.set(x, y, shade(col, 0.85));
            }
        }
    };
    for (int i = 0; i < 60; ++i) {
        spike(i * 16 + hash01(i, 1, 83) * 14, 10 + hash01(i, 2, 83) * 40, 3 + hash01(i, 3, 83) * 5, true);
        spike(i * 16 + hash01(i, 4, 83) * 14, 6 + hash01(i, 5, 83) * 22, 3 + hash01(i, 6, 83) * 6, false);
    }
    if (icy) {
        // Crystal clusters grown into the far wall: dim, blue and hazed like
        // the wall around them, so they never pass for the icicles and
        // crystals of the play field.
        for (int i = 0; i < 16; ++i) {
            int cx = int(hash01(i, 7, 89) * 960), cy = 40 + int(hash01(i, 8, 89) * 160);
            for (int k = 0; k < 3; ++k) {
                double ang = -Pi / 2 + (k - 1) * 0.45 + (hash01(i, 10 + k, 89) - 0.5) * 0.3;
                double len = 10 + hash01(i, 20 + k, 89) * 14 - (k != 1 ? 4 : 0);
                double ux = std::cos(ang), uy = std::sin(ang);
                for (double s = 0; s < len; s += 0.25) {
                    double w = s < len - 4 ? 2.6 : 2.6 * (len - s) / 4.0;  // a prism with a pointed tip
                    for (double t = -w; t <= w; t += 0.5) {
                        int x = int(cx + ux * s - uy * t), y = int(cy + uy * s + ux * t);
                        Colour col = t < -w * 0.3 ? hex(0x5a88b8) : t < w * 0.3 ? hex(0x40709e) : hex(0x2c5482);
                        c.set(x, y, mix(col, c.get(x, y), 0.35));
                    }
                }
            }
        }
    }
    // The roof lies in shadow: the status line reads over it.
    for (int y = 0; y < RoofRows; ++y) {
        double t = double(y) / RoofRows;
        for (int x = 0; x < 960; ++x) c.set(x, y, shade(c.get(x, y), 0.4 + 0.6 * t * t * (3 - 2 * t)));
    }
    return c;
}

Canvas paint_mountains_lava()
{
    Canvas c(960, 185);
    sky(c, {hex(0x100408), hex(0x2c0a10), hex(0x6a1a14), hex(0xc04418)}, 185);
    // Smoke drifts across the glow.
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 960; ++x) {
            double n = fbm(x, y * 2.2, 64, 5, 91);
            if (n > 0.55) c.blend(x, y, hex(0x1a0c0c), std::min(0.7, (n - 0.55) * 3));
        }
    Range far{93, 160, 70, 120, 180, hex(0x4a2020), hex(0x2a1012), hex(0x8a2a18), 0.25, Clear, Clear, 0};
    far.cracks = true;
    mountains(c, far, 185);
    mountains(c, {99, 178, 30, 60, 70, hex(0x2c1418), hex(0x180a0c), hex(0x401410), 0.1, Clear, Clear, 0}, 185);
    return c;
}

Canvas paint_lava_strip(int frame)
{
    Canvas c(960, StripRows);
    double t = frame / 20.0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < 960; ++x) {
            // Crust plates drift right while the glow beneath pulses; every
            // term goes round a whole number of times in 20 frames.
            double drift = x - t * 40;
            double n = (1 - t) * fbm(drift, y * 2, 24, 4, 101) + t * fbm(drift + 40, y * 2, 24, 4, 101);
            double flow = std::sin(drift * 0.05 + y * 0.4 + 2 * Pi * t * 2) * 0.5 + 0.5;
            double heat = std::clamp(1.0 - n * 1.4 + flow * 0.25 - y * 0.006, 0.0, 1.0);
            Colour col = ramp({hex(0x2a0806), hex(0x7a1408), hex(0xd23c0c), hex(0xff8a1c), hex(0xffe070)}, heat);
            if (y == 0) col = mix(col, hex(0xffb040), 0.6);
            c.set(x, y, col);
        }
    return c;
}

Canvas paint_clouds(int layer)
{
    int h = layer == 0 ? 23 : 42;
    Canvas c(640, h);
    int seed = layer == 0 ? 111 : 113;
    const double cut = layer == 0 ? 0.6 : 0.58;
    // The yellow text at the top of the picture (status line rows 10..25,
    // the title's instruction line and scroller, rows 12..37) must never
    // have a cloud behind it: layer 0 (picture rows 0..22) keeps to the
    // rows above the text, the bellies of clouds above the picture's edge;
    // layer 1 (rows 24..65) starts below the scroller.
    const double top = layer == 0 ? -6.0 : 14.0;
    const double bottom = layer == 0 ? 8.0 : double(h);
    // Density: billows of noise under a soft vertical envelope, with a lump
    // pattern that makes separate clouds; everything repeats every 320.
    auto density = [&](double x, double y) {
        if (y < std::max(top, 0.0) || y >= bottom) return 0.0;
        double mid = (bottom - top) * 0.5;
        double v = std::clamp(std::min(y - top + 1.0, bottom - y - 0.5) / mid, 0.0, 1.0);
        double n = fbm(x, y * 1.8, layer == 0 ? 32 : 40, 4, seed, 320, 0);
        double lumps = value_noise(x, 0, layer == 0 ? 40.0 : 320.0 / 6, seed + 5, layer == 0 ? 8 : 6);
        if (layer == 0)  // separate bellies, deepest where the lumps are
            return n * 0.6 + lumps * 1.1 - (1.0 - std::sqrt(v)) * 0.9 - 0.12;
        return n * 0.9 + lumps * 0.7 - (1.0 - std::sqrt(v)) * 0.8 + 0.05;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 320; ++x) {
            double d = density(x, y);
            // The rim is dithered: every other pixel lets the sky through, so
            // the edge takes the colour of the sky it drifts over (blue by
            // day, rose at dusk on the title screen).
            bool rim = d >= cut - 0.035 && d < cut;
            if (d < cut && !(rim && ((x + y) & 1))) continue;
            // Lit from above: pixels whose upper neighbours are thinner are
            // bright, the undersides lilac, which sits under a blue day sky
            // and a dusk sky alike.
            double above = density(x, y - 3), below = density(x, y + 3);
            double light = std::clamp(0.55 + (d - above) * 4 - (d - below) * 2, 0.0, 1.0);
            // The shaded undersides are dithered with the sky as well: they
            // turn blue-grey by day and rose at dusk.
            if (light < 0.3 && ((x + y) & 1)) continue;
            Colour col = ramp({hex(0x8a7ca8), hex(0xb8aace), hex(0xe6d8e6), hex(0xfff2ea)}, light);
            if (d < cut + 0.02) col = shade(col, 0.9);
            c.set(x, y, col);
            c.set(x + 320, y, col);
        }
    return c;
}
