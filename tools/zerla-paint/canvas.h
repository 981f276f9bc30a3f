// canvas.h: a picture being painted, in 8-bit RGB with a "nothing here"
// flag, and its output as the game's 16-bit TGA files and as PNG previews.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 0xAARRGGBB; alpha 0 means transparent, anything else is opaque.
using Colour = uint32_t;
constexpr Colour Clear = 0;

inline Colour rgb(int r, int g, int b)
{
    auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}
inline Colour hex(uint32_t v) { return 0xFF000000u | v; }
inline int red(Colour c) { return c >> 16 & 255; }
inline int green(Colour c) { return c >> 8 & 255; }
inline int blue(Colour c) { return c & 255; }
inline bool opaque(Colour c) { return (c >> 24) != 0; }

// t = 0 gives a, t = 1 gives b.
Colour mix(Colour a, Colour b, double t);
// Scales brightness: f > 1 lightens, f < 1 darkens.
Colour shade(Colour c, double f);
// Picks from a list of colours spread evenly over 0..1.
Colour ramp(const std::vector<Colour>& stops, double t);

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;

    Canvas() = default;
    Canvas(int w, int h, Colour fill = Clear) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    Colour get(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? Clear : pixels[size_t(y) * width + x];
    }
    void set(int x, int y, Colour c)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[size_t(y) * width + x] = c;
    }
    // Mixes c over the pixel by t (0..1); over a transparent pixel c is set.
    void blend(int x, int y, Colour c, double t);
    void fill_rect(int x, int y, int w, int h, Colour c);
    // Copies the opaque pixels of src (optionally left-right mirrored).
    void paste(const Canvas& src, int x, int y, bool mirror = false);
    Canvas crop(int x, int y, int w, int h) const;
};

// How transparent pixels and black are written into a TGA.
enum class TgaKind {
    Opaque,  // every pixel as it is (transparent ones become black)
    Sprite,  // transparent = 0; drawn black becomes a near-black
    Keyed,   // transparent = the tile key; drawn pixels never equal it
};

// The 16-bit word every tile sheet uses for transparent pixels (magenta).
constexpr uint16_t TileKeyWord = 0x7C1F;
constexpr uint16_t NearBlackWord = 0x0421;

uint16_t to_word(Colour c);
std::vector<uint16_t> to_words(const Canvas& c, TgaKind kind);
bool write_tga(const std::string& path, const Canvas& c, TgaKind kind);
// Writes the picture as the game would show it (16-bit rounding), with
// transparent pixels as a dark checkerboard, scaled up by an integer factor.
bool write_png(const std::string& path, const Canvas& c, int scale = 1);
// Full colour with transparency, for pictures outside the game (the icon).
bool write_png_rgba(const std::string& path, const Canvas& c, int scale = 1);
