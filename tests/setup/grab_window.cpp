// grab_window: saves one X window's picture as a PNG.
//   grab_window WINDOW-ID OUT.png      (DISPLAY names the server)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Counts the zero bits below a mask's lowest set bit, so 0x07E0 gives 5; a zero mask gives 0
// because the loop never runs.
int shift_of(unsigned long mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        s++;
    }
    return s;
}

// Scales one channel of a pixel to 0..255: the channel's bits are moved down to bit 0 and scaled
// by the channel's largest value. With the 5-bit mask 0xF800 (shift 11, largest 31), a channel
// value of 31 gives 31*255/31 = 255 and 16 gives 131. A zero mask yields 0.
unsigned channel(unsigned long pixel, unsigned long mask)
{
    if (!mask)
        return 0;
    unsigned long v = (pixel & mask) >> shift_of(mask);
    unsigned long max = mask >> shift_of(mask);
    return static_cast<unsigned>(v * 255 / max);
}

// Writes w by h pixels of 8-bit RGB, three bytes each with rows back to back, as a non-interlaced
// PNG. Returns false when the file cannot be opened, libpng reports an error, or closing the file
// fails.
bool write_png(const char* name, int w, int h, const std::vector<unsigned char>& rgb)
{
    FILE* f = fopen(name, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so this branch frees the write
    // structures and closes the file before failing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Row y begins y*w*3 bytes into the buffer.
    for (int y = 0; y < h; y++)
        png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * w * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: grab_window WINDOW-ID OUT.png\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "grab_window: no display\n");
        return 1;
    }
    // Base 0 accepts the window id as hexadecimal with a 0x prefix as well as decimal.
    Window window = static_cast<Window>(strtoul(argv[1], nullptr, 0));
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        fprintf(stderr, "grab_window: no window %s\n", argv[1]);
        return 1;
    }
    int w = attributes.width, h = attributes.height;
    // Reads the whole window from its origin in ZPixmap form, so that XGetPixel gives each pixel
    // as one value that the image's colour masks split into channels.
    XImage* image = XGetImage(display, window, 0, 0, w, h, AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "grab_window: cannot read the window\n");
        return 1;
    }
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            unsigned long p = XGetPixel(image, x, y);
            unsigned char* out = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            out[0] = static_cast<unsigned char>(channel(p, image->red_mask));
            out[1] = static_cast<unsigned char>(channel(p, image->green_mask));
            out[2] = static_cast<unsigned char>(channel(p, image->blue_mask));
        }
    // Every pixel has already been copied into rgb, so the image and the display connection are
    // released before the file is written.
    XDestroyImage(image);
    XCloseDisplay(display);
    if (!write_png(argv[2], w, h, rgb)) {
        fprintf(stderr, "grab_window: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
