// lzss_pack.cpp: LZSS encoder and archive builder.
//
// The decoder's window starts as 4078 spaces with the write position at
// 4078, so the encoder works on those spaces followed by the data: a match
// may reach back into the spaces, and its window position is simply the
// source's index in that joined buffer modulo 4096.
#include "resources/lzss_pack.h"

#include <algorithm>
#include <cstring>

#include "resources/archive.h"

namespace {

constexpr int HashBits = 15;
constexpr size_t MaxDistance = LzssWindowSize - 1;

uint32_t hash3(const uint8_t* p)
{
    uint32_t v = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    return (v * 2654435761u) >> (32 - HashBits);
}

// Collects items eight to a group behind their flag byte.
struct GroupWriter {
    std::vector<uint8_t>& out;
    size_t flag_at = 0;
    int items = 8;

    void begin_item(bool literal)
    {
        if (items == 8) {
            flag_at = out.size();
            out.push_back(0);
            items = 0;
        }
        if (literal)
            out[flag_at] |= static_cast<uint8_t>(1u << items);
        items++;
    }
    void literal(uint8_t c)
    {
        begin_item(true);
        out.push_back(c);
    }
    void reference(size_t window_position, size_t length)
    {
        begin_item(false);
        out.push_back(static_cast<uint8_t>(window_position & 0xFF));
        out.push_back(static_cast<uint8_t>(((window_position >> 4) & 0xF0) | (length - LzssMinMatch)));
    }
};

void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> lzss_encode(const uint8_t* data, size_t size, int chain_depth)
{
    std::vector<uint8_t> out;
    if (size == 0)
        return out;

    // Spaces the window starts with, then the data.
    std::vector<uint8_t> buf(LzssStart + size);
    memset(buf.data(), ' ', LzssStart);
    memcpy(buf.data() + LzssStart, data, size);
    const size_t n = buf.size();

    std::vector<int64_t> head(size_t{1} << HashBits, -1);
    std::vector<int64_t> prev(LzssWindowSize, -1);
    auto insert = [&](size_t v) {
        if (v + 3 > n)
            return;
        uint32_t h = hash3(&buf[v]);
        prev[v & (LzssWindowSize - 1)] = head[h];
        head[h] = static_cast<int64_t>(v);
    };
    // The spaces are in the window from the start; only the last 4095 of
    // them are reachable.
    for (size_t v = LzssStart - std::min<size_t>(LzssStart, MaxDistance); v < LzssStart; v++)
        insert(v);

    // Longest match (and its distance) at every data position.
    std::vector<uint8_t> best_length(size, 0);
    std::vector<uint16_t> best_distance(size, 0);
    for (size_t i = 0; i < size; i++) {
        size_t v = LzssStart + i;
        size_t limit = std::min<size_t>(LzssMaxMatch, n - v);
        if (limit >= LzssMinMatch) {
            size_t best = 0, best_d = 0;
            // The match one position back, one byte on, is usually still the
            // longest; when it reaches the limit the chain need not be walked.
            if (i > 0 && best_length[i - 1] > LzssMinMatch) {
                size_t d = best_distance[i - 1];
                size_t len = best_length[i - 1] - 1;
                while (len < limit && buf[v - d + len] == buf[v + len])
                    len++;
                best = len;
                best_d = d;
            }
            int64_t s = best == limit ? -1 : head[hash3(&buf[v])];
            int depth = chain_depth;
            while (s >= 0 && depth-- > 0) {
                size_t cand = static_cast<size_t>(s);
                if (cand >= v || v - cand > MaxDistance)
                    break;
                if (buf[cand + best] == buf[v + best]) {
                    size_t len = 0;
                    while (len < limit && buf[cand + len] == buf[v + len])
                        len++;
                    if (len > best) {
                        best = len;
                        best_d = v - cand;
                        if (best == limit)
                            break;
                    }
                }
                int64_t next = prev[cand & (LzssWindowSize - 1)];
                if (next >= s)
                    break;
                s = next;
            }
            if (best >= LzssMinMatch) {
                best_length[i] = static_cast<uint8_t>(best);
                best_distance[i] = static_cast<uint16_t>(best_d);
            }
        }
        insert(v);
    }

    // Cheapest parse, from the end backwards: a literal costs 9 bits, a
    // reference of any length up to the longest 17.
    std::vector<uint32_t> cost(size + 1, 0);
    std::vector<uint8_t> step(size, 1);
    for (size_t i = size; i-- > 0;) {
        uint32_t best = cost[i + 1] + 9;
        uint8_t take = 1;
        for (size_t len = LzssMinMatch; len <= best_length[i]; len++) {
            uint32_t c = cost[i + len] + 17;
            if (c < best || (c == best && len > take)) {
                best = c;
                take = static_cast<uint8_t>(len);
            }
        }
        cost[i] = best;
        step[i] = take;
    }

    out.reserve(size / 2 + 16);
    GroupWriter w{out};
    for (size_t i = 0; i < size;) {
        if (step[i] == 1) {
            w.literal(data[i]);
            i++;
        } else {
            size_t v = LzssStart + i;
            w.reference((v - best_distance[i]) & (LzssWindowSize - 1), step[i]);
            i += step[i];
        }
    }
    return out;
}

std::vector<uint8_t> lzss_store(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out;
    out.reserve(size + size / 8 + 1);
    GroupWriter w{out};
    for (size_t i = 0; i < size; i++)
        w.literal(data[i]);
    return out;
}

std::vector<uint8_t> build_archive_packed(const std::vector<PackedEntry>& entries)
{
    std::vector<uint8_t> out;
    std::vector<uint32_t> offsets;
    for (const PackedEntry& e : entries) {
        offsets.push_back(static_cast<uint32_t>(out.size()));
        out.insert(out.end(), e.packed.begin(), e.packed.end());
    }
    uint32_t directory = static_cast<uint32_t>(out.size());
    for (size_t i = 0; i < entries.size(); i++) {
        out.insert(out.end(), entries[i].name.begin(), entries[i].name.end());
        out.push_back(0);
        put_u32(out, offsets[i]);
        put_u32(out, static_cast<uint32_t>(entries[i].packed.size()));
        put_u32(out, entries[i].unpacked_size);
        put_u32(out, 0);
    }
    put_u32(out, directory);
    return out;
}

std::vector<uint8_t> build_archive(const std::vector<ArchiveSource>& sources, bool pack)
{
    std::vector<PackedEntry> entries;
    for (const ArchiveSource& s : sources) {
        entries.push_back({s.name,
                           pack ? lzss_encode(s.data.data(), s.data.size()) : lzss_store(s.data.data(), s.data.size()),
                           static_cast<uint32_t>(s.data.size())});
    }
    return build_archive_packed(entries);
}
