// objects.cpp: a world's object sheet: the turning diamond, the bonus block
// waiting and being hit, the breaking brick and the crumbling floor.
#include <algorithm>
#include <cmath>

#include "noise.h"
#include "paint.h"

namespace {

const char* object_palette(Look look)
{
    switch (look) {
    case Look::Water: return "obj_water";
    case Look::Snow: return "obj_snow";
    case Look::Cave: return "obj_cave";
    case Look::Title: return "obj_title";
    case Look::Lava: return "obj_lava";
    }
    return "obj_water";
}

// The gem turning about its vertical axis: frame f of 10 is seen at angle
// pi * f / 10, so the sequence shows front, edge, back and round again.
Canvas diamond_frame(const Canvas& gem, int f)
{
    const double pi = 3.14159265358979323846;
    double s = std::cos(pi * f / 10.0);
    double w = std::max(std::abs(s), 0.14);
    Canvas out(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            double u = (x + 0.5 - 8.0) / w + 8.0;
            int sx = int(std::floor(u));
            if (s < 0) sx = 15 - sx;  // the back shows the facets mirrored
            Colour c = gem.get(sx, y);
            if (!opaque(c)) continue;
            if (s < 0) c = shade(c, 0.85);
            if (std::abs(s) < 0.35) c = shade(c, 1.25);
            out.set(x, y, c);
        }
    // A glint walks over the crown in the first frames.
    if (f < 3) {
        int gx = 5 + f * 2, gy = 3;
        if (opaque(out.get(gx, gy))) {
            out.set(gx, gy, hex(0xffffff));
            if (f == 1) {
                out.set(gx - 1, gy, hex(0xffffff));
                out.set(gx + 1, gy, hex(0xffffff));
                out.set(gx, gy - 1, hex(0xffffff));
                out.set(gx, gy + 1, hex(0xffffff));
            }
        }
    }
    return out;
}

bool is_outline(Colour c) { return opaque(c) && red(c) + green(c) + blue(c) < 90; }

// A band of light sweeping over the block, one step per waiting frame.
Canvas bonus_waiting(const Canvas& block, int f)
{
    Canvas out = block;
    double start = -10 + f * 5.0;
    for (int y = 1; y < 15; ++y)
        for (int x = 1; x < 23; ++x) {
            Colour c = out.get(x, y);
            if (!opaque(c) || is_outline(c)) continue;
            double band = x + y * 0.6 - start;
            if (band >= 0 && band < 2.5) out.set(x, y, shade(c, 1.45));
            else if (band >= 2.5 && band < 4) out.set(x, y, shade(c, 1.2));
        }
    return out;
}

// Hit: a white flash fading into the used block.
Canvas bonus_hit(const Canvas& block, const Canvas& used, int i)
{
    if (i == 8) return used;
    Canvas out(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            Colour b = block.get(x, y), u = used.get(x, y);
            if (!opaque(b) && !opaque(u)) continue;
            Colour c;
            if (i == 0) c = is_outline(b) ? b : mix(b, hex(0xffffff), 0.75);
            else if (i == 1) c = is_outline(b) ? b : mix(b, hex(0xffffff), 0.4);
            else c = mix(b, u, (i - 1) / 7.0);
            out.set(x, y, c);
        }
    // The first frames squeeze the block up a pixel, as if it were knocked.
    if (i <= 2) {
        Canvas lifted(24, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) lifted.set(x, y, out.get(x, y == 0 ? 0 : y + (y < 8 ? 1 : 0)));
        for (int x = 0; x < 24; ++x) lifted.set(x, 15, out.get(x, 15));
        return lifted;
    }
    return out;
}

// The brick bursts into its six 8x8 pieces, which fly apart and shrink.
Canvas brick_frame(const Canvas& brick, int f)
{
    if (f == 0) return brick;
    Canvas out(24, 16);
    if (f == 1) {
        out = brick;
        static const int crack[][2] = {{11, 2}, {10, 3}, {10, 4}, {9, 5}, {13, 9}, {12, 10}, {12, 11}, {13, 12},
                                       {4, 8}, {5, 9}, {5, 10}, {18, 4}, {19, 5}, {18, 6}};
        for (const auto& p : crack) out.set(p[0], p[1], hex(0x181010));
        return out;
    }
    int k = f - 1;  // 1..3
    for (int cy = 0; cy < 2; ++cy)
        for (int cx = 0; cx < 3; ++cx) {
            int size = 8 - (k - 1) * 2;
            int dx = (cx - 1) * k * 2 + (cx == 1 ? (cy == 0 ? -1 : 1) * k : 0);
            int dy = (cy == 0 ? -k * 2 : k) + k * k / 2;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    Colour c = brick.get(cx * 8 + x + (8 - size) / 2, cy * 8 + y + (8 - size) / 2);
                    if (!opaque(c)) continue;
                    if (k == 3) c = shade(c, 0.8);
                    int px = cx * 8 + (8 - size) / 2 + x + dx, py = cy * 8 + (8 - size) / 2 + y + dy;
                    if (px >= 0 && px < 24 && py >= 0 && py < 16) out.set(px, py, c);
                }
        }
    return out;
}

// The floor loses more and more grains, the rest sagging as it goes.
Canvas crumble_frame(const Canvas& floor, int f)
{
    if (f == 0) return floor;
    Canvas out(16, 8);
    if (f == 5) return out;
    for (int y = 7; y >= 0; --y)
        for (int x = 0; x < 16; ++x) {
            Colour c = floor.get(x, y);
            if (!opaque(c)) continue;
            if (hash01(x, y, 7) < f * 0.19) continue;
            int drop = f - 1 + int(hash01(x, 0, 9) * f);
            out.set(x, std::min(7, y + drop), shade(c, 1.0 - f * 0.06));
        }
    return out;
}

}  // namespace

Canvas paint_object_sheet(const ArtBook& art, Look look)
{
    const char* pal = object_palette(look);
    Canvas sheet(320, 200);
    Canvas gem = render(art, "gem", pal);
    for (int f = 0; f < 10; ++f) sheet.paste(diamond_frame(gem, f), 16 * f, 0);
    Canvas block = render(art, "bonus", pal);
    Canvas used = render(art, "used", pal);
    for (int f = 0; f < 8; ++f) sheet.paste(bonus_waiting(block, f), 24 * f, 16);
    for (int i = 0; i < 9; ++i) sheet.paste(bonus_hit(block, used, i), 24 * i, 32);
    Canvas brick = render(art, "brick", pal);
    for (int f = 0; f < 5; ++f) sheet.paste(brick_frame(brick, f), 24 * f, 48);
    Canvas floor = render(art, "crumble", pal);
    for (int f = 0; f < 6; ++f) sheet.paste(crumble_frame(floor, f), 16 * f, 64);
    return sheet;
}
