// tiles.cpp: a world's four tile-sheet pages. Every code of the tile plan
// is painted in the world's materials; animated codes change from page to
// page (the game steps the page every 8 frames). Textures repeat every 8
// pixels so that neighbouring tiles join without seams.
#include <algorithm>
#include <cmath>
#include <functional>

#include "noise.h"
#include "paint.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Holds one world's palette. Each vector is a colour ramp read through ramp(), where t near 0
// gives the first colour. Every case of materials() fills these fields by position, so reordering
// the fields changes which colour each role gets.
struct Materials {
    std::vector<Colour> earth;   // dark .. light
    std::vector<Colour> crust;   // dark .. light (grass, snow, moss ...)
    Colour accent;               // flowers, crystals, embers
    Colour accent2;
    std::vector<Colour> stone;   // masonry and blocks, dark .. light
    Colour mortar;
    std::vector<Colour> hazard;  // deep .. light
    Colour foam;
    std::vector<Colour> wood;    // ledges, bridges, crates
    std::vector<Colour> plant;   // leaves, dark .. light
    Colour bark;
    std::vector<Colour> glass;   // see-through code 6, dark .. light
    std::vector<Colour> metal;   // spikes
    std::vector<Colour> back;    // the passable back wall, dark .. light
    // The base crust thickness; paint_ground adds 0 or 1 more row per column.
    int crust_depth;             // rows of crust on top edges
};

// Returns the palette for a look. A value outside the five cases falls through the switch and gets
// the Water palette.
Materials materials(Look look)
{
    switch (look) {
    case Look::Water:
        return {{hex(0x3c2414), hex(0x6a4226), hex(0x8c5c34), hex(0xb07c48)},
                {hex(0x1e6a1e), hex(0x38a030), hex(0x70d048), hex(0xb8f070)},
                hex(0xfff060), hex(0xff7090),
                {hex(0x4a4e5c), hex(0x74788a), hex(0x9ea2b4), hex(0xcacedc)}, hex(0x2c2c38),
                {hex(0x0c2c78), hex(0x1c54c0), hex(0x3c8cf0), hex(0x8cc8ff)}, hex(0xe8f8ff),
                {hex(0x4a2c14), hex(0x7c4e24), hex(0xa8703c), hex(0xd0a060)},
                {hex(0x145a24), hex(0x248c34), hex(0x48b848), hex(0x90e070)}, hex(0x6a4024),
                {hex(0x4a90d8), hex(0x80c0f0), hex(0xc8ecff), hex(0xffffff)},
                {hex(0x585c6c), hex(0x9098a8), hex(0xd8e0ec), hex(0xffffff)},
                {hex(0x24160e), hex(0x3a2618), hex(0x4c3422), hex(0x5c4230)}, 3};
    case Look::Snow:
        // Frozen grey rock under the snow; the water is black-green and
        // freezing, nothing like the pale ice.
        return {{hex(0x2e2a36), hex(0x4a4456), hex(0x686276), hex(0x888298)},
                {hex(0x9cb8e0), hex(0xc8dcf4), hex(0xeaf4ff), hex(0xffffff)},
                hex(0xff5a70), hex(0x80e0ff),
                {hex(0x3c6c9c), hex(0x6aa0cc), hex(0x9cccec), hex(0xd4f0ff)}, hex(0x284868),
                {hex(0x001418), hex(0x02303a), hex(0x0a5a68), hex(0x50b0c0)}, hex(0xffffff),
                {hex(0x3c2a24), hex(0x604434), hex(0x8a6448), hex(0xb08a68)},
                {hex(0x0c3430), hex(0x18504a), hex(0x2a6e62), hex(0x4a9080)}, hex(0x4a3428),
                {hex(0x80b8e8), hex(0xb0dcf8), hex(0xdcf4ff), hex(0xffffff)},
                {hex(0x4a80b8), hex(0x90c8f0), hex(0xd8f4ff), hex(0xffffff)},
                {hex(0x1a2438), hex(0x26344c), hex(0x32425e), hex(0x3e5070)}, 4};
    case Look::Cave:
        return {{hex(0x1c1410), hex(0x342820), hex(0x4c3c30), hex(0x685444)},
                {hex(0x4a4038), hex(0x6e6052), hex(0x968670), hex(0xbcae94)},
                hex(0x60f0a0), hex(0xc080ff),
                {hex(0x2c2a2c), hex(0x4c4a4c), hex(0x6c6a6a), hex(0x948e88)}, hex(0x141214),
                {hex(0x04301c), hex(0x08704a), hex(0x18b070), hex(0x70f0b0)}, hex(0xc0ffe0),
                {hex(0x2a2422), hex(0x4a403a), hex(0x6a5e54), hex(0x8c8074)},
                {hex(0x3a2418), hex(0x8a3a2a), hex(0xc8583c), hex(0xf09070)}, hex(0xd8c8a8),
                {hex(0x6a7488), hex(0x8c98ac), hex(0xb0bccc), hex(0xd8e0ec)},
                {hex(0x3a3634), hex(0x6a6460), hex(0xa8a098), hex(0xe0d8cc)},
                {hex(0x0e0a08), hex(0x1a1410), hex(0x241c16), hex(0x30261e)}, 2};
    case Look::Title:
        return {{hex(0x2a1c28), hex(0x463042), hex(0x624660), hex(0x7e5e7a)},
                {hex(0x2a5a28), hex(0x448a3a), hex(0x6cb850), hex(0xa8e080)},
                hex(0xff4a6a), hex(0xffe070),
                {hex(0x54506c), hex(0x7c7898), hex(0xa8a4c0), hex(0xd8d4ec)}, hex(0x302c40),
                {hex(0x002070), hex(0x0050c0), hex(0x2890ff), hex(0xa0e0ff)}, hex(0xf0f8ff),
                {hex(0x6a4010), hex(0xa87020), hex(0xe0a838), hex(0xfff080)},
                {hex(0x6a2448), hex(0xb04a7a), hex(0xe080a8), hex(0xffc8e0)}, hex(0x4a2c2c),
                {hex(0x6a5a80), hex(0xc8b8e0), hex(0xf8d8b0), hex(0xf0c8d8)},  // pale panes: peach and rose
                {hex(0x6a5830), hex(0xb09040), hex(0xf0d070), hex(0xfff8c0)},
                {hex(0x1c1424), hex(0x281e34), hex(0x342844), hex(0x403254)}, 3};
    case Look::Lava:
        return {{hex(0x140c0c), hex(0x2a1a18), hex(0x42282a), hex(0x5a3836)},
                {hex(0x3a1c14), hex(0x6a2a14), hex(0xb04418), hex(0xf08030)},
                hex(0xffb030), hex(0xff5020),
                {hex(0x1c1818), hex(0x34302e), hex(0x4c4644), hex(0x6c6460)}, hex(0x801c08),
                {hex(0x8a1a04), hex(0xe04a08), hex(0xff9a20), hex(0xfff070)}, hex(0xffffc0),
                {hex(0x2a2a2e), hex(0x4a4a52), hex(0x707078), hex(0x9c9ca4)},
                {hex(0x1a1414), hex(0x302422), hex(0x4a3630), hex(0x684c40)}, hex(0x2a1e1a),
                {hex(0x801808), hex(0xc04010), hex(0xf08030), hex(0xffc060)},
                {hex(0x2a1c1c), hex(0x8a7c78), hex(0xd0c4bc), hex(0xfff8f0)},  // pale steel: spikes stand out from the lava
                {hex(0x100808), hex(0x1c0e0c), hex(0x281412), hex(0x341a16)}, 2};
    }
    return materials(Look::Water);
}

// One 8x8 cell of a page, addressed locally.
struct Cell {
    Canvas& page;
    int ox, oy;
    void set(int x, int y, Colour c) const
    {
        // Writes outside 0..7 are dropped, so a painter can never spill into a neighbouring cell.
        if (x >= 0 && x < 8 && y >= 0 && y < 8) page.set(ox + x, oy + y, c);
    }
    // Reads are not clipped: coordinates outside 0..7 read the neighbouring page pixels.
    Colour get(int x, int y) const { return page.get(ox + x, oy + y); }
    void clear(int x, int y) const { set(x, y, Clear); }
};

// A page is 40 cells across, so code 134 sits at x (134 % 40) * 8 = 112 and y (134 / 40) * 8 = 24.
// A 320x80 page holds codes 0 to 399.
Cell cell_of(Canvas& page, int code) { return {page, (code % 40) * 8, (code / 40) * 8}; }

// Which sides of a ground-like tile are open to the air.
struct Edges {
    bool top, left, right, bottom;
};

// Earth or rock: periodic noise, sparse pebbles.
Colour earth_at(const Materials& m, int x, int y, int seed, double bias = 0)
{
    // The noise is only sampled at cell-local coordinates 0..7. The bias shifts the whole cell
    // along the ramp.
    double n = fbm(x, y, 4, 2, seed, 8, 8);
    double t = 0.35 + 0.45 * n + bias;
    // Where hash01 exceeds 0.9, the pixel moves 0.2 further along the earth ramp, giving the
    // pebbles.
    if (hash01(x & 7, y & 7, seed + 5) > 0.9) t += 0.2;
    return ramp(m.earth, t);
}

// Paints a ground cell in a fixed order: the earth with shaded open edges, then the optional
// stone, then the crust and growth on an open top, and finally the rounded corners. The corners
// come last so they also cut into the crust. Variant 1 adds the stone, 2 adds growth and 3 darkens
// the earth.
void paint_ground(const Cell& c, const Materials& m, Look look, Edges e, int variant)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Colour col = earth_at(m, x, y, 3, variant == 3 ? -0.2 : 0);
            // An open left side gets a near-darkest outer column and a brightened inner one. Open
            // right and bottom sides get their darkest colour on the outer line and a 0.8 shade
            // just inside it.
            if (e.left && x == 0) col = ramp(m.earth, 0.05);
            else if (e.left && x == 1) col = shade(col, 1.15);
            if (e.right && x == 7) col = ramp(m.earth, 0.0);
            else if (e.right && x == 6) col = shade(col, 0.8);
            if (e.bottom && y == 7) col = ramp(m.earth, 0.0);
            else if (e.bottom && y == 6) col = shade(col, 0.8);
            c.set(x, y, col);
        }
    if (variant == 1) {  // a stone set in the earth
        // k is the outline at the dark end of the stone ramp, l the brightest and m and d the
        // middle tones; a dot leaves the earth showing. The six rows are drawn at cell rows 1 to
        // 6.
        static const char* stone[] = {"..kkk...", ".kllmk..", "klmmmdk.", "kmmmddk.", ".kdddk..", "..kkk..."};
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                char ch = stone[y][x];
                Colour col = ch == 'k' ? ramp(m.stone, 0.0)
                             : ch == 'l' ? ramp(m.stone, 1.0)
                             : ch == 'm' ? ramp(m.stone, 0.65)
                             : ch == 'd' ? ramp(m.stone, 0.35) : Clear;
                if (opaque(col)) c.set(x, y + 1, col);
            }
    }
    if (e.top) {
        for (int x = 0; x < 8; ++x) {
            // Depth depends only on x and the look, so every top-edge tile in a world has the same
            // crust profile and neighbouring tiles join. Water's depth of 3 gives 3 or 4 rows per
            // column.
            int depth = m.crust_depth + int(hash01(x, 1, 17 + int(look)) * 2.0);
            for (int y = 0; y < depth && y < 8; ++y) {
                // With depth 4 the rows get t of 1, 0.75, 0.5 and 0.25, giving ramp positions
                // 0.85, 0.7, 0.55 and 0.4. Row 0 is then forced to the brightest colour and row 3
                // to 0.05, so the crust stands apart from the earth below.
                double t = 1.0 - double(y) / depth;
                Colour col = ramp(m.crust, 0.25 + t * 0.6);
                if (y == 0) col = ramp(m.crust, 1.0);
                if (y == depth - 1) col = ramp(m.crust, 0.05);
                c.set(x, y, col);
            }
        }
        // Growth is only drawn when the top is open; the flowered role always passes an open top.
        if (variant == 2) {  // growth on the edge
            c.set(2, 0, m.accent);
            c.set(1, 1, shade(m.accent, 0.8));
            c.set(6, 1, m.accent2);
            c.set(5, 0, shade(m.accent2, 1.2));
        }
    }
    // Rounded outer corners.
    auto corner = [&](int x, int y, int dx, int dy) {
        c.clear(x, y);
        c.set(x + dx, y, shade(c.get(x + dx, y), 0.75));
        c.set(x, y + dy, shade(c.get(x, y + dy), 0.75));
    };
    if (e.top && e.left) corner(0, 0, 1, 1);
    if (e.top && e.right) corner(7, 0, -1, 1);
    if (e.bottom && e.left) corner(0, 7, 1, -1);
    if (e.bottom && e.right) corner(7, 7, -1, -1);
    // This runs after the corners, so the pixel under a cleared top corner is repainted in crust
    // colour. The left side gets a lighter crust tone than the right.
    if (e.left && e.top) c.set(0, 1, ramp(m.crust, 0.4));
    if (e.right && e.top) c.set(7, 1, ramp(m.crust, 0.1));
}

// Masonry: courses of bricks 4 rows high, joints staggered by 4.
void paint_masonry(const Cell& c, const Materials& m, Edges e, bool cracked)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Course 0 covers rows 0 to 3 with joints at column 7. Course 1 covers rows 4 to 7
            // with bx = (x + 4) % 8, so its joint falls at column 3. Rows 3 and 7 are mortar.
            int course = y / 4;
            int joint = course == 0 ? 0 : 4;
            int bx = (x - joint + 8) % 8;
            Colour col;
            if (y % 4 == 3 || bx == 7) col = m.mortar;
            else {
                // The noise seed changes per course. Each brick is lightened on its top row and
                // first column and darkened on its third row.
                double n = fbm(x, y, 2, 1, 29 + course, 8, 8);
                double t = 0.45 + 0.3 * n;
                if (y % 4 == 0) t += 0.25;
                if (bx == 0) t += 0.1;
                if (y % 4 == 2) t -= 0.12;
                col = ramp(m.stone, t);
            }
            // Open edges override everything, mortar included: top lightest, left light, right and
            // bottom darkest.
            if (e.top && y == 0) col = ramp(m.stone, 1.0);
            if (e.left && x == 0) col = ramp(m.stone, 0.85);
            if (e.right && x == 7) col = ramp(m.stone, 0.05);
            if (e.bottom && y == 7) col = ramp(m.stone, 0.0);
            c.set(x, y, col);
        }
    if (cracked) {
        // A fixed chain of mortar pixels running from the top edge to the bottom edge.
        static const int crack[][2] = {{2, 0}, {3, 1}, {3, 2}, {4, 4}, {5, 5}, {5, 6}, {6, 7}};
        for (const auto& p : crack) c.set(p[0], p[1], m.mortar);
    }
}

// A bevelled block of any size drawn with its top-left at (ox, oy).
void paint_bevel_block(Canvas& page, int ox, int oy, int w, int h, const std::vector<Colour>& ramp_cols,
                       bool carved)
{
    // The interior is noise centred on 0.55, since fbm minus 0.5 is scaled by 0.12. The tests run
    // in order, so column 0 and row 0 win: the top-right and bottom-left corner pixels come out
    // light. Next come the dark far edges, then the inner ring at 0.8 and 0.25.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double t = 0.55 + 0.12 * (fbm(x, y, 4, 2, 41) - 0.5);
            if (x == 0 || y == 0) t = 0.97;
            else if (x == w - 1 || y == h - 1) t = 0.0;
            else if (x == 1 || y == 1) t = 0.8;
            else if (x == w - 2 || y == h - 2) t = 0.25;
            // Only blocks at least 16 wide get the carved diamond, measured by the sum of the
            // distances from the centre. The ring between 3.5 and 4.5 is dark where x + y < w - 1
            // and light beyond, and the inside is flat 0.62. In a 16x16 block, (4, 7) has d 4 and
            // x + y 11 < 15, so it is dark.
            if (carved && w >= 16) {
                double dx = std::abs(x - (w - 1) / 2.0), dy = std::abs(y - (h - 1) / 2.0);
                double d = dx + dy;
                if (d >= 3.5 && d < 4.5) t = (x + y < w - 1) ? 0.2 : 0.85;
                else if (d < 3.5) t = 0.62;
            }
            page.set(ox + x, oy + y, ramp(ramp_cols, t));
        }
}

void paint_ledge(const Cell& c, const Materials& m, bool left_end, bool right_end)
{
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) {
            // Rows 0 to 4 are the plank: row 0 is light, row 4 dark, and the rows between carry a
            // sine grain.
            double t = y == 0 ? 0.95 : y == 4 ? 0.1 : 0.5 + 0.15 * std::sin((x + y * 3) * 1.3);
            if (x == 3 && y > 0 && y < 4) t = 0.25;  // plank joint
            c.set(x, y, ramp(m.wood, t));
        }
    // Brackets under the ends, a shadow line under the middle.
    for (int x = 0; x < 8; ++x) c.set(x, 5, ramp(m.wood, 0.0));
    // Each open end clears its corner pixels to round the plank. It then adds a bracket: column 2
    // on rows 5 to 7 and column 3 on rows 4 to 6, mirrored at columns 5 and 4 on the right. The
    // bracket pixels overwrite the shadow line and plank row 4.
    if (left_end) {
        c.clear(0, 0);
        c.clear(0, 4);
        c.clear(0, 5);
        for (int y = 5; y < 8; ++y) c.set(2, y, ramp(m.wood, 0.3)), c.set(3, y - 1, ramp(m.wood, 0.15));
    }
    if (right_end) {
        c.clear(7, 0);
        c.clear(7, 4);
        c.clear(7, 5);
        for (int y = 5; y < 8; ++y) c.set(5, y, ramp(m.wood, 0.3)), c.set(4, y - 1, ramp(m.wood, 0.15));
    }
}

void paint_hazard(const Cell& c, const Materials& m, Look look, int kind, int page)
{
    bool lava = look == Look::Lava;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The ripple moves 2 pixels a page, so four pages cover the full 8-pixel period and
            // page 3 leads back into page 0. Lava runs the other way and adds a hash term seeded
            // by the page, so its speckle changes every page.
            double ripple = std::sin(2 * Pi * (x + 2 * page) / 8.0 + y * 0.8);
            double t = 0.45 + 0.15 * ripple - y * 0.03;
            if (lava) t = 0.55 + 0.2 * std::sin(2 * Pi * (x - 2 * page) / 8.0 + y * 1.1) + 0.1 * hash01(x, y, page);
            Colour col = ramp(m.hazard, t);
            if (kind == 0 || kind == 1) {  // surface: a wave crest, air above
                double phase = kind == 0 ? 0 : 4;
                // The crest lies between 0.3 and 2.7, so int(crest) is 0 to 2. Rows above it are
                // left unwritten. For kind 0, page 0 and x 0: crest is 1.5, row 0 is skipped, row
                // 1 is foam and row 2 is light. Kind 1 is half a period ahead, so the two surface
                // tiles alternate.
                double crest = 1.5 + 1.2 * std::sin(2 * Pi * (x + 2 * page + phase) / 8.0);
                if (y < int(crest)) continue;
                if (y == int(crest)) col = m.foam;
                else if (y == int(crest) + 1) col = ramp(m.hazard, 0.9);
            }
            if (kind == 3) {  // bubbles rising
                // The bubble row is (15 - 2 page) % 8, which gives 7, 5, 3 and 1 over the pages.
                // The bubbles rise two rows a page, and the second pair sits 4 rows away from the
                // first.
                int by = (7 - 2 * page + 8) % 8;
                if ((x == 2 && y == by) || (x == 5 && y == (by + 4) % 8)) col = m.foam;
                if ((x == 3 && y == by) || (x == 6 && y == (by + 4) % 8)) col = ramp(m.hazard, 0.9);
            }
            if (kind == 4) col = shade(col, lava ? 0.62 : 0.75);  // deep and opaque; lava darker than the gold blocks
            c.set(x, y, col);
        }
}

void paint_spikes(const Cell& c, const Materials& m, bool down)
{
    // Draws two spikes, each 4 columns wide, with centres at 1.5 and 5.5. The half width grows by
    // 0.5 per row: row 1 lights columns 1 and 2, and by row 7 (3.75) all four columns are filled.
    // Columns left of a centre get the light end of the metal ramp and right ones the dark end.
    // down mirrors the rows.
    for (int s = 0; s < 2; ++s)
        for (int y = 0; y < 8; ++y) {
            double half = (y + 1) * 0.5 - 0.25;  // widening downwards from the tip
            double cx = s * 4 + 1.5;
            for (int x = s * 4; x < s * 4 + 4; ++x) {
                if (std::abs(x - cx) > half) continue;
                double t = x < cx ? 0.85 : x == int(cx) ? 0.55 : 0.2;
                if (y == 0) t = 1.0;
                c.set(x, down ? 7 - y : y, ramp(m.metal, t));
            }
        }
}

void paint_flame(const Cell& c, const Materials& m, int page, int phase)
{
    // FlameB passes phase 2, so on any page the two flame tiles show different height rows of the
    // table, and each tile steps through all four rows over the pages.
    int p = (page + phase) % 4;
    static const int heights[4][8] = {{3, 5, 7, 6, 8, 6, 4, 2}, {2, 6, 8, 7, 6, 7, 5, 3},
                                      {4, 5, 6, 8, 7, 5, 6, 2}, {3, 7, 6, 7, 8, 6, 4, 3}};
    for (int x = 0; x < 8; ++x) {
        int h = heights[p][x];
        for (int k = 0; k < h; ++k) {
            double t = double(k) / h;  // 0 at the base
            // Colours go by the fraction of each column's height: pale yellow at the base, then
            // yellow and orange, and deep red at the tip.
            Colour col = t < 0.35 ? hex(0xfff8c0) : t < 0.6 ? hex(0xffd040) : t < 0.85 ? hex(0xff8020) : hex(0xd83010);
            if (x == 0 || x == 7) col = shade(col, 0.8);
            c.set(x, 7 - k, col);
        }
    }
    (void)m;
}

// Leafy blob, pine, mushroom cap or dead branches, painted over w x h.
void paint_crown(Canvas& page, int ox, int oy, int w, int h, const Materials& m, Look look)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // dx and dy map the w x h area onto -1..1, so each shape scales to any size.
            double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            Colour col = Clear;
            if (look == Look::Snow) {  // a pine: a stack of widening tiers
                // Pine tiers repeat every 5 rows. Within a tier, rows 0 and 1 (tier below 0.25)
                // are snow, and some pixels left of centre are snow as well.
                double tier = std::fmod(y, 5.0) / 5.0;
                double half = (0.2 + 0.8 * (double(y) / h)) * (0.6 + 0.4 * tier);
                if (std::abs(dx) <= half) {
                    double t = 0.35 + 0.4 * (dx < 0 ? 1 : 0.3) - tier * 0.2;
                    col = ramp(m.plant, t);
                    if (tier < 0.25 || (dx < -0.1 && hash01(x, y, 3) < 0.3)) col = hex(0xf4faff);
                }
            } else if (look == Look::Cave) {  // a mushroom cap
                double cap = dy + 0.3;
                // An ellipse raised by 0.3 and cut off at dy 0.55 forms the cap. Rows below dy
                // 0.35 are painted darkest as its underside.
                if (dx * dx + cap * cap * 1.6 < 1.0 && dy < 0.55) {
                    col = ramp(m.plant, 0.55 - dy * 0.3 - dx * 0.15);
                    // Round pale spots on the cap.
                    static const double spots[][3] = {{0.25, 0.3, 1.6}, {0.5, 0.2, 1.3}, {0.75, 0.35, 1.5},
                                                      {0.38, 0.55, 1.2}, {0.64, 0.6, 1.1}};
                    for (const auto& sp : spots) {
                        // Spot centres are given as fractions of w and h, and their radii in
                        // pixels.
                        double sx = x + 0.5 - sp[0] * w, sy = y + 0.5 - sp[1] * h;
                        if (sx * sx + sy * sy < sp[2] * sp[2]) col = sx + sy < 0 ? m.bark : shade(m.bark, 0.8);
                    }
                    if (dy > 0.35) col = ramp(m.plant, 0.05);
                }
            } else {
                // The round blob's edge wobbles by the sine bump. Its rim is darkest, and light
                // falls from the upper left with some hash noise.
                double r = dx * dx + dy * dy * 1.1;
                double bump = 0.12 * std::sin(x * 1.7) * std::sin(y * 1.3);
                if (r < 1.0 + bump) {
                    double light = 0.6 - dx * 0.25 - dy * 0.3 + (hash01(x, y, 4) - 0.5) * 0.3;
                    col = ramp(m.plant, light);
                    if (r > 0.82 + bump) col = ramp(m.plant, 0.0);
                    if (look == Look::Title && hash01(x, y, 9) > 0.88) col = hex(0xfff0f8);
                    if (look == Look::Lava && hash01(x, y, 9) > 0.92) col = m.accent;  // embers
                }
            }
            // Only opaque pixels are written, so the crown lies over whatever is already on the
            // canvas.
            if (opaque(col)) page.set(ox + x, oy + y, col);
        }
}

// Code 6 is drawn half see-through over the background, so it has to be a
// veil: one light tint with only faint detail, letting the background's
// shapes show through. A strong pattern of its own makes it read as a
// block one cannot pass.
void paint_glass(const Cell& c, const Materials& m, Look look, int page)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            double t;
            switch (look) {
            case Look::Water:  // falling water: streaks sliding down two pixels a page
                // The hash row is taken as (y - 2 page) & 7, so the streak pattern slides down two
                // rows a page. Every third column, starting at column 1, is brightened.
                t = 0.45 + 0.3 * hash01(x, (y - 2 * page) & 7, 61) * (x % 3 == 1 ? 1.2 : 0.7);
                break;
            case Look::Title: {  // pale leaded glass catching the dusk light
                bool lead = x == 0 || y == 0;
                // Row 0 and column 0 are lead lines. Panes above the anti-diagonal (x + y < 8) use
                // glass colour 2 and those below use colour 3, so the ramp needs at least four
                // entries; every look gives four.
                int pane = x + y < 8 ? 2 : 3;
                Colour col = lead ? hex(0xd8b880) : m.glass[size_t(pane)];  // gilt came
                // The glint lies on the diagonal x - y = 1 on even pages and x - y = 3 on odd
                // pages.
                if (!lead && x - y == 1 + 2 * (page % 2)) col = mix(col, hex(0xffffff), 0.4);  // a glint
                c.set(x, y, col);
                continue;
            }
            case Look::Cave:  // mist: soft wisps drifting upwards a pixel a page
                t = 0.55 + 0.12 * std::sin(2 * Pi * (x + 2 * ((y + page) & 7)) / 8.0);
                break;
            default:  // ice or heat haze: a faint diagonal shimmer
                t = 0.55 + 0.12 * std::sin(2 * Pi * (x + y + 2 * page) / 8.0) + 0.05 * hash01(x, y, 63);
            }
            c.set(x, y, ramp(m.glass, t));
        }
}

// A door of light: bright down the middle of each cell, violet at the
// sides, with motes rising two pixels a page.
void paint_exit(const Cell& c, int page)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // glow is 1 at column 3.5 and 0.125 at columns 0 and 7. Times 0.9, plus a wave of at
            // most 0.12, this keeps t between about 0 and 0.9.
            double glow = 1.0 - std::abs(x - 3.5) / 4.0;
            double wave = 0.12 * std::sin(2 * Pi * (y + 2 * page) / 8.0 + x * 0.6);
            Colour col = ramp({hex(0x2a0c5a), hex(0x6a2cc8), hex(0x48b8f0), hex(0xe8fcff)}, glow * 0.9 + wave);
            // For column 2 the mote is on the row where (y + 2 page) % 8 is 1: rows 1, 7, 5 and 3
            // over the pages, so it rises two rows a page.
            int mote = (y + 2 * page) % 8;
            if ((x == 2 && mote == 1) || (x == 5 && mote == 5)) col = hex(0xffffff);
            c.set(x, y, col);
        }
}

// Paints the small decoration roles that need no edges. Any other role falls into the default
// case, which does nothing, so the cell keeps whatever it holds.
void paint_decoration(const Cell& c, const Materials& m, Look look, Role role, int page)
{
    switch (role) {
    case Role::Tuft:
        for (int b = 0; b < 4; ++b) {
            // Blades stand at columns 1, 3, 5 and 7 with heights 3, 4, 5 and 6. Tips bend left on
            // even blades and right on odd ones, so the last tip lands at column 8 and Cell::set
            // drops it.
            int x = 1 + b * 2, h = 3 + (b * 5) % 4;
            for (int k = 0; k < h; ++k) c.set(x + (k == h - 1 ? (b % 2 ? 1 : -1) : 0), 7 - k, ramp(m.crust, 0.3 + 0.2 * k));
        }
        break;
    case Role::TallGrass:
        for (int b = 0; b < 3; ++b) {
            int x = 1 + b * 3;
            // On pages 1 and 2 the top two rows of each blade lean one column right. The
            // right-hand blade at column 7 loses those pixels to the cell clip.
            int sway = (page == 1 || page == 2) ? 1 : 0;
            for (int k = 0; k < 8; ++k) c.set(x + (k > 5 ? sway : 0), 7 - k, ramp(m.crust, 0.2 + 0.1 * k));
            if (look == Look::Water) c.set(x, 0, m.bark), c.set(x, 1, m.bark);
        }
        break;
    case Role::Flower:
        for (int k = 0; k < 4; ++k) c.set(4, 7 - k, ramp(m.crust, 0.3));
        c.set(3, 5, ramp(m.crust, 0.6));
        for (int y = 1; y < 4; ++y)
            for (int x = 3; x < 6; ++x) c.set(x, y, (x == 4 && y == 2) ? m.accent2 : m.accent);
        c.set(4, 0, m.accent);
        c.set(2, 2, m.accent);
        c.set(6, 2, m.accent);
        break;
    case Role::Pebble:
        for (int y = 5; y < 8; ++y)
            for (int x = 1; x < 7; ++x) {
                if ((y == 5 && (x == 1 || x == 6))) continue;
                c.set(x, y, ramp(m.stone, y == 5 ? 0.9 : x > 4 ? 0.25 : 0.55));
            }
        break;
    case Role::Sprout:
        if (look == Look::Cave || look == Look::Snow) {  // crystal shards
            static const char* shard[] = {"...l....", "..lm....", "..lm..l.", ".llmd.lm",
                                          ".lmmdlmd", ".lmmdlmd", "llmmdmdd", "kkkkkkkk"};
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    char ch = shard[y][x];
                    Colour col = ch == 'l' ? hex(0xf0ffff) : ch == 'm' ? m.accent2 : ch == 'd' ? shade(m.accent2, 0.6)
                                 : ch == 'k' ? ramp(m.earth, 0.1) : Clear;
                    if (opaque(col)) c.set(x, y, col);
                }
        } else {  // a little mushroom
            for (int x = 1; x < 7; ++x) c.set(x, 3, m.accent2), c.set(x, 2, x > 1 && x < 6 ? shade(m.accent2, 1.2) : Clear);
            c.set(3, 1, shade(m.accent2, 1.3));
            c.set(4, 1, shade(m.accent2, 1.3));
            c.set(2, 2, hex(0xffffff));
            for (int y = 4; y < 8; ++y) c.set(3, y, hex(0xf0e0c8)), c.set(4, y, hex(0xc8b8a0));
        }
        break;
    case Role::Vine:
        for (int y = 0; y < 8; ++y) {
            // The vine zigzags through columns 3, 4, 3 and 2 over each 4 rows. Leaves grow right
            // on the second row of each group and left on the fourth.
            int x = 3 + (y % 4 == 1 ? 1 : 0) - (y % 4 == 3 ? 1 : 0);
            if (look == Look::Cave || look == Look::Lava) {  // chain links
                bool link = (y % 4) < 3;
                c.set(2, y, link && y % 4 != 1 ? ramp(m.metal, 0.5) : Clear);
                c.set(5, y, link && y % 4 != 1 ? ramp(m.metal, 0.2) : Clear);
                if (y % 4 == 0 || y % 4 == 2) c.set(3, y, ramp(m.metal, 0.7)), c.set(4, y, ramp(m.metal, 0.4));
                if (y % 4 == 3) c.set(3, y, ramp(m.metal, 0.6)), c.set(4, y, ramp(m.metal, 0.3));
            } else {
                c.set(x, y, ramp(m.plant, 0.3));
                if (y % 4 == 1) c.set(x + 1, y, ramp(m.plant, 0.8)), c.set(x + 2, y, ramp(m.plant, 0.6));
                if (y % 4 == 3) c.set(x - 1, y, ramp(m.plant, 0.7)), c.set(x - 2, y, ramp(m.plant, 0.5));
            }
        }
        break;
    case Role::Lamp: {
        // Later writes win. On even pages (3, 3) ends white and the flame fills rows 2 and 3. On
        // odd pages the pixels move to (3, 2), (4, 1) and (3, 1), so the flame grows a row. Page 2
        // also lights (4, 1).
        int flick = page % 2;
        for (int y = 4; y < 8; ++y) c.set(3, y, m.bark), c.set(4, y, shade(m.bark, 0.7));
        c.set(2, 4, ramp(m.metal, 0.6));
        c.set(5, 4, ramp(m.metal, 0.3));
        c.set(3, 3 - flick, hex(0xffd040));
        c.set(4, 3, hex(0xff8020));
        c.set(3, 3, hex(0xfff8c0));
        c.set(4, 2 - flick, hex(0xffb030));
        c.set(3, 1 - flick + 1, hex(0xff9020));
        if (page == 2) c.set(4, 1, hex(0xff6010));
        break;
    }
    case Role::Thorns:
        for (int y = 2; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Tangled stems fill the places in rows 2 to 7 where the sine is near zero.
                double d = std::abs(std::sin(x * 1.2 + y * 0.7));
                if (d < 0.35) c.set(x, y, ramp(m.plant, 0.15));
            }
        for (int k = 0; k < 6; ++k) {
            // The six thorn points come from hash positions in rows 2 to 7, each with a darker
            // pixel just above it.
            int x = int(hash01(k, 0, 71) * 8), y = 2 + int(hash01(k, 1, 71) * 6);
            c.set(x, y, hex(0xf0f0e0));
            c.set(x, y - 1, hex(0xc0c0b0));
        }
        break;
    default: break;
    }
}

// Cuts an object picture into tile cells; "transparent" stays transparent.
void cut_into(Canvas& page, const Canvas& picture, int sx, int sy, int w_cells, int h_cells, const int* codes)
{
    for (int j = 0; j < h_cells; ++j)
        for (int i = 0; i < w_cells; ++i) {
            int code = codes[j * w_cells + i];
            Cell c = cell_of(page, code);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) c.set(x, y, picture.get(sx + i * 8 + x, sy + j * 8 + y));
        }
}

}  // namespace

// Paints four 320x80 pages, each by walking the whole tile plan and painting every entry's cell.
// The page index p drives the moving tiles, while the still roles paint the same cell on every
// page. Roles that span several cells write a fixed list of codes rather than the entry's own
// code.
std::vector<Canvas> paint_tile_pages(const ArtBook& art, Look look, const Canvas& objects)
{
    (void)art;
    Materials m = materials(look);
    std::vector<Canvas> pages;
    for (int p = 0; p < 4; ++p) {
        Canvas page(320, 80);
        for (const TilePlanEntry& e : tile_plan()) {
            Cell c = cell_of(page, e.code);
            switch (e.role) {
            case Role::GroundTL: paint_ground(c, m, look, {true, true, false, false}, 0); break;
            case Role::GroundT: paint_ground(c, m, look, {true, false, false, false}, 0); break;
            case Role::GroundTR: paint_ground(c, m, look, {true, false, true, false}, 0); break;
            case Role::GroundL: paint_ground(c, m, look, {false, true, false, false}, 0); break;
            case Role::Ground: paint_ground(c, m, look, {false, false, false, false}, 0); break;
            case Role::GroundR: paint_ground(c, m, look, {false, false, true, false}, 0); break;
            case Role::GroundBL: paint_ground(c, m, look, {false, true, false, true}, 0); break;
            case Role::GroundB: paint_ground(c, m, look, {false, false, false, true}, 0); break;
            case Role::GroundBR: paint_ground(c, m, look, {false, false, true, true}, 0); break;
            case Role::GroundStones: paint_ground(c, m, look, {false, false, false, false}, 1); break;
            case Role::GroundTopFlowers: paint_ground(c, m, look, {true, false, false, false}, 2); break;
            case Role::GroundDark: paint_ground(c, m, look, {false, false, false, false}, 3); break;
            case Role::StoneTL: paint_masonry(c, m, {true, true, false, false}, false); break;
            case Role::StoneT: paint_masonry(c, m, {true, false, false, false}, false); break;
            case Role::StoneTR: paint_masonry(c, m, {true, false, true, false}, false); break;
            case Role::StoneL: paint_masonry(c, m, {false, true, false, false}, false); break;
            case Role::Stone: paint_masonry(c, m, {false, false, false, false}, false); break;
            case Role::StoneR: paint_masonry(c, m, {false, false, true, false}, false); break;
            case Role::StoneBL: paint_masonry(c, m, {false, true, false, true}, false); break;
            case Role::StoneB: paint_masonry(c, m, {false, false, false, true}, false); break;
            case Role::StoneBR: paint_masonry(c, m, {false, false, true, true}, false); break;
            case Role::StoneCracked: paint_masonry(c, m, {false, false, false, false}, true); break;
            case Role::BackWall:
            case Role::BackWallTop:
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) {
                        double n = fbm(x, y, 4, 2, 77, 8, 8);
                        Colour col = ramp(m.back, 0.3 + 0.5 * n);
                        // The top variant adds a light line on row 0 and a dark line under it.
                        if (e.role == Role::BackWallTop && y == 0) col = ramp(m.back, 1.0);
                        if (e.role == Role::BackWallTop && y == 1) col = ramp(m.back, 0.0);
                        c.set(x, y, col);
                    }
                break;
            case Role::Block: paint_bevel_block(page, c.ox, c.oy, 8, 8, m.stone, false); break;
            // Same bevel as Block, but with the metal ramp instead of the stone one.
            case Role::SmallBlock: paint_bevel_block(page, c.ox, c.oy, 8, 8, m.metal, false); break;
            case Role::BigTL: {
                Canvas big(16, 16);
                paint_bevel_block(big, 0, 0, 16, 16, m.stone, true);
                static const int codes[] = {28, 29, 30, 31};
                // The carved 16x16 block is cut row-major: its top half goes to codes 28 and 29
                // and its bottom half to 30 and 31.
                cut_into(page, big, 0, 0, 2, 2, codes);
                break;
            }
            case Role::PillarTop:
            case Role::Pillar:
            case Role::PillarBase:
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) {
                        // The capital's top 3 rows and the base's bottom 3 rows span the full
                        // cell. The shaft covers columns 1 to 6, lightest at column 2.5, with
                        // flutes darkened at columns 3 and 5.
                        bool wide = (e.role == Role::PillarTop && y < 3) || (e.role == Role::PillarBase && y > 4);
                        if (!wide && (x < 1 || x > 6)) continue;
                        double t = 0.3 + 0.6 * (1.0 - std::abs(x - 2.5) / 5.0);
                        if (!wide && (x == 3 || x == 5)) t -= 0.2;  // fluting
                        if (wide && (y == 0 || y == 7)) t = y == 0 ? 1.0 : 0.0;
                        if (wide && (y == 2 || y == 5)) t = 0.15;
                        c.set(x, y, ramp(m.stone, t));
                    }
                break;
            case Role::LedgeL: paint_ledge(c, m, true, false); break;
            case Role::LedgeM: paint_ledge(c, m, false, false); break;
            case Role::LedgeR: paint_ledge(c, m, false, true); break;
            case Role::LedgeSingle: paint_ledge(c, m, true, true); break;
            case Role::BridgeL:
            case Role::BridgeM:
            case Role::BridgeR:
                for (int x = 0; x < 8; ++x) {
                    // The plank rows 1 to 3 have a dark gap every fourth column, with a rail on
                    // row 0 and a shadow on row 4. The end pieces add a full-height post at
                    // columns 1 and 2 (left) or 5 and 6 (right).
                    for (int y = 1; y < 4; ++y) c.set(x, y, ramp(m.wood, x % 4 == 3 ? 0.15 : y == 1 ? 0.9 : 0.55));
                    c.set(x, 0, ramp(m.wood, 0.3));
                    c.set(x, 4, ramp(m.wood, 0.05));
                }
                if (e.role != Role::BridgeM) {
                    int px = e.role == Role::BridgeL ? 1 : 5;
                    for (int y = 0; y < 8; ++y) c.set(px, y, ramp(m.wood, 0.7)), c.set(px + 1, y, ramp(m.wood, 0.25));
                }
                break;
            case Role::Crate:
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) {
                        double t = 0.55;
                        // The frame is light on the top and left and dark on the bottom and right.
                        // The dark test wins at shared corners, so (7, 0) and (0, 7) are dark. The
                        // two diagonals form the brace.
                        if (x == 0 || y == 0 || x == 7 || y == 7) t = (x == 7 || y == 7) ? 0.05 : 0.85;
                        else if (x == y || x == 7 - y) t = 0.3;
                        c.set(x, y, ramp(m.wood, t));
                    }
                break;
            case Role::SurfaceA: paint_hazard(c, m, look, 0, p); break;
            case Role::SurfaceB: paint_hazard(c, m, look, 1, p); break;
            case Role::Body: paint_hazard(c, m, look, 2, p); break;
            case Role::BodyBubbles: paint_hazard(c, m, look, 3, p); break;
            case Role::DeepBody: paint_hazard(c, m, look, 4, p); break;
            case Role::SpikesUp: paint_spikes(c, m, false); break;
            case Role::SpikesDown: paint_spikes(c, m, true); break;
            case Role::FlameA: paint_flame(c, m, p, 0); break;
            case Role::FlameB: paint_flame(c, m, p, 2); break;
            case Role::Glass: paint_glass(c, m, look, p); break;
            case Role::Exit: paint_exit(c, p); break;
            case Role::BushL: {
                Canvas bush(16, 8);
                Materials leafy = m;
                if (look == Look::Cave) leafy.plant = {hex(0x163028), hex(0x24503c), hex(0x387050), hex(0x60a070)};
                // Snow and Cave bushes are painted as the round blob, and Cave swaps in green
                // leaves for its mushroom palette.
                paint_crown(bush, 0, 0, 16, 12, leafy, look == Look::Snow || look == Look::Cave ? Look::Water : look);
                if (look == Look::Snow)
                    for (int x = 0; x < 16; ++x)
                        for (int y = 0; y < 8; ++y)
                            if (opaque(bush.get(x, y))) {
                                // The loop stops at each column's topmost opaque pixel, so only
                                // that pixel can be turned snow white.
                                if (!opaque(bush.get(x, y - 1)) || (y < 3 && hash01(x, y, 2) < 0.5))
                                    bush.set(x, y, hex(0xf4faff));
                                break;
                            }
                static const int codes[] = {48, 49};
                Canvas shifted(16, 8);
                // The top eight rows of the crown, which was laid out 12 rows tall, move down two
                // rows before being cut into codes 48 and 49.
                shifted.paste(bush.crop(0, 0, 16, 8), 0, 2);
                cut_into(page, shifted, 0, 0, 2, 1, codes);
                break;
            }
            case Role::CrownTL: {
                Canvas crown(24, 16);
                paint_crown(crown, 0, 0, 24, 16, m, look);
                static const int codes[] = {134, 135, 136, 137, 138, 139};
                // The 24x16 crown becomes codes 134 to 136 across the top and 137 to 139 below.
                cut_into(page, crown, 0, 0, 3, 2, codes);
                break;
            }
            case Role::Trunk:
                for (int y = 0; y < 8; ++y)
                    for (int x = 2; x < 6; ++x) {
                        // Factors above 1 brighten the left column and 0.6 darkens the right one.
                        // The (y + x) % 4 pattern adds bark marks.
                        double t = x == 2 ? 1.25 : x == 5 ? 0.6 : ((y + x) % 4 == 0 ? 0.75 : 1.0);
                        c.set(x, y, shade(m.bark, t));
                    }
                break;
            case Role::BrickL: {
                static const int codes[] = {1, 2, 3};
                // Copies the 24x8 strip at row 48 of the objects picture into codes 1 to 3. The
                // crumble strip below copies 16x8 at row 64 into codes 4 and 5.
                cut_into(page, objects, 0, 48, 3, 1, codes);
                break;
            }
            case Role::CrumbleL: {
                static const int codes[] = {4, 5};
                cut_into(page, objects, 0, 64, 2, 1, codes);
                break;
            }
            case Role::DiamondTL: {
                static const int codes[] = {43, 44, 83, 84};
                // The frame column is 16 * ((3p) % 10): pages 0 to 3 read x 0, 48, 96 and 144.
                cut_into(page, objects, 16 * ((p * 3) % 10), 0, 2, 2, codes);
                break;
            }
            case Role::BonusTL: {
                static const int codes[] = {45, 46, 47, 85, 86, 87};
                // Pages read x 0, 48, 96 and 144 on row 16. The frame's top-left cell is also
                // copied into code 254.
                cut_into(page, objects, 24 * (p * 2), 16, 3, 2, codes);
                static const int item[] = {254};
                cut_into(page, objects, 24 * (p * 2), 16, 1, 1, item);
                break;
            }
            case Role::UsedTL: {
                static const int codes[] = {40, 41, 42, 80, 81, 82};
                // Always the same source at (192, 32), so the used box looks identical on every
                // page.
                cut_into(page, objects, 24 * 8, 32, 3, 2, codes);
                break;
            }
            default:
                paint_decoration(c, m, look, e.role, p);
                break;
            }
        }
        // A page's position in the result is its animation index, 0 to 3.
        pages.push_back(page);
    }
    return pages;
}
