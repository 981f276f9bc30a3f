// preview.cpp: the reviewer's pictures.
#include "preview.h"

#include <map>

namespace {

// Averages each channel with integer division, rounding down. For example, red 255 mixed with 0
// gives 127.
Colour half_mix(Colour a, Colour b)
{
    return rgb((red(a) + red(b)) / 2, (green(a) + green(b)) / 2, (blue(a) + blue(b)) / 2);
}

// Copies a w by h rectangle from src at (sx, sy) to dst at (x, y). blend_all is tested first and
// overrides keyed_blend: every pixel is mixed 50% with the destination, and a non-opaque source
// pixel counts as magenta. Otherwise non-opaque source pixels are skipped, and keyed_blend mixes
// the opaque ones 50%.
void blit(Canvas& dst, const Canvas& src, int x, int y, int w, int h, int sx, int sy, bool keyed_blend = false,
          bool blend_all = false)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            Colour c = src.get(sx + i, sy + j);
            Colour d = dst.get(x + i, y + j);
            if (blend_all) {
                dst.set(x + i, y + j, half_mix(opaque(c) ? c : rgb(255, 0, 255), d));
                continue;
            }
            if (!opaque(c)) continue;
            dst.set(x + i, y + j, keyed_blend ? half_mix(c, d) : c);
        }
}

}  // namespace

// Nearest-neighbour enlargement: each source pixel becomes a factor by factor block. With factor
// 2, out(5, 3) reads c(2, 1). factor must be positive because it is a divisor.
Canvas scaled(const Canvas& c, int factor)
{
    Canvas out(c.width * factor, c.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.set(x, y, c.get(x / factor, y / factor));
    return out;
}

// The output takes the scene's size, and the overlay is read at the same coordinates.
Canvas blended(const Canvas& scene, const Canvas& overlay)
{
    Canvas out = scene;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.set(x, y, half_mix(scene.get(x, y), overlay.get(x, y)));
    return out;
}

// Builds a symbol-to-code map from the plan. It then draws the background, the optional clouds and
// up to 25 rows by 40 columns of 8x8 tiles from page 0, shifted 30 rows down so the last row ends
// at 230.
Canvas stage_view(const WorldPictures& w, const std::vector<std::string>& map, const Canvas& sprites,
                  const Canvas clouds[2])
{
    std::map<char, int> codes;
    for (const TilePlanEntry& e : tile_plan()) codes[e.symbol] = e.code;
    Canvas view(320, 240, rgb(0, 0, 0));
    blit(view, w.background, 0, 0, 320, 240, 0, 0);
    if (w.clouds) {
        blit(view, clouds[0], 0, 0, 320, 23, 40, 0);
        blit(view, clouds[1], 0, 24, 320, 42, 100, 0);
    }
    const Canvas& page = w.tiles[0];
    for (int r = 0; r < 25 && r < int(map.size()); ++r)
        for (int k = 0; k < 40 && k < int(map[r].size()); ++k) {
            char ch = map[r][k];
            if (ch == ' ') continue;
            auto it = codes.find(ch);
            int code = it == codes.end() ? 0 : it->second;
            // Creatures and the heroine are marked with digits in a
            // separate pass; markers show their tile pictures.
            if (code == 0) continue;
            // A page holds 40 tiles per row. For example, code 68 is read from (224, 8) and code
            // 255 from (120, 48).
            int sx = (code % 40) * 8, sy = (code / 40) * 8;
            // Codes 8..11 (surfaces and bodies) use keyed blending, and code 6 (glass) is blended
            // in full, so both come out half see-through. Code 100 is drawn opaque.
            blit(view, page, k * 8, r * 8 + 30, 8, 8, sx, sy, code >= 8 && code <= 11, code == 6);
        }
    return view;
}

Canvas contact_sheet(const WorldPictures& w, const Canvas& scene)
{
    Canvas sheet(960, 480 + 240 + 240 + 80 + 240 + 8 * 4, rgb(24, 24, 32));
    int y = 0;
    sheet.paste(scaled(scene, 2), 0, y);
    sheet.paste(scaled(w.objects.crop(0, 0, 160, 80), 2), 640, y);
    y += 480 + 8;
    sheet.paste(w.background, 0, y);
    y += 240 + 8;
    sheet.paste(scaled(w.tiles[0], 3), 0, y);
    y += 240 + 8;
    for (int p = 1; p < 4; ++p) sheet.paste(w.tiles[p], 320 * (p - 1), y);
    y += 80 + 8;
    sheet.paste(scaled(w.objects.crop(0, 0, 320, 80), 3), 0, y);
    return sheet;
}
