// tga.cpp: 16-bit TGA pictures from the archive, converted to the display's
// pixel layout. The header is not looked at; callers know their sizes.
#include "resources/tga.h"

#include <algorithm>
#include <string>
#include <vector>

#include "resources/archive.h"
#include "base/display.h"
#include "base/fatal.h"

uint16_t colour_key = 0;
uint64_t colour_key_quad = 0;

namespace {
constexpr size_t TgaHeaderSize = 18;
// The unpacked file, kept between loads: a world set loads 45 pictures and
// a fresh buffer each time costs more than the decoding.
std::vector<uint8_t> unpacked;
}

uint16_t convert_tga_word(uint16_t v, const PixelFormat& f)
{
    unsigned red = v >> 10;  // the attribute bit comes along as a sixth bit
    unsigned green = (v >> 5) & 31;
    unsigned blue = v & 31;
    return static_cast<uint16_t>(((green * f.green_scale) << f.green_shift) + ((blue * f.blue_scale) << f.blue_shift) +
                                 ((red * f.red_scale) << f.red_shift));
}

void convert_tga_words(const uint8_t* words, size_t count, uint16_t* destination, const PixelFormat& f)
{
    bool is_565 = f.red_shift == 11 && f.green_shift == 5 && f.blue_shift == 0 && f.red_scale == 1 &&
                  f.green_scale == 2 && f.blue_scale == 1;
    bool is_555 = f.red_shift == 10 && f.green_shift == 5 && f.blue_shift == 0 && f.red_scale == 1 &&
                  f.green_scale == 1 && f.blue_scale == 1;
    if (is_565) {
        // Red and green one bit up; the attribute bit falls off the top.
        for (size_t i = 0; i < count; i++) {
            unsigned v = words[2 * i] | words[2 * i + 1] << 8;
            destination[i] = static_cast<uint16_t>(((v << 1) & 0xFFC0) | (v & 0x1F));
        }
    } else if (is_555) {
        for (size_t i = 0; i < count; i++)  // the file's own layout
            destination[i] = static_cast<uint16_t>(words[2 * i] | words[2 * i + 1] << 8);
    } else {
        for (size_t i = 0; i < count; i++)
            destination[i] = convert_tga_word(static_cast<uint16_t>(words[2 * i] | words[2 * i + 1] << 8), f);
    }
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
    size_t size = std::min<size_t>(unpacked_size(), TgaHeaderSize + 2 * count);
    if (unpacked.size() < size)
        unpacked.resize(size);
    read_current_bounded(unpacked.data(), size);
    size_t present = size > TgaHeaderSize ? (size - TgaHeaderSize) / 2 : 0;

    size_t converted = std::min(count, present);
    if (converted > 0)
        convert_tga_words(unpacked.data() + TgaHeaderSize, converted, destination, f);
    for (size_t i = converted; i < count; i++)
        destination[i] = 0;  // past the end of a short entry

    // The first non-black pixel ever loaded becomes the transparent colour.
    for (size_t i = 0; colour_key == 0 && i < converted; i++) {
        if (destination[i] != 0) {
            colour_key = destination[i];
            colour_key_quad = colour_key * 0x0001000100010001ull;
        }
    }
}
