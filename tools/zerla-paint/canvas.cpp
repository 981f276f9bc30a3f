// canvas.cpp: painting helpers, TGA and PNG output.
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "resources/tga_write.h"

// Interpolates each channel and rounds, e.g. red 0 to 255 at t 0.5 gives lround(127.5) = 128. If
// either side is transparent, the other is returned unchanged and t is ignored.
Colour mix(Colour a, Colour b, double t)
{
    if (!opaque(a)) return b;
    if (!opaque(b)) return a;
    auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return rgb(m(red(a), red(b)), m(green(a), green(b)), m(blue(a), blue(b)));
}

// A factor up to 1 darkens by scaling and truncating. Above 1, the factor moves each channel
// toward 255 by f - 1, e.g. red 100 at f 1.5 gives 100 + 155 * 0.5 = 177.
Colour shade(Colour c, double f)
{
    if (!opaque(c)) return c;
    if (f <= 1.0) return rgb(int(red(c) * f), int(green(c) * f), int(blue(c) * f));
    double t = f - 1.0;
    return rgb(int(red(c) + (255 - red(c)) * t), int(green(c) + (255 - green(c)) * t),
               int(blue(c) + (255 - blue(c)) * t));
}

// t is clamped to 0..1 and spread over the gaps between stops. With three stops, t 0.75 gives 1.5,
// so i is 1 and the result is mix(stops[1], stops[2], 0.5). Capping i at size - 2 makes t = 1 land
// on the last stop.
Colour ramp(const std::vector<Colour>& stops, double t)
{
    if (stops.size() == 1) return stops[0];
    t = std::clamp(t, 0.0, 1.0) * double(stops.size() - 1);
    size_t i = std::min(size_t(t), stops.size() - 2);
    return mix(stops[i], stops[i + 1], t - double(i));
}

// A transparent destination just takes c, because mix would return c anyway.
void Canvas::blend(int x, int y, Colour c, double t)
{
    Colour d = get(x, y);
    set(x, y, opaque(d) ? mix(d, c, t) : c);
}

void Canvas::fill_rect(int x, int y, int w, int h, Colour c)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, c);
}

// With mirror, source columns are read right to left, flipping the picture horizontally.
// Transparent source pixels leave the destination as it was.
void Canvas::paste(const Canvas& src, int x, int y, bool mirror)
{
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i) {
            Colour c = src.get(mirror ? src.width - 1 - i : i, j);
            if (opaque(c)) set(x + i, y + j, c);
        }
}

Canvas Canvas::crop(int x, int y, int w, int h) const
{
    Canvas out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.set(i, j, get(x + i, y + j));
    return out;
}

// Maps 0..255 to 0..31 with rounding, e.g. 128 gives (3968 + 127) / 255 = 16. Red lands in bits
// 10-14, green in 5-9 and blue in 0-4.
uint16_t to_word(Colour c)
{
    auto five = [](int v) { return uint16_t((v * 31 + 127) / 255); };
    return uint16_t(five(red(c)) << 10 | five(green(c)) << 5 | five(blue(c)));
}

// Transparent pixels become 0. In the Sprite and Keyed kinds, an opaque colour that rounds to 0
// becomes NearBlackWord, so it is not read as transparent. In Keyed, transparency is TileKeyWord
// instead, and an opaque colour that lands on it is nudged one step down.
std::vector<uint16_t> to_words(const Canvas& c, TgaKind kind)
{
    std::vector<uint16_t> out(c.pixels.size());
    for (size_t i = 0; i < out.size(); ++i) {
        Colour p = c.pixels[i];
        uint16_t w = opaque(p) ? to_word(p) : 0;
        switch (kind) {
        case TgaKind::Opaque: break;
        case TgaKind::Sprite:
            if (opaque(p) && w == 0) w = NearBlackWord;
            break;
        case TgaKind::Keyed:
            if (!opaque(p)) w = TileKeyWord;
            else if (w == TileKeyWord) w = TileKeyWord - 1;  // a hair less blue
            else if (w == 0) w = NearBlackWord;
            break;
        }
        out[i] = w;
    }
    return out;
}

// The whole file is encoded in memory first. The fclose result counts, so an error while flushing
// also gives false.
bool write_tga(const std::string& path, const Canvas& c, TgaKind kind)
{
    std::vector<uint16_t> words = to_words(c, kind);
    std::vector<uint8_t> bytes(tga16_file_size(c.width, c.height));
    encode_tga16(bytes.data(), words.data(), c.width, c.height, TgaTopFirst);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

namespace {

// Writes w x h pixels of 3 (RGB) or 4 (RGBA) bytes; pixel(x, y, out) fills one.
template <typename Pixel>
bool write_png_pixels(const std::string& path, int w, int h, int channels, Pixel pixel)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng jumps back here on any error; the structs are freed and the file closed before
    // returning false.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(w) * size_t(channels));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) pixel(x, y, &row[size_t(x) * size_t(channels)]);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace

// Integer division scales by nearest neighbour. Colours pass through the 5-bit word and back to
// show what the game will get, e.g. 5-bit 16 gives 16 * 255 / 31 = 131. Transparent pixels become
// a grey checkerboard of 4x4 output-pixel squares.
bool write_png(const std::string& path, const Canvas& c, int scale)
{
    return write_png_pixels(path, c.width * scale, c.height * scale, 3, [&](int x, int y, uint8_t* out) {
        Colour p = c.get(x / scale, y / scale);
        if (opaque(p)) {
            uint16_t v = to_word(p);
            out[0] = uint8_t((v >> 10 & 31) * 255 / 31);
            out[1] = uint8_t((v >> 5 & 31) * 255 / 31);
            out[2] = uint8_t((v & 31) * 255 / 31);
        } else {
            bool dark = ((x / 4) + (y / 4)) & 1;
            out[0] = out[1] = out[2] = dark ? 40 : 56;
        }
    });
}

// Full 8-bit channels are kept here, without the 5-bit rounding; only alpha marks transparency.
bool write_png_rgba(const std::string& path, const Canvas& c, int scale)
{
    return write_png_pixels(path, c.width * scale, c.height * scale, 4, [&](int x, int y, uint8_t* out) {
        Colour p = c.get(x / scale, y / scale);
        out[0] = uint8_t(red(p));
        out[1] = uint8_t(green(p));
        out[2] = uint8_t(blue(p));
        out[3] = opaque(p) ? 255 : 0;
    });
}
