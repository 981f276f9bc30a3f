// sprites.cpp: "Sprites1.tga": the heroine in both sets, the pop diamond,
// the seven creature strips and the power-up.
#include <algorithm>
#include <cmath>

#include "paint.h"

namespace {

// Builds one heroine frame. For f from 0 to 3 it puts the leg strip at row 18 of a 24x24 canvas
// and pastes the upper body after it, so the body is drawn over the legs. For f of 4 it returns
// the jump picture unchanged. f must lie in 0..4. Frame 2 lowers the upper body by one row, so the
// body bobs on that walk step.
Canvas hero_frame(const ArtBook& art, const char* pal, int f)
{
    if (f == 4) return render(art, "hero_jump", pal);
    static const char* legs[] = {"hero_legs_stand", "hero_legs_walk1", "hero_legs_walk2", "hero_legs_walk3"};
    Canvas c(24, 24);
    c.paste(render(art, legs[f], pal), 0, 18);
    c.paste(render(art, "hero_top", pal), 0, f == 2 ? 1 : 0);
    return c;
}

// Flattened to half its height on the ground, a little wider.
Canvas squashed(const Canvas& body)
{
    // top starts past the last row and bottom before the first, so the first opaque pixel sets
    // both; bottom stays -1 when nothing is opaque.
    int top = body.height, bottom = -1;
    for (int y = 0; y < body.height; ++y)
        for (int x = 0; x < body.width; ++x)
            if (opaque(body.get(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Canvas out(body.width, body.height);
    // A body with no opaque pixel gives an empty canvas of the same size.
    if (bottom < 0) return out;
    // The opaque rows are halved, but never to fewer than 6: 16 rows give 8, and 9 rows give
    // max(6, 4) = 6.
    int src_h = bottom - top + 1, h = std::max(6, src_h / 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < body.width; ++x) {
            // Stretches the body by 1.15 about column 11.5, the middle of a 24-wide frame. Output
            // x 0 reads source lround(1.5) = 2, and x 23 reads lround(21.5) = 22, so the reads
            // stay inside the frame.
            int sx = int(std::lround((x - 11.5) / 1.15 + 11.5));
            // Rows are sampled evenly from the opaque band: y 0 reads row top, and later rows step
            // down by src_h/h.
            int sy = top + (y * src_h) / h;
            Colour c = body.get(sx, sy);
            // The squashed rows are written at the bottom of the canvas, so the body stays on the
            // frame's floor.
            if (opaque(c)) out.set(x, body.height - h + y, c);
        }
    return out;
}

// Lays the leg strip at row 14 of a 24x18 frame, with the body over it. On frames 0 and 2 the body
// sits one row lower, giving two bobs per four-frame cycle. f must lie in 0..3.
Canvas walker_frame(const ArtBook& art, const char* body, const char* pal, int f)
{
    static const char* legs[] = {"legs0", "legs1", "legs2", "legs3"};
    Canvas c(24, 18);
    c.paste(render(art, legs[f], pal), 0, 14);
    c.paste(render(art, body, pal), 0, (f == 0 || f == 2) ? 1 : 0);
    return c;
}

Canvas flyer_frame(const ArtBook& art, int f)
{
    static const char* wings[] = {"wings_up", "wings_mid", "wings_down", "wings_mid"};
    static const int lift[] = {0, 1, 2, 1};
    Canvas c(24, 18);
    // Wings and body share the offset lift-1, which is -1, 0, 1, 0. The two layers rise and fall
    // together.
    c.paste(render(art, wings[f], "creatures"), 0, lift[f] - 1);
    c.paste(render(art, "bat_body", "creatures"), 0, lift[f] - 1);
    return c;
}

Canvas bobber_frame(const ArtBook& art, int f)
{
    Canvas c(24, 18);
    // Odd frames use the second spike picture and even frames the first, with the ball pasted on
    // top.
    c.paste(render(art, f % 2 ? "spikes_b" : "spikes_a", "creatures"), 0, 0);
    c.paste(render(art, "ball", "creatures"), 0, 0);
    // On row 10, columns 8 to 16, each opaque pixel with a blue value under 40 copies the pixel
    // just below it.
    if (f == 3) {  // a blink
        for (int x = 8; x < 17; ++x)
            if (blue(c.get(x, 10)) < 40 && opaque(c.get(x, 10))) c.set(x, 10, c.get(x, 11));
    }
    return c;
}

Canvas star_frame(const ArtBook& art, int f)
{
    static const int lift[] = {0, 1, 2, 1};
    Canvas c(24, 18);
    Canvas star = render(art, "star", "creatures");
    c.paste(star, 0, lift[f] - 1);
    // A twinkle that runs round the points.
    static const int spots[][2] = {{11, 2}, {20, 7}, {17, 16}, {5, 16}};
    // The spark takes the star's own offset, so it stays on the point. For f 2 it lands at (17,
    // 17) and (18, 17).
    int x = spots[f][0], y = spots[f][1] + lift[f] - 1;
    c.set(x, y, hex(0xffffff));
    c.set(x + 1, y, hex(0xffffff));
    return c;
}

}  // namespace

// Lays out a 320x200 sheet. The two heroine sets sit at rows 0 and 158, each with five frames 24
// apart and the dying picture at x 118. The pop picture goes at (0, 24). The creature strips fill
// rows 32 to 157, and the star frames go beside the first strip.
Canvas paint_sprite_sheet(const ArtBook& art)
{
    Canvas sheet(320, 200);
    for (int set = 0; set < 2; ++set) {
        const char* pal = set ? "hero_powered" : "hero";
        int row = set ? 158 : 0;
        for (int f = 0; f < 5; ++f) sheet.paste(hero_frame(art, pal, f), 24 * f, row);
        sheet.paste(render(art, "hero_dying", pal), 118, row);
    }
    sheet.paste(render(art, "pop", "obj_lava"), 0, 24);

    struct Walker {
        const char* body;
        const char* pal;
    };
    static const Walker walkers[] = {{"walker0", "creatures"}, {"walker1", "creatures"}, {"walker2", "creatures"},
                                     {"walker3", "creatures_imp"}};
    for (int t = 0; t < 7; ++t) {
        // Strip t starts at 32 + 18t: strip 0 at 32 and strip 6 at 140. The last strip ends at
        // 158, where the second heroine row begins.
        int row = 32 + 18 * t;
        Canvas frames[4];
        for (int f = 0; f < 4; ++f) {
            // Strips 0 to 3 come from the walker table, 4 is the flyer, 5 the armoured walker and
            // 6 the bobber.
            if (t < 4) frames[f] = walker_frame(art, walkers[t].body, walkers[t].pal, f);
            else if (t == 4) frames[f] = flyer_frame(art, f);
            else if (t == 5) frames[f] = walker_frame(art, "armoured", "creatures", f);
            else frames[f] = bobber_frame(art, f);
            sheet.paste(frames[f], 24 * f, row);
        }
        // Column 96 of each strip holds a flattened copy of that strip's first frame.
        sheet.paste(squashed(frames[0]), 96, row);
    }
    // The four star frames sit at x 120 to 192 on row 32, to the right of the first creature
    // strip.
    for (int f = 0; f < 4; ++f) sheet.paste(star_frame(art, f), 120 + 24 * f, 32);
    return sheet;
}
