// archive.cpp: the reader of "data.lzs" and its LZSS decoder.
#include "resources/archive.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/files.h"

namespace {

struct DataArchive {
    FILE* file = nullptr;
    uint64_t file_size = 0;
    std::vector<ArchiveEntry> entries;
    int current = -1;
};

DataArchive archive;

uint32_t get_u32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(const std::string& stored, const char* wanted)
{
    size_t i = 0;
    for (; i < stored.size(); i++) {
        if (wanted[i] == 0 || fold(stored[i]) != fold(wanted[i]))
            return false;
    }
    return wanted[i] == 0;
}

// Reads the directory between dir_offset and the last four bytes. An entry
// that does not fit in that span ends the directory there.
void read_directory()
{
    FILE* f = archive.file;
    if (fseek(f, 0, SEEK_END) != 0)
        return;
    long size = ftell(f);
    if (size < 4)
        return;
    archive.file_size = static_cast<uint64_t>(size);
    uint8_t tail[4];
    if (fseek(f, size - 4, SEEK_SET) != 0 || fread(tail, 1, 4, f) != 4)
        return;
    uint64_t dir_offset = get_u32(tail);
    uint64_t dir_end = archive.file_size - 4;
    if (dir_offset >= dir_end)
        return;

    std::vector<uint8_t> dir(dir_end - dir_offset);
    if (fseek(f, static_cast<long>(dir_offset), SEEK_SET) != 0)
        return;
    dir.resize(fread(dir.data(), 1, dir.size(), f));

    size_t pos = 0;
    while (pos < dir.size()) {
        size_t limit = std::min(dir.size(), pos + 256);
        const uint8_t* zero = static_cast<const uint8_t*>(memchr(dir.data() + pos, 0, limit - pos));
        if (!zero)
            break;  // name without its zero byte in reach
        size_t fields = static_cast<size_t>(zero - dir.data()) + 1;
        if (dir.size() - fields < 16)
            break;
        ArchiveEntry e;
        e.name.assign(reinterpret_cast<const char*>(dir.data() + pos), zero - (dir.data() + pos));
        e.data_offset = get_u32(&dir[fields]);
        e.packed_size = get_u32(&dir[fields + 4]);
        e.unpacked_size = get_u32(&dir[fields + 8]);
        e.reserved = get_u32(&dir[fields + 12]);
        e.usable = static_cast<uint64_t>(e.data_offset) + e.packed_size <= archive.file_size;
        archive.entries.push_back(std::move(e));
        pos = fields + 16;
    }
}

}  // namespace

void close_archive()
{
    if (archive.file)
        fclose(archive.file);
    archive.file = nullptr;
    archive.file_size = 0;
    archive.entries.clear();
    archive.current = -1;
}

bool open_archive_stream(FILE* file)
{
    close_archive();
    if (!file)
        return false;
    archive.file = file;
    read_directory();
    return true;
}

bool open_archive(const char* file_name)
{
    close_archive();
    return open_archive_stream(open_game_file(file_name, "rb"));
}

bool find_entry(const char* name)
{
    for (size_t i = 0; i < archive.entries.size(); i++) {
        const ArchiveEntry& e = archive.entries[i];
        if (e.usable && same_name(e.name, name)) {
            archive.current = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

uint32_t unpacked_size()
{
    return archive.current < 0 ? 0 : archive.entries[archive.current].unpacked_size;
}

uint32_t read_current_bounded(uint8_t* destination, size_t capacity)
{
    if (archive.current < 0)
        return 0;
    const ArchiveEntry& e = archive.entries[archive.current];
    size_t wanted = std::min<size_t>(capacity, e.unpacked_size);
    std::vector<uint8_t> packed(e.packed_size);
    size_t got = 0;
    if (!packed.empty() && fseek(archive.file, static_cast<long>(e.data_offset), SEEK_SET) == 0)
        got = fread(packed.data(), 1, packed.size(), archive.file);
    size_t written = lzss_decode(packed.data(), got, destination, wanted);
    if (written < wanted)
        memset(destination + written, 0, wanted - written);
    return static_cast<uint32_t>(wanted);
}

uint32_t read_current(uint8_t* destination) { return read_current_bounded(destination, unpacked_size()); }

bool select_entry(int index)
{
    if (index < 0 || index >= archive_entry_count() || !archive.entries[index].usable)
        return false;
    archive.current = index;
    return true;
}

int archive_entry_count() { return static_cast<int>(archive.entries.size()); }
const ArchiveEntry& archive_entry(int index) { return archive.entries[index]; }

namespace {

// One back-reference at output position out; the caller has checked that
// two packed bytes were there. Returns the new output position.
inline size_t copy_reference(unsigned i, unsigned j, uint8_t* destination, size_t out, size_t capacity)
{
    unsigned position = i | ((j & 0xF0u) << 4);
    size_t length = (j & 0x0Fu) + LzssMinMatch;
    size_t r = (LzssStart + out) & (LzssWindowSize - 1);
    size_t distance = (r - position) & (LzssWindowSize - 1);
    if (distance == 0)
        distance = LzssWindowSize;
    if (out >= distance && capacity - out >= LzssMaxMatch) {
        uint8_t* d = destination + out;
        const uint8_t* s = d - distance;
        if (distance >= LzssMaxMatch)
            memcpy(d, s, LzssMaxMatch);  // the bytes past length are rewritten later
        else
            for (size_t k = 0; k < length; k++)
                d[k] = s[k];
        return out + length;
    }
    for (size_t k = 0; k < length && out < capacity; k++, out++) {
        if (out >= distance) {
            destination[out] = destination[out - distance];
        } else {
            // Still the window's first contents.
            ptrdiff_t v = static_cast<ptrdiff_t>(LzssStart + out) - static_cast<ptrdiff_t>(distance);
            destination[out] = v >= 0 ? 0x20 : 0;
        }
    }
    return out;
}

}  // namespace

uint64_t lzss_decoded_limit(uint64_t packed_size)
{
    constexpr uint64_t GroupIn = 1 + 8 * 2, GroupOut = 8 * LzssMaxMatch;
    uint64_t rest = packed_size % GroupIn;
    // After the rest's flag byte: references, and a literal for an odd byte.
    uint64_t tail = rest ? (rest - 1) / 2 * LzssMaxMatch + (rest - 1) % 2 : 0;
    return packed_size / GroupIn * GroupOut + tail;
}

// The ring window of the classic decoder is never materialised: the window
// byte at a position is the output byte written (4096 - distance) steps
// ago, or, before anything was written there, a space (positions 0..4077)
// or zero (4078..4095, which well-formed data never read early).
size_t lzss_decode(const uint8_t* packed, size_t packed_size, uint8_t* destination, size_t capacity)
{
    constexpr size_t GroupIn = 1 + 8 * 2, GroupOut = 8 * LzssMaxMatch;
    size_t in = 0, out = 0;
    // Whole groups while they cannot run past either end.
    while (packed_size - in >= GroupIn && capacity - out >= GroupOut + LzssMaxMatch) {
        unsigned flags = packed[in++];
        if (flags == 0xFF) {
            memcpy(destination + out, packed + in, 8);
            in += 8;
            out += 8;
            continue;
        }
        for (int k = 0; k < 8; k++, flags >>= 1) {
            if (flags & 1) {
                destination[out++] = packed[in++];
            } else {
                out = copy_reference(packed[in], packed[in + 1], destination, out, capacity);
                in += 2;
            }
        }
    }
    // The rest item by item, testing for the end before each.
    unsigned flags = 0;
    while (in < packed_size && out < capacity) {
        flags >>= 1;
        if (!(flags & 0x100)) {
            flags = packed[in++] | 0xFF00u;
            if (in >= packed_size)
                break;
        }
        if (flags & 1) {
            destination[out++] = packed[in++];
            continue;
        }
        if (packed_size - in < 2)
            break;  // a reference cut off by the end of the data
        out = copy_reference(packed[in], packed[in + 1], destination, out, capacity);
        in += 2;
    }
    return out;
}
