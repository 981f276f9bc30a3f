// overlays.cpp: the three 320x240 pictures laid 50% over the scene: dark
// calm areas where the game writes its text, bold lettering elsewhere.
#include <algorithm>
#include <cmath>
#include <string>

#include "noise.h"
#include "paint.h"

namespace {

// Draws a line of capitals from the glyph set ("letter_" or "small_")
// scaled by sx across and sy down, centred on the picture; the glyphs' top
// row lands on row y.
void lettering(Canvas& pic, const ArtBook& art, const std::string& set, const std::string& text, int y, int sx,
               int sy, Colour top, Colour bottom)
{
    int gap = sx, w = 0, space = 3 * sx;
    auto glyph = [&](char ch) { return render(art, set + ch, "ink"); };
    for (char ch : text) w += (ch == ' ' ? space : glyph(ch).width * sx) + gap;
    w -= gap;
    int x0 = (pic.width - w) / 2;
    int h = glyph(text[0]).height * sy;
    Canvas mask(pic.width, h + 8);
    int x = x0;
    for (char ch : text) {
        if (ch == ' ') {
            x += space + gap;
            continue;
        }
        Canvas g = glyph(ch);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < g.width * sx; ++i)
                if (opaque(g.get(i / sx, j / sy))) mask.set(x + i, j + 4, hex(0xffffff));
        x += g.width * sx + gap;
    }
    // Outline and drop shadow first, then the bevelled face.
    int ring = std::min(sx, sy) == 1 ? 1 : std::max(2, std::min(sx, sy) / 2);
    for (int j = 0; j < mask.height; ++j)
        for (int i = 0; i < mask.width; ++i) {
            bool near = false, shadow = false;
            for (int dy = -ring; dy <= ring && !near; ++dy)
                for (int dx = -ring; dx <= ring; ++dx)
                    if (opaque(mask.get(i + dx, j + dy))) {
                        near = true;
                        break;
                    }
            if (opaque(mask.get(i - ring - 1, j - ring - 1))) shadow = true;
            if (near) pic.set(i, y + j - 4, hex(0x100818));
            else if (shadow) pic.set(i, y + j - 4, hex(0x000000));
        }
    for (int j = 0; j < mask.height; ++j)
        for (int i = 0; i < mask.width; ++i) {
            if (!opaque(mask.get(i, j))) continue;
            Colour c = mix(top, bottom, double(j - 4) / h);
            pic.set(i, y + j - 4, c);
            if (sy == 1) continue;  // strokes one row thin take no bevel
            bool lit = !opaque(mask.get(i - 1, j)) || !opaque(mask.get(i, j - 1));
            bool dark = !opaque(mask.get(i + 1, j)) || !opaque(mask.get(i, j + 1));
            if (lit) c = shade(c, 1.4);
            else if (dark) c = shade(c, 0.6);
            // A bright seam across the upper third, as on polished metal.
            if (j - 4 == h / 3) c = shade(c, 1.25);
            pic.set(i, y + j - 4, c);
        }
}

void gradient(Canvas& pic, Colour top, Colour bottom)
{
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            double d = ((x + y) & 1) ? 0.01 : -0.01;
            pic.set(x, y, mix(top, bottom, std::clamp(double(y) / pic.height + d, 0.0, 1.0)));
        }
}

void panel(Canvas& pic, int x0, int y0, int x1, int y1, Colour fill, Colour rim)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            bool edge = x == x0 || x == x1 || y == y0 || y == y1;
            bool inner = x == x0 + 2 || x == x1 - 2 || y == y0 + 2 || y == y1 - 2;
            if (edge) pic.set(x, y, rim);
            else if (inner && x > x0 + 1 && x < x1 - 1 && y > y0 + 1 && y < y1 - 1) pic.set(x, y, shade(rim, 0.6));
            else pic.set(x, y, fill);
        }
    // Studs on the corners.
    for (int k = 0; k < 4; ++k) {
        int cx = k % 2 ? x1 : x0, cy = k / 2 ? y1 : y0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (dx * dx + dy * dy <= 5) pic.set(cx + dx, cy + dy, dx + dy < 0 ? shade(rim, 1.4) : rim);
    }
}

void sparkles(Canvas& pic, int y0, int y1, int seed, int count)
{
    for (int i = 0; i < count; ++i) {
        int x = int(hash01(i, 1, seed) * pic.width), y = y0 + int(hash01(i, 2, seed) * (y1 - y0));
        int r = 1 + int(hash01(i, 3, seed) * 2.5);
        Colour c = hash01(i, 4, seed) > 0.5 ? hex(0xfff0b0) : hex(0xc0e0ff);
        for (int k = -r; k <= r; ++k) {
            pic.set(x + k, y, k == 0 ? hex(0xffffff) : c);
            pic.set(x, y + k, k == 0 ? hex(0xffffff) : c);
        }
    }
}

void gem_row(Canvas& pic, const ArtBook& art, int y, int count)
{
    Canvas gem = render(art, "gem", "obj_lava");
    const char* pals[] = {"obj_water", "obj_snow", "obj_cave", "obj_title", "obj_lava"};
    int span = pic.width / count;
    for (int i = 0; i < count; ++i) {
        Canvas g = render(art, "gem", pals[i % 5]);
        for (int j = 0; j < 32; ++j)
            for (int k = 0; k < 32; ++k) {
                Colour c = g.get(k / 2, j / 2);
                if (opaque(c)) pic.set(span * i + span / 2 - 16 + k, y + j, c);
            }
    }
    (void)gem;
}

}  // namespace

Canvas paint_overlay(const ArtBook& art, Overlay which)
{
    Canvas pic(320, 240);
    const Colour gold_top = hex(0xfff4a0), gold_bottom = hex(0xe07818);
    switch (which) {
    case Overlay::GameOver: {
        gradient(pic, hex(0x2a0614), hex(0x080410));
        // Broad bands behind the words.
        for (int y = 48; y < 192; ++y)
            for (int x = 0; x < 320; ++x) {
                if (y == 48 || y == 191) pic.set(x, y, hex(0xe05020));
                else if (y == 50 || y == 189) pic.set(x, y, hex(0x802010));
                else if (y > 50 && y < 189) pic.set(x, y, mix(hex(0x000000), hex(0x300810), std::abs(y - 120) / 70.0));
            }
        lettering(pic, art, "letter_", "GAME", 62, 7, 7, hex(0xffe0c0), hex(0xd01818));
        lettering(pic, art, "letter_", "OVER", 128, 7, 7, hex(0xffe0c0), hex(0xd01818));
        sparkles(pic, 4, 44, 131, 10);
        sparkles(pic, 196, 236, 137, 10);
        break;
    }
    case Overlay::StageCompleted:
        gradient(pic, hex(0x0c1850), hex(0x040818));
        lettering(pic, art, "letter_", "STAGE", 6, 4, 4, gold_top, gold_bottom);
        lettering(pic, art, "letter_", "COMPLETED", 40, 3, 3, gold_top, gold_bottom);
        // The calm band for the tally (rows 70..88) and the next-stage
        // lines (130..148).
        panel(pic, 12, 64, 307, 154, hex(0x02040c), hex(0xe0a830));
        gem_row(pic, art, 174, 5);
        sparkles(pic, 160, 236, 139, 14);
        break;
    case Overlay::HallOfFame:
        // On the title screen the game writes its instruction line (rows
        // 12..19) and the scroller (30..37) under this picture, so the top
        // stays a calm dusk; the heading sits between the scroller and the
        // table's header row (50), on the frame's top edge.
        gradient(pic, hex(0x301050), hex(0x0a0418));
        sparkles(pic, 3, 8, 149, 6);
        sparkles(pic, 23, 26, 151, 5);
        panel(pic, 4, 47, 315, 234, hex(0x04020c), hex(0xe0a830));
        pic.fill_rect(7, 49, 306, 1, hex(0x04020c));  // no inner rim over the header row
        lettering(pic, art, "small_", "HALL OF FAME", 39, 2, 1, gold_top, gold_bottom);
        break;
    }
    return pic;
}
