// art.h: hand-made pixel art kept as text: palettes (one character per
// colour) and grids of those characters.
//
//   palette NAME [: BASE]      colours; a BASE palette is copied first
//   k 101018                   character, then RRGGBB hex (or "clear")
//   end
//   grid NAME WIDTH HEIGHT     followed by HEIGHT rows of characters;
//   ....kk....                 '.' and ' ' are always transparent
#pragma once

#include <map>
#include <string>
#include <vector>

#include "canvas.h"

struct Palette {
    std::map<char, Colour> colours;
};

struct Grid {
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;
};

struct ArtBook {
    std::map<std::string, Palette> palettes;
    std::map<std::string, Grid> grids;
};

// Reads every *.txt file of the folder (in name order); false with a
// message naming file and line when something is malformed.
bool load_art_folder(const std::string& folder, ArtBook& book, std::string& error);
bool load_art_text(const std::string& text, const std::string& origin, ArtBook& book, std::string& error);

// The grid painted with the palette; ends the program on unknown names or
// characters, since a picture must never be built from a typo.
Canvas render(const ArtBook& book, const std::string& grid, const std::string& palette);
