// icon.cpp: the game's icon for desktops and menus.
#include <cstdio>

#include "paint.h"

Canvas paint_icon(const ArtBook& art, int size)
{
    Canvas c = render(art, size == 24 ? "icon_tile24" : "icon_tile32", "icon");
    // On the small tile she fills it and her hair and boots cross its rim,
    // as if she jumped out of it; on the big one she stays inside.
    c.paste(render(art, "hero_jump", "hero"), size == 24 ? 0 : 4, size == 24 ? 0 : 3);
    return c;
}

bool write_svg(const std::string& path, const Canvas& c)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                 "shape-rendering=\"crispEdges\">\n",
                 c.width * 8, c.height * 8, c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width;) {
            Colour p = c.get(x, y);
            int run = 1;
            while (x + run < c.width && c.get(x + run, y) == p) ++run;
            if (opaque(p))
                std::fprintf(f, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06x\"/>\n", x, y, run,
                             p & 0xFFFFFF);
            x += run;
        }
    std::fputs("</svg>\n", f);
    return std::fclose(f) == 0;
}
