/*
 * Tests the LZSS decoder and encoder and the archive reader built on them. Decoded output is
 * compared with reference_decode, a ring-window decoder kept here, and decode's guard bytes catch
 * writes past the destination capacity. The archive tests write files into a ScratchDir with
 * build_archive or build_archive_packed, then use the reader's shared state in order:
 * open_archive, find_entry to select the current entry, unpacked_size and read_current on that
 * entry, and close_archive at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "resources/archive.h"
#include "resources/lzss_pack.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The decoder exactly as the format describes it, ring window and all; the
// window's last 18 positions start at zero.
Bytes reference_decode(const Bytes& packed, size_t capacity)
{
    // A 4096-byte ring: 4078 spaces, then 18 zeros, with writing starting at 4078, so a reference
    // made before any output reads spaces below 4078 and zeros above it.
    uint8_t window[4096];
    memset(window, ' ', 4078);
    memset(window + 4078, 0, 18);
    size_t r = 4078, in = 0;
    // flags holds the current flag byte in bits 0 to 7 with ones above; after eight right shifts
    // bit 8 turns zero, and the next byte is read as a new flag byte, giving eight items per flag
    // byte.
    unsigned flags = 0;
    Bytes out;
    while (in < packed.size()) {
        flags >>= 1;
        if (!(flags & 0x100)) {
            flags = packed[in++] | 0xFF00u;
            // A flag byte with nothing after it ends the stream.
            if (in >= packed.size())
                break;
        }
        // A set bit means one literal byte, which is also stored in the window.
        if (flags & 1) {
            window[r] = packed[in++];
            out.push_back(window[r]);
            r = (r + 1) & 4095;
        } else {
            // A reference needs two bytes; with fewer left, the stream ends.
            if (in + 2 > packed.size())
                break;
            unsigned i = packed[in], j = packed[in + 1];
            in += 2;
            // 12-bit position from the first byte and the second byte's high nibble; the length is
            // the low nibble plus 3, so 3 to 18.
            unsigned p = i | ((j & 0xF0) << 4);
            // Bytes are copied one at a time and written back into the window as they go, so a
            // reference can read bytes it is producing: a literal 'A' at 4078 followed by
            // ref(4078, 3) gives AAA.
            for (unsigned k = 0; k < (j & 15) + 3u; k++) {
                uint8_t b = window[(p + k) & 4095];
                out.push_back(b);
                window[r] = b;
                r = (r + 1) & 4095;
            }
        }
    }
    // The cut to capacity comes only after the whole stream is decoded.
    if (out.size() > capacity)
        out.resize(capacity);
    return out;
}

Bytes decode(const Bytes& packed, size_t capacity)
{
    // 16 guard bytes of 0xEE after the capacity; any change to them is reported as a write past
    // the destination.
    Bytes out(capacity + 16, 0xEE);  // guard bytes behind the capacity
    size_t n = lzss_decode(packed.data(), packed.size(), out.data(), capacity);
    for (size_t i = capacity; i < out.size(); i++)
        EXPECT_EQ(out[i], 0xEE) << "written past the destination at " << i;
    // Keep only the byte count lzss_decode reports.
    out.resize(n);
    return out;
}

Bytes ref(unsigned position, unsigned length)
{
    // Packs a reference the way the decoder reads it: ref(4078, 18) gives 4078 & 0xFF = 0xEE, then
    // (4078 >> 4 & 0xF0) | 15 = 0xFF.
    return {static_cast<uint8_t>(position & 0xFF), static_cast<uint8_t>(((position >> 4) & 0xF0) | (length - 3))};
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// alphabet limits each byte to 0 to alphabet - 1; the same seed always gives the same bytes.
Bytes random_bytes(size_t n, uint32_t seed, int alphabet)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& c : b)
        c = static_cast<uint8_t>(rng() % alphabet);
    return b;
}

void write_archive(const std::string& name, const Bytes& bytes)
{
    write_bytes(name, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

TEST(LzssDecode, HandMadeStreams)
{
    struct Case {
        const char* what;
        Bytes packed;
        std::string expected;
    };
    // Flag 0x05 has bits 1, 0, 1 read lowest first: literal 'a', a 3-byte reference, then literal
    // 'b'.
    const Case cases[] = {
        {"literal-only group", cat({{0xFF}, Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}}), "ABCDEFGH"},
        {"overlapping reference", cat({{0x01, 'A'}, ref(4078, 3)}), "AAAA"},
        {"reference to position 0 at the start gives spaces", cat({{0x00}, ref(0, 5)}), "     "},
        {"longest reference", cat({{0x01, 'x'}, ref(4078, 18)}), std::string(19, 'x')},
        {"flag bits are read lowest first", cat({{0x05, 'a'}, ref(4078, 3), Bytes{'b'}}), "aaaab"},
        {"second group after eight items",
         cat({{0xFF}, Bytes{'1', '2', '3', '4', '5', '6', '7', '8'}, {0x01, '9'}}), "123456789"},
        {"reference cut off by the end", cat({{0x01, 'q'}, Bytes{0x10}}), "q"},
        {"flag byte with nothing after it", {0xFF}, ""},
        {"empty stream", {}, ""},
    };
    for (const Case& c : cases) {
        // Each case goes through both decoders, so the reference decoder meets the same
        // expectations as lzss_decode.
        EXPECT_EQ(text(decode(c.packed, 1000)), c.expected) << c.what;
        EXPECT_EQ(text(reference_decode(c.packed, 1000)), c.expected) << c.what;
    }
}

// A zero flag byte makes all eight following items references, so 17 packed bytes give 8 × 3 = 24
// to 8 × 18 = 144 bytes.
TEST(LzssDecode, ReferenceOnlyGroupsGive24To144Bytes)
{
    for (unsigned length : {3u, 18u}) {
        Bytes packed{0x00};
        for (int k = 0; k < 8; k++)
            packed = cat({packed, ref(100, length)});
        EXPECT_EQ(decode(packed, 1000).size(), 8 * length);
    }
}

// The richest stream of each size (longest references, a literal for an
// odd last byte) decodes to exactly the limit.
TEST(LzssDecode, DecodedLimitIsReachedAndNeverPassed)
{
    // For each packed size up to 52, builds groups of a flag byte plus up to 16 more bytes: as
    // many 18-byte references as pairs fit, then a literal for an odd leftover, whose flag bit
    // comes after the references. Size 2 gives one literal (1 byte), size 3 one reference (18),
    // size 4 a reference and a literal (19).
    for (size_t n = 0; n <= 3 * 17 + 1; n++) {
        Bytes packed;
        while (packed.size() < n) {
            size_t rest = std::min<size_t>(n - packed.size() - 1, 16);
            packed.push_back(static_cast<uint8_t>(rest % 2 ? 1 << (rest / 2) : 0));
            for (size_t k = 0; k + 1 < rest; k += 2)
                packed = cat({packed, ref(100, 18)});
            if (rest % 2)
                packed.push_back('x');
        }
        ASSERT_EQ(packed.size(), n);
        EXPECT_EQ(decode(packed, 1000).size(), lzss_decoded_limit(n)) << n << " packed bytes";
    }
    // A full 17-byte group gives eight 18-byte references, 144 bytes.
    EXPECT_EQ(lzss_decoded_limit(17), 144u);
    // For the largest 32-bit size the limit is larger than 32 bits can hold, so it is compared as
    // a 64-bit value.
    EXPECT_EQ(lzss_decoded_limit(0xFFFFFFFFu), 0xFFFFFFFFull / 17 * 144);
}

TEST(LzssDecode, NeverWritesPastTheDestination)
{
    // 37 bytes of 'A': one literal and two 18-byte references.
    Bytes packed = cat({{0x01, 'A'}, ref(4078, 18), ref(4078, 18)});
    // Each capacity is short of 37, so the output is exactly the capacity, and decode checks its
    // guard bytes.
    for (size_t capacity : {0, 1, 2, 5, 19, 36}) {
        Bytes out = decode(packed, capacity);
        EXPECT_EQ(out.size(), capacity);
        EXPECT_EQ(text(out), std::string(capacity, 'A'));
    }
}

// Random streams, including references into the window's untouched parts
// and wrap-arounds of the write position.
TEST(LzssDecode, MatchesTheRingWindowDecoderOnRandomStreams)
{
    for (uint32_t seed = 1; seed <= 300; seed++) {
        Bytes packed = random_bytes(seed * 37 % 9000, seed, 256);
        // A 1 MiB capacity leaves these streams uncut, then half the reference output is used as a
        // capacity to check that a cut gives the exact prefix.
        Bytes expected = reference_decode(packed, 1 << 20);
        ASSERT_EQ(decode(packed, 1 << 20), expected) << "seed " << seed;
        ASSERT_LE(expected.size(), lzss_decoded_limit(packed.size())) << "seed " << seed;
        size_t cut = expected.size() / 2;
        ASSERT_EQ(decode(packed, cut), Bytes(expected.begin(), expected.begin() + cut)) << "seed " << seed;
    }
}

TEST(LzssEncode, RoundTrips)
{
    struct Case {
        const char* what;
        Bytes data;
    };
    // 20000 bytes in runs of 700, each run's value 3 above the previous one.
    Bytes runs;
    for (int i = 0; i < 20000; i++)
        runs.push_back(static_cast<uint8_t>((i / 700) * 3));
    // 300 × 60 bytes in blocks 8 wide and 4 high, valued 0 to 7.
    Bytes picture_like;
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 300; x++)
            picture_like.push_back(static_cast<uint8_t>(((x / 8) ^ (y / 4)) & 7));
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {42}},
        {"random bytes", random_bytes(50000, 7, 256)},
        {"small alphabet", random_bytes(30000, 8, 4)},
        {"long runs", runs},
        {"all spaces (the window's start)", Bytes(10000, ' ')},
        {"all zero", Bytes(70000, 0)},
        {"repeating pattern", picture_like},
    };
    for (const Case& c : cases) {
        Bytes packed = lzss_encode(c.data.data(), c.data.size());
        EXPECT_EQ(decode(packed, c.data.size()), c.data) << c.what;
        EXPECT_EQ(reference_decode(packed, c.data.size()), c.data) << c.what;
        // The stored form is decoded by the same lzss_decode and must give back the data.
        Bytes stored = lzss_store(c.data.data(), c.data.size());
        EXPECT_EQ(decode(stored, c.data.size()), c.data) << c.what;
    }
    // Repetitive data shrinks a lot, random data grows by at most 1/8.
    Bytes zeros(70000, 0);
    EXPECT_LT(lzss_encode(zeros.data(), zeros.size()).size(), zeros.size() / 8);
    Bytes noise = random_bytes(50000, 7, 256);
    // At most one flag byte per 8 literals, plus one.
    EXPECT_LE(lzss_encode(noise.data(), noise.size()).size(), noise.size() + noise.size() / 8 + 1);
}

TEST(Archive, LooksUpNamesIgnoringCaseFirstMatchWins)
{
    ScratchDir dir;
    // The third name is the first one in other letter case; lookups of either spelling return the
    // first entry's "s1".
    write_archive("data.lzs", build_archive({{"Sprites1.tga", {'s', '1'}},
                                             {"water1_3.tga", {'w'}},
                                             {"SPRITES1.TGA", {'s', '2', '!'}},
                                             {"Lava07.tga", Bytes(300, 'L')}}));
    ASSERT_TRUE(open_archive("data.lzs"));
    ASSERT_EQ(archive_entry_count(), 4);
    struct Case {
        const char* name;
        bool found;
        std::string content;
    };
    for (Case c : {Case{"SPRITES1.TGA", true, "s1"}, Case{"sprites1.tga", true, "s1"}, Case{"Water1_3.TGA", true, "w"},
                   Case{"lava07.tga", true, std::string(300, 'L')}, Case{"Sprites1.tg", false, ""},
                   Case{"Sprites1.tga ", false, ""}, Case{"", false, ""}}) {
        ASSERT_EQ(find_entry(c.name), c.found) << c.name;
        if (!c.found)
            continue;
        // read_current fills unpacked_size bytes and returns how many it wrote.
        Bytes out(unpacked_size());
        EXPECT_EQ(read_current(out.data()), c.content.size());
        EXPECT_EQ(text(out), c.content) << c.name;
    }
    // A failed lookup keeps the current entry.
    ASSERT_TRUE(find_entry("water1_3.tga"));
    EXPECT_FALSE(find_entry("nothing.tga"));
    // unpacked_size still reports the 1 byte of water1_3.tga.
    EXPECT_EQ(unpacked_size(), 1u);
    close_archive();
}

TEST(Archive, EmptyDirectoryAndMissingFile)
{
    ScratchDir dir;
    // Last four bytes point at file size - 4.
    write_archive("empty.lzs", {'x', 'y', 0x02, 0, 0, 0});
    ASSERT_TRUE(open_archive("empty.lzs"));
    EXPECT_EQ(archive_entry_count(), 0);
    EXPECT_FALSE(find_entry("Sprites1.tga"));
    EXPECT_EQ(unpacked_size(), 0u);
    // A missing file makes open_archive return false.
    EXPECT_FALSE(open_archive("absent.lzs"));
    close_archive();
}

TEST(Archive, DamagedArchivesAreReadSafely)
{
    ScratchDir dir;
    Bytes good = build_archive({{"a.tga", Bytes(500, 'a')}, {"b.tga", Bytes(400, 'b')}});
    auto u32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // The directory offset, read from the trailer's low two bytes, which is enough for this small
    // archive.
    uint32_t dir_at = good[good.size() - 4] | good[good.size() - 3] << 8;
    size_t a_fields = dir_at + 6;      // after "a.tga\0"
    // Each entry is its zero-ended name followed by 16 bytes of fields; b.tga's fields come after
    // a's 16 and its own 6-byte name.
    size_t b_fields = a_fields + 16 + 6;

    struct Case {
        const char* what;
        Bytes file;
        int entries;
        bool a_found, b_found;
    };
    Bytes offset_outside = good;
    // First field of a's entry, its data offset, moved outside the file.
    u32(offset_outside, a_fields, 0xFFFFFF00u);
    Bytes size_outside = good;
    // Second field of b's entry, its packed size.
    u32(size_outside, b_fields + 4, 0x7FFFFFFFu);
    Bytes dir_past_end = good;
    u32(dir_past_end, good.size() - 4, static_cast<uint32_t>(good.size() + 100));
    Bytes cut_directory = good;
    // Keeps 8 of b's 16 field bytes, then the trailer.
    cut_directory.erase(cut_directory.begin() + b_fields + 8, cut_directory.end() - 4);
    Bytes unterminated = good;
    // Keeps only the 'a' of the first name, then the trailer, so no name ends in a zero byte.
    unterminated.erase(unterminated.begin() + dir_at + 1, unterminated.end() - 4);
    // Every damaged file still opens; an entry with a bad offset or size is counted but cannot be
    // found, while a bad directory offset, an unterminated name or a file too short for a trailer
    // gives no entries.
    const Case cases[] = {
        {"intact", good, 2, true, true},
        {"data offset outside the file", offset_outside, 2, false, true},
        {"packed size runs past the end", size_outside, 2, true, false},
        {"directory offset past the end", dir_past_end, 0, false, false},
        {"directory cut inside the last entry", cut_directory, 1, true, false},
        {"name without its zero byte", unterminated, 0, false, false},
        {"three bytes only", {1, 2, 3}, 0, false, false},
        {"empty file", {}, 0, false, false},
    };
    for (const Case& c : cases) {
        write_archive("data.lzs", c.file);
        ASSERT_TRUE(open_archive("data.lzs")) << c.what;
        EXPECT_EQ(archive_entry_count(), c.entries) << c.what;
        EXPECT_EQ(find_entry("a.tga"), c.a_found) << c.what;
        EXPECT_EQ(find_entry("b.tga"), c.b_found) << c.what;
    }
    close_archive();
}

TEST(Archive, ShortOrOverlongPackedDataFillsExactlyUnpackedSize)
{
    ScratchDir dir;
    Bytes long_stream = cat({{0x01, 'z'}, ref(4078, 18), ref(4078, 18)});  // 37 bytes of 'z'
    // The same stream is declared as 50 unpacked bytes for "short" and 10 for "long".
    write_archive("data.lzs", build_archive_packed({{"short", long_stream, 50}, {"long", long_stream, 10}}));
    ASSERT_TRUE(open_archive("data.lzs"));

    Bytes out(64, 0xEE);
    ASSERT_TRUE(find_entry("short"));
    // The 13 bytes the stream does not cover come out as zero, and nothing is written past 50.
    EXPECT_EQ(read_current(out.data()), 50u);
    EXPECT_EQ(text(Bytes(out.begin(), out.begin() + 37)), std::string(37, 'z'));
    EXPECT_EQ(Bytes(out.begin() + 37, out.begin() + 50), Bytes(13, 0)) << "the rest is zero";
    EXPECT_EQ(out[50], 0xEE);

    out.assign(64, 0xEE);
    ASSERT_TRUE(find_entry("long"));
    EXPECT_EQ(read_current(out.data()), 10u);
    EXPECT_EQ(text(Bytes(out.begin(), out.begin() + 10)), std::string(10, 'z'));
    EXPECT_EQ(out[10], 0xEE) << "nothing past unpacked_size";

    out.assign(64, 0xEE);
    ASSERT_TRUE(find_entry("short"));
    // read_current_bounded stops at its limit, 5, below the entry's 50.
    EXPECT_EQ(read_current_bounded(out.data(), 5), 5u);
    EXPECT_EQ(out[5], 0xEE);
    close_archive();
}

TEST(Archive, PackedRoundTripThroughTheFile)
{
    ScratchDir dir;
    std::vector<ArchiveSource> sources;
    for (int i = 0; i < 12; i++)
        sources.push_back({"Entry" + std::to_string(i) + ".tga", random_bytes(1000 + i * 997, i, i % 2 ? 256 : 3)});
    write_archive("data.lzs", build_archive(sources));
    ASSERT_TRUE(open_archive("data.lzs"));
    for (const ArchiveSource& s : sources) {
        ASSERT_TRUE(find_entry(s.name.c_str()));
        Bytes out(unpacked_size());
        read_current(out.data());
        EXPECT_EQ(out, s.data) << s.name;
    }
    close_archive();
}
