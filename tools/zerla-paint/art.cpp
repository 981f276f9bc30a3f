// art.cpp: the text pixel-art reader.
#include "art.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Strips trailing CR, LF, space and tab, so CRLF files and trailing blanks parse the same as plain
// LF files; leading whitespace is kept because ' ' is a transparent cell in grid rows.
std::string trim_right(std::string s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

}  // namespace

// Reads line by line, and the palette and grid blocks pull their own lines from the same stream,
// so number stays the true line for messages. A later definition of the same name replaces the
// earlier one, and on failure whatever was stored before the bad line stays in book.
bool load_art_text(const std::string& text, const std::string& origin, ArtBook& book, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Builds "origin:line: why" and returns false so each check can be written as return
    // fail(...), e.g. "hero.txt:12: bad grid size".
    auto fail = [&](const std::string& why) {
        error = origin + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        line = trim_right(line);
        // A '#' only starts a comment as the first character of a line.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string keyword, name;
        words >> keyword >> name;
        if (keyword == "palette") {
            Palette p;
            std::string colon, base;
            // The base must already be in book, from earlier in this text or from a file loaded
            // before it. Its colours are copied first, so entries below override them.
            if (words >> colon >> base) {
                if (colon != ":" || !book.palettes.count(base)) return fail("unknown base palette " + base);
                p = book.palettes[base];
            }
            for (;;) {
                if (!std::getline(in, line)) return fail("palette " + name + " has no end");
                ++number;
                line = trim_right(line);
                if (line.empty() || line[0] == '#') continue;
                if (line == "end") break;
                std::istringstream entry(line);
                std::string ch, value;
                entry >> ch >> value;
                if (ch.size() != 1 || value.empty()) return fail("bad palette entry");
                if (value == "clear") {
                    p.colours[ch[0]] = Clear;
                } else {
                    char* stop = nullptr;
                    // The value must be exactly six characters and all of them hex: "101018"
                    // passes, "10101" fails on size and "10101g" leaves stop on the 'g'.
                    unsigned long v = std::strtoul(value.c_str(), &stop, 16);
                    if (value.size() != 6 || *stop) return fail("bad colour " + value);
                    p.colours[ch[0]] = hex(uint32_t(v));
                }
            }
            // Stored only after "end", so a palette that fails part way adds nothing.
            book.palettes[name] = p;
        } else if (keyword == "grid") {
            Grid g;
            if (!(words >> g.width >> g.height) || g.width <= 0 || g.height <= 0) return fail("bad grid size");
            // Grid rows are taken as they come: a blank or '#' line here counts as a row, not a
            // comment.
            for (int r = 0; r < g.height; ++r) {
                if (!std::getline(in, line)) return fail("grid " + name + " is short");
                ++number;
                line = trim_right(line);
                if (int(line.size()) > g.width) return fail("row wider than " + std::to_string(g.width));
                // Short rows are padded with '.', so trailing transparent cells may be left out;
                // with width 10, "..kk" becomes "..kk......".
                line.resize(size_t(g.width), '.');
                g.rows.push_back(line);
            }
            book.grids[name] = g;
        } else {
            return fail("unknown keyword " + keyword);
        }
    }
    return true;
}

// Only .txt files directly in the folder are read. Sorting by path puts them in name order, so a
// palette can name a BASE from a file that sorts earlier. Loading stops at the first failing file.
bool load_art_folder(const std::string& folder, ArtBook& book, std::string& error)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    if (ec) {
        error = folder + ": " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f);
        std::stringstream all;
        all << in.rdbuf();
        // Messages name only the file, not the full path.
        if (!load_art_text(all.str(), f.filename().string(), book, error)) return false;
    }
    return true;
}

// Loaded rows are always exactly width long, so indexing them is in range. Any unknown name or
// character ends the program with status 1.
Canvas render(const ArtBook& book, const std::string& grid, const std::string& palette)
{
    auto g = book.grids.find(grid);
    auto p = book.palettes.find(palette);
    if (g == book.grids.end() || p == book.palettes.end()) {
        std::fprintf(stderr, "zerla-paint: unknown grid %s or palette %s\n", grid.c_str(), palette.c_str());
        std::exit(1);
    }
    Canvas c(g->second.width, g->second.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            char ch = g->second.rows[size_t(y)][size_t(x)];
            // These cells are skipped, so they keep whatever the new canvas holds.
            if (ch == '.' || ch == ' ') continue;
            auto it = p->second.colours.find(ch);
            if (it == p->second.colours.end()) {
                std::fprintf(stderr, "zerla-paint: grid %s uses '%c', not in palette %s\n", grid.c_str(), ch,
                             palette.c_str());
                std::exit(1);
            }
            c.set(x, y, it->second);
        }
    return c;
}
