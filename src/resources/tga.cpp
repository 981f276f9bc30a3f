// tga.cpp: 16-bit TGA pictures from the archive, converted to the display's
// pixel layout. The header is not looked at; callers know their sizes.
#include "resources/tga.h"

#include <algorithm>
#include <string>
#include <vector>

#include "resources/archive.h"
#include "shell/display.h"
#include "shell/shell.h"

uint16_t colour_key = 0;
uint64_t colour_key_quad = 0;

namespace {
constexpr size_t TgaHeaderSize = 18;
}

void load_tga_image(const char* name, int pixel_count, uint16_t* destination)
{
    PixelFormat f = pixel_format();
    half_mask = f.half_mask;
    half_mask_pair = (half_mask_pair << 16) | half_mask;

    if (!find_entry(name)) {
        std::string text = "Fatal error during installation:\r\nUnable to open ";
        text += name;
        text += "!";
        fatal_error(text.c_str());
    }

    size_t count = pixel_count > 0 ? static_cast<size_t>(pixel_count) : 0;
    // Only what the conversion uses is unpacked: a damaged entry cannot make
    // us allocate its claimed size.
    std::vector<uint8_t> data(std::min<size_t>(unpacked_size(), TgaHeaderSize + 2 * count));
    read_current_bounded(data.data(), data.size());
    size_t present = data.size() > TgaHeaderSize ? (data.size() - TgaHeaderSize) / 2 : 0;

    const uint8_t* p = data.data() + TgaHeaderSize;
    for (size_t i = 0; i < count; i++) {
        if (i >= present) {
            destination[i] = 0;  // past the end of a short entry
            continue;
        }
        unsigned v = p[2 * i] | p[2 * i + 1] << 8;
        unsigned red = v >> 10;  // the attribute bit comes along as a sixth bit
        unsigned green = (v >> 5) & 31;
        unsigned blue = v & 31;
        uint16_t pixel = static_cast<uint16_t>(((green * f.green_scale) << f.green_shift) +
                                               ((blue * f.blue_scale) << f.blue_shift) +
                                               ((red * f.red_scale) << f.red_shift));
        destination[i] = pixel;
        if (colour_key == 0 && pixel != 0) {
            colour_key = pixel;
            colour_key_quad = pixel * 0x0001000100010001ull;
        }
    }
}
