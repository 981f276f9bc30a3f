// screenshot.cpp: the visible picture as "DUMP.TGA", a 320x240 16-bit TGA
// with the bottom row first.
#include "resources/screenshot.h"

#include "base/display.h"
#include <string>

#include "base/files.h"
#include "platform/platform.h"
#include "resources/tga_write.h"

namespace {

constexpr int DumpWidth = PictureWidth;
constexpr int DumpHeight = PictureHeight;

// Built here and written in one go; kept for the run so holding the key
// allocates nothing per frame.
uint16_t dump_words[DumpWidth * DumpHeight];
uint8_t dump[tga16_file_size(DumpWidth, DumpHeight)];

}  // namespace

void save_screenshot()
{
    PixelFormat f = pixel_format();
    int pitch = 0;
    const uint16_t* front = lock_front_surface(&pitch);
    uint16_t* out = dump_words;
    for (int r = DumpHeight - 1; r >= 0; r--) {
        const uint16_t* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(front) +
                                                                static_cast<ptrdiff_t>(r) * pitch);
        for (int x = 0; x < DumpWidth; x++) {
            unsigned p = row[x];
            // The upper five bits of each channel.
            unsigned red = (p >> (f.red_shift + f.red_scale - 1)) & 31;
            unsigned green = (p >> (f.green_shift + f.green_scale - 1)) & 31;
            unsigned blue = (p >> (f.blue_shift + f.blue_scale - 1)) & 31;
            *out++ = static_cast<uint16_t>(red << 10 | green << 5 | blue);
        }
    }
    unlock_front_surface();
    encode_tga16(dump, dump_words, DumpWidth, DumpHeight, 0);
    // Written beside the target and renamed into place; one that cannot be
    // written is reported, and the game goes on.
    std::string reason;
    if (!replace_game_file("DUMP.TGA", dump, sizeof dump, &reason))
        report_failed_save("SCREENSHOT", "DUMP.TGA", reason);
}
