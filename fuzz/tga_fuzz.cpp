// The TGA loader on arbitrary entries: the first bytes choose the display
// layout, the pixel count and the entry's stated size; the rest is the
// entry's packed data.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "resources/archive.h"
#include "resources/lzss_pack.h"
#include "resources/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    HeadlessConfig config;
    config.pixels_555 = data[0] & 1;
    headless_configure(config);
    int count = (data[1] | data[2] << 8) & 0x0FFF;
    uint32_t stated = (data[3] | data[4] << 8 | data[5] << 16) & 0xFFFF;
    std::vector<uint8_t> file = build_archive_packed({{"Fuzz.tga", std::vector<uint8_t>(data + 6, data + size), stated}});
    FILE* f = fmemopen(file.data(), file.size(), "rb");
    if (!open_archive_stream(f))
        return 0;

    colour_key = 0;
    colour_key_quad = 0;
    // One spare element that must stay untouched.
    std::vector<uint16_t> pixels(count + 1, 0xBEEF);
    load_tga_image("FUZZ.TGA", count, pixels.data());
    if (pixels[count] != 0xBEEF)
        abort();
    if (colour_key_quad != colour_key * 0x0001000100010001ull)
        abort();
    // Past the entry's end the destination holds 0. One memcmp, not a
    // loop: the fuzzer would trace every comparison of a loop here.
    static const uint16_t zeros[0x1000] = {};
    size_t present = stated > 18 ? (stated - 18) / 2 : 0;
    if (present < static_cast<size_t>(count) &&
        memcmp(pixels.data() + present, zeros, (static_cast<size_t>(count) - present) * sizeof zeros[0]) != 0)
        abort();
    close_archive();
    return 0;
}
