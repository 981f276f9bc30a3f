// zerla-web-icons: the page's favicon (32x32) and icon (192x192) as PNG, from
// the same drawing as the setup program's icon. Built for the host.
//
//   zerla-web-icons FAVICON.png ICON.png
#include <png.h>

#include <cstdio>
#include <vector>

#include "setup/icon.h"

namespace {

bool write_png(const char* path, const uint8_t* rgba, int size)
{
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; y++)
        png_write_row(png, const_cast<uint8_t*>(rgba + y * size * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: make_icons FAVICON.png ICON.png\n");
        return 2;
    }
    const int n = SetupIconSize;
    std::vector<uint8_t> small(n * n * 4);
    draw_setup_icon(small.data());
    // The large one: each pixel six times over, kept sharp.
    const int k = 6, big_size = n * k;
    std::vector<uint8_t> big(big_size * big_size * 4);
    for (int y = 0; y < big_size; y++)
        for (int x = 0; x < big_size; x++)
            for (int c = 0; c < 4; c++)
                big[(y * big_size + x) * 4 + c] = small[((y / k) * n + x / k) * 4 + c];
    if (!write_png(argv[1], small.data(), n) || !write_png(argv[2], big.data(), big_size)) {
        fprintf(stderr, "make_icons: cannot write the icons\n");
        return 1;
    }
    return 0;
}
