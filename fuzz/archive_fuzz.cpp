// The archive reader and its decoder on arbitrary files: no read or write
// outside the file, the packed bytes or the destination, and the decoder
// agrees with the classic ring-window decoder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "resources/archive.h"

namespace {

// The decoder exactly as the format describes it.
size_t ring_decode(const uint8_t* packed, size_t size, uint8_t* out, size_t capacity)
{
    uint8_t window[LzssWindowSize];
    memset(window, ' ', LzssStart);
    memset(window + LzssStart, 0, LzssWindowSize - LzssStart);
    size_t r = LzssStart, in = 0, n = 0;
    unsigned flags = 0;
    while (in < size && n < capacity) {
        flags >>= 1;
        if (!(flags & 0x100)) {
            flags = packed[in++] | 0xFF00u;
            if (in >= size)
                break;
        }
        if (flags & 1) {
            window[r] = packed[in++];
            out[n++] = window[r];
            r = (r + 1) & (LzssWindowSize - 1);
        } else {
            if (size - in < 2)
                break;
            unsigned i = packed[in], j = packed[in + 1];
            in += 2;
            unsigned p = i | ((j & 0xF0u) << 4);
            for (unsigned k = 0; k < (j & 15u) + 3 && n < capacity; k++) {
                uint8_t b = window[(p + k) & (LzssWindowSize - 1)];
                out[n++] = b;
                window[r] = b;
                r = (r + 1) & (LzssWindowSize - 1);
            }
        }
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input as a packed stream, into a destination cut at a size the
    // input's first byte picks.
    size_t capacity = size ? (static_cast<size_t>(data[0]) * 97) % 20000 : 0;
    std::vector<uint8_t> fast(capacity + 1), slow(capacity + 1);
    size_t a = lzss_decode(data, size, fast.data(), capacity);
    size_t b = ring_decode(data, size, slow.data(), capacity);
    if (a != b || memcmp(fast.data(), slow.data(), a) != 0)
        abort();

    // The input as a whole archive file.
    if (size == 0)
        return 0;
    std::vector<uint8_t> file(data, data + size);
    FILE* f = fmemopen(file.data(), file.size(), "rb");
    if (!open_archive_stream(f))
        return 0;
    for (int i = 0; i < archive_entry_count() && i < 16; i++) {
        const ArchiveEntry& e = archive_entry(i);
        if (find_entry(e.name.c_str()) != e.usable && e.usable)
            abort();
        if (!select_entry(i))
            continue;
        size_t want = e.unpacked_size < (1u << 16) ? e.unpacked_size : (1u << 16);
        std::vector<uint8_t> out(want);
        read_current_bounded(out.data(), out.size());
    }
    find_entry("Sprites1.tga");
    close_archive();
    return 0;
}
