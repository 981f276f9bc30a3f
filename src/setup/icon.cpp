/*
 * Paints a 32x32 RGBA icon in software. It fills a blue tile with a dark border, draws a Z twice
 * (first a shadow offset by one pixel, then gold on top), and adds a small cyan diamond. put clips
 * to the icon and writes full alpha, so later strokes overwrite earlier ones.
 */
#include "setup/icon.h"

#include <cstdlib>

namespace {

void put(uint8_t* rgba, int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    if (x < 0 || y < 0 || x >= SetupIconSize || y >= SetupIconSize)
        return;
    uint8_t* p = rgba + (y * SetupIconSize + x) * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = 255;
}

}  // namespace

void draw_setup_icon(uint8_t* rgba)
{
    const int n = SetupIconSize;
    for (int y = 0; y < n; y++) {
        for (int x = 0; x < n; x++) {
            // A tile with cut corners, darkening towards the bottom.
            int corner = std::abs(2 * x - (n - 1)) + std::abs(2 * y - (n - 1));
            uint8_t* p = rgba + (y * n + x) * 4;
            if (corner > 2 * n + 8) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            bool edge = x == 0 || y == 0 || x == n - 1 || y == n - 1 || corner > 2 * n + 4;
            // The shade runs from 200 at the top row down to 200 - 31 * 3 = 107 at the bottom;
            // green gets half of it.
            uint8_t shade = static_cast<uint8_t>(200 - y * 3);
            if (edge)
                put(rgba, x, y, 10, 30, 80);
            else
                put(rgba, x, y, 30, static_cast<uint8_t>(shade / 2), shade);
        }
    }
    // The Z: two bars and a diagonal, gold with a dark shadow.
    for (int pass = 0; pass < 2; pass++) {
        // Pass 0 draws the shadow one pixel down and right. Pass 1 draws the gold in place over
        // it, leaving only the shadow's lower right edge showing.
        int o = pass == 0 ? 1 : 0;
        uint8_t r = pass == 0 ? 20 : 255, g = pass == 0 ? 20 : 210, b = pass == 0 ? 40 : 40;
        for (int x = 7; x <= 24; x++)
            for (int t = 0; t < 3; t++) {
                put(rgba, x + o, 7 + t + o, r, g, b);
                put(rgba, x + o, 22 + t + o, r, g, b);
            }
        for (int y = 10; y <= 21; y++) {
            // The diagonal runs from x = 24 at y = 10 to 24 - 11 * 17 / 11 = 7 at y = 21, joining
            // the right end of the top bar to the left end of the bottom bar, four pixels wide.
            int x = 24 - (y - 10) * 17 / 11;
            for (int t = -1; t <= 2; t++)
                put(rgba, x + t + o, y + o, r, g, b);
        }
    }
    // A small diamond up right, for the game's gems.
    for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2 + std::abs(dy); dx <= 2 - std::abs(dy); dx++)
            put(rgba, 26 + dx, 15 + dy, 120, 240, 255);
}
