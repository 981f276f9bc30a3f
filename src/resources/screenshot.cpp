// screenshot.cpp: the visible picture as "DUMP.TGA", a 320x240 16-bit TGA
// with the bottom row first.
#include "resources/screenshot.h"

#include <cstring>

#include "platform/platform.h"
#include "shell/display.h"
#include "shell/files.h"

namespace {

constexpr int DumpWidth = PictureWidth;
constexpr int DumpHeight = PictureHeight;
constexpr uint8_t DumpHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x01, 0xF0, 0x00, 0x10, 0x00};

// Built here and written in one go; kept for the run so holding the key
// allocates nothing per frame.
uint8_t dump[sizeof DumpHeader + DumpWidth * DumpHeight * 2];

}  // namespace

void save_screenshot()
{
    PixelFormat f = pixel_format();
    memcpy(dump, DumpHeader, sizeof DumpHeader);
    int pitch = 0;
    const uint16_t* front = lock_front_surface(&pitch);
    uint8_t* out = dump + sizeof DumpHeader;
    for (int r = DumpHeight - 1; r >= 0; r--) {
        const uint16_t* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(front) +
                                                                static_cast<ptrdiff_t>(r) * pitch);
        for (int x = 0; x < DumpWidth; x++) {
            unsigned p = row[x];
            // The upper five bits of each channel.
            unsigned red = (p >> (f.red_shift + f.red_scale - 1)) & 31;
            unsigned green = (p >> (f.green_shift + f.green_scale - 1)) & 31;
            unsigned blue = (p >> (f.blue_shift + f.blue_scale - 1)) & 31;
            unsigned v = red << 10 | green << 5 | blue;
            *out++ = static_cast<uint8_t>(v);
            *out++ = static_cast<uint8_t>(v >> 8);
        }
    }
    unlock_front_surface();
    // Written beside the target and renamed into place; a file that cannot
    // be created is simply not written.
    replace_game_file("DUMP.TGA", dump, sizeof dump);
}
