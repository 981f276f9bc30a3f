// Resources: LZSS decoding against memcpy, packing against a greedy encoder,
// and loading the Water set from an archive of synthetic pictures.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "bench_support.h"
#include "resources/archive.h"
#include "resources/lzss_pack.h"
#include "resources/world_graphics.h"
#include "stage/game_progress.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t hash(uint32_t a, uint32_t b)
{
    uint32_t h = a * 0x9E3779B1u ^ b * 0x85EBCA77u;
    h ^= h >> 15;
    return h * 0xC2B2AE3Du;
}

// A TGA picture shaped like the game's backgrounds: dithered sky bands, a
// ridge of textured mountains with snow tops, scattered detail.
Bytes synthetic_picture(int width, int height, uint32_t seed)
{
    // The 18-byte TGA header: image type 2 is uncompressed true colour, bytes 12 to 15 hold width
    // and height little-endian, and byte 16 sets 16 bits per pixel, so the pixel data follows
    // straight after with no image ID or colour map.
    Bytes b(18, 0);
    b[2] = 2;
    b[12] = static_cast<uint8_t>(width);
    b[13] = static_cast<uint8_t>(width >> 8);
    b[14] = static_cast<uint8_t>(height);
    b[15] = static_cast<uint8_t>(height >> 8);
    b[16] = 16;
    b.reserve(18 + 2 * width * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // The ridge line swings by up to 0.24 of the height either side of 0.45, so it lies
            // between 0.21 and 0.69 of the picture; the seed shifts the waves so each picture
            // differs.
            double ridge = height * 0.45 + height * 0.18 * std::sin(x * 0.013 + seed) + height * 0.06 * std::sin(x * 0.07 + seed * 3);
            int r, g, bl;
            if (y < ridge) {
                // Sky bands are six rows tall; in the first two rows of a band a checkerboard of
                // pixels takes the next band's colour. For example, at y = 13 (band 2, row 1 of
                // the band), an even x gives band 3 and an odd x stays at band 2.
                int band = y / 6 + (((x + y) & 1) && (y % 6) < 2 ? 1 : 0);
                r = 6 + band / 3, g = 10 + band / 2, bl = std::min(31, 20 + band / 4);
            } else {
                // The texture value changes only every 3x3 block of pixels, which gives the
                // encoder repeated runs to match.
                uint32_t t = hash((x + seed) / 3, y / 3) % 5;
                int depth = static_cast<int>(y - ridge);
                // The first five rows under the ridge are the snow tops; below them the colour
                // brightens with depth.
                if (depth < 5)
                    r = 28, g = 29, bl = 31;
                else
                    r = 8 + t + depth / 20, g = 9 + t + depth / 25, bl = 7 + t;
                // Roughly one pixel in 97 becomes a red speck, scattered detail that breaks up
                // otherwise matching runs.
                if (hash(x, y + seed) % 97 == 0)
                    r = 20, g = 6, bl = 6;
            }
            // Each channel is clamped to five bits and packed red-high as 5-5-5, then stored low
            // byte first.
            uint16_t w = static_cast<uint16_t>(std::min(r, 31) << 10 | std::min(g, 31) << 5 | std::min(bl, 31));
            b.push_back(static_cast<uint8_t>(w));
            b.push_back(static_cast<uint8_t>(w >> 8));
        }
    return b;
}

// Processor time of this thread: the machine is shared, wall time is not
// a fair measure of either side of a ratio.
double cpu_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Processor seconds one memcpy of n bytes takes, for the ratios.
double memcpy_seconds(size_t n)
{
    // Best of 10 rounds of 100 copies each, so a burst from another process on the machine does
    // not inflate the result.
    Bytes a(n, 1), b(n, 2);
    double best = 1e9;
    for (int round = 0; round < 10; round++) {
        double t0 = cpu_seconds();
        for (int k = 0; k < 100; k++) {
            memcpy(b.data(), a.data(), n);
            benchmark::DoNotOptimize(b.data());
            benchmark::ClobberMemory();
        }
        best = std::min(best, (cpu_seconds() - t0) / 100);
    }
    return best;
}

// The classic greedy encoder of the same format: at every position the
// longest match (exhaustive search over the window), else a literal.
Bytes greedy_encode(const uint8_t* data, size_t size)
{
    // The window in front of the data is filled with spaces, and those positions are hashed as
    // well, so early input can match against them just as the decoder's prefilled window allows.
    Bytes buf(LzssStart + size);
    memset(buf.data(), ' ', LzssStart);
    if (size)
        memcpy(buf.data() + LzssStart, data, size);
    Bytes out;
    size_t flag_at = 0;
    int items = 8;
    // Each flag byte covers the next eight items; a set bit marks a literal and a clear bit marks
    // a match. A new flag byte is reserved in the output whenever eight items have been written.
    auto item = [&](bool literal) {
        if (items == 8) {
            flag_at = out.size();
            out.push_back(0);
            items = 0;
        }
        if (literal)
            out[flag_at] |= static_cast<uint8_t>(1 << items);
        items++;
    };
    // Hash chains keyed by the two bytes at a position: head holds the latest position with those
    // two bytes, and prev links back to earlier ones. Walking a chain is the exhaustive search,
    // since every candidate shares the first two bytes.
    std::vector<int64_t> head(65536, -1), prev(buf.size(), -1);
    auto h2 = [&](size_t v) { return buf[v] | buf[v + 1] << 8; };
    auto insert = [&](size_t v) {
        // The last byte has no second byte to key on, so it is never inserted.
        if (v + 2 <= buf.size()) {
            prev[v] = head[h2(v)];
            head[h2(v)] = static_cast<int64_t>(v);
        }
    };
    for (size_t v = 0; v < LzssStart; v++)
        insert(v);
    size_t v = LzssStart;
    while (v < buf.size()) {
        size_t limit = std::min<size_t>(LzssMaxMatch, buf.size() - v), best = 0, best_at = 0;
        // Near the end fewer than LzssMinMatch bytes remain, so no match is possible and a literal
        // is written.
        if (limit >= LzssMinMatch)
            for (int64_t s = head[h2(v)]; s >= 0 && v - s < LzssWindowSize; s = prev[s]) {
                size_t len = 0;
                while (len < limit && buf[s + len] == buf[v + len])
                    len++;
                if (len > best) {
                    best = len;
                    best_at = s;
                    if (len == limit)
                        break;
                }
            }
        if (best >= LzssMinMatch) {
            item(false);
            // The match position is the buffer index masked into the window. For p = 0x3A5 the
            // bytes written are 0xA5, then 0x30 combined with the length minus LzssMinMatch in the
            // low nibble.
            size_t p = best_at & (LzssWindowSize - 1);
            out.push_back(static_cast<uint8_t>(p));
            out.push_back(static_cast<uint8_t>(((p >> 4) & 0xF0) | (best - LzssMinMatch)));
            // Every covered position enters the chains, so later matches can start inside this
            // one.
            for (size_t k = 0; k < best; k++)
                insert(v + k);
            v += best;
        } else {
            item(true);
            out.push_back(buf[v]);
            insert(v);
            v++;
        }
    }
    return out;
}

// Thirteen pictures at the sizes of a world's backgrounds, layers and sheets, each with its own
// seed.
std::vector<Bytes> picture_set()
{
    std::vector<Bytes> set;
    set.push_back(synthetic_picture(960, 185, 1));
    set.push_back(synthetic_picture(960, 230, 2));
    for (int k = 0; k < 6; k++)
        set.push_back(synthetic_picture(960, 45, 10 + k));
    for (int k = 0; k < 4; k++)
        set.push_back(synthetic_picture(320, 80, 20 + k));
    set.push_back(synthetic_picture(320, 200, 30));
    return set;
}

size_t total_size(const std::vector<Bytes>& set)
{
    size_t n = 0;
    for (const Bytes& b : set)
        n += b.size();
    return n;
}

void BM_LzssDecodePicture(benchmark::State& state)
{
    Bytes picture = synthetic_picture(960, 185, 1);
    Bytes packed = lzss_encode(picture.data(), picture.size());
    Bytes out(picture.size());
    double t0 = cpu_seconds();
    for (auto _ : state) {
        lzss_decode(packed.data(), packed.size(), out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    // The time covers the whole loop, divided by the iteration count; the output is checked once
    // afterwards against the input.
    double per_decode = (cpu_seconds() - t0) / static_cast<double>(state.iterations());
    if (out != picture)
        state.SkipWithError("decoded picture differs");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
    state.counters["packed_ratio"] = static_cast<double>(packed.size()) / picture.size();
    // How many memcpy calls of the same output one decode costs.
    state.counters["memcpys"] = per_decode / memcpy_seconds(out.size());
}
BENCHMARK(BM_LzssDecodePicture)->Unit(benchmark::kMicrosecond);

void BM_MemcpyPicture(benchmark::State& state)
{
    size_t n = 18 + 960 * 185 * 2;
    Bytes a(n, 1), b(n);
    for (auto _ : state) {
        memcpy(b.data(), a.data(), n);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_MemcpyPicture)->Unit(benchmark::kMicrosecond);

void report_pack(benchmark::State& state, const std::vector<Bytes>& set, size_t packed)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total_size(set)));
    state.counters["input_bytes"] = static_cast<double>(total_size(set));
    state.counters["packed_bytes"] = static_cast<double>(packed);
}

void BM_PackOurs(benchmark::State& state)
{
    auto set = picture_set();
    size_t packed = 0, greedy = 0;
    // The greedy sizes are computed once, outside the timed loop.
    for (const Bytes& b : set)
        greedy += greedy_encode(b.data(), b.size()).size();
    for (auto _ : state) {
        // Reset on every iteration, so the last iteration's total is the one reported.
        packed = 0;
        for (const Bytes& b : set)
            packed += lzss_encode(b.data(), b.size()).size();
    }
    report_pack(state, set, packed);
    // Below 1 means our packing is smaller than the greedy encoder's.
    state.counters["size_vs_greedy"] = static_cast<double>(packed) / greedy;
}
BENCHMARK(BM_PackOurs)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PackGreedy(benchmark::State& state)
{
    auto set = picture_set();
    size_t packed = 0;
    for (auto _ : state) {
        packed = 0;
        for (const Bytes& b : set)
            packed += greedy_encode(b.data(), b.size()).size();
    }
    report_pack(state, set, packed);
}
BENCHMARK(BM_PackGreedy)->Unit(benchmark::kMillisecond)->Iterations(3);

// The Water set: from the built game archive, or else from an archive of
// synthetic pictures at the real sizes packed by our encoder.
void BM_LoadWorldGraphicsWater(benchmark::State& state)
{
    std::string path = built_archive();
    char temp[] = "/tmp/zerla-bench-XXXXXX";
    bool synthetic = path.empty();
    if (synthetic) {
        std::vector<ArchiveSource> sources;
        char name[32];
        // Names and sizes follow the Water set: four 320x80 pictures, one 960x185 mountain
        // picture, twenty 960x45 water strips and one 320x200 sheet.
        for (int k = 1; k <= 4; k++) {
            snprintf(name, sizeof name, "Pexel%d.tga", k);
            sources.push_back({name, synthetic_picture(320, 80, k)});
        }
        sources.push_back({"MountainsWater1.tga", synthetic_picture(960, 185, 7)});
        for (int k = 0; k < 20; k++) {
            snprintf(name, sizeof name, "Water1_%d.tga", k);
            sources.push_back({name, synthetic_picture(960, 45, 40 + k)});
        }
        sources.push_back({"objects.tga", synthetic_picture(320, 200, 9)});
        Bytes file = build_archive(sources);
        // mkstemp replaces the X's in temp with a unique name, and that name is later used to
        // unlink the file.
        int fd = mkstemp(temp);
        if (fd < 0 || write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) {
            state.SkipWithError("cannot write the archive");
            return;
        }
        close(fd);
        path = temp;
    }
    headless_configure(HeadlessConfig{});
    if (!open_archive(path.c_str())) {
        state.SkipWithError("cannot open the archive");
        return;
    }
    game.world = WorldTheme::Water;
    double t0 = cpu_seconds();
    for (auto _ : state)
        load_world_graphics(game.world);
    state.counters["cpu_ms"] = (cpu_seconds() - t0) * 1000 / static_cast<double>(state.iterations());
    // Reports whether the figure comes from the built archive (1) or the synthetic one (0).
    state.counters["real_archive"] = synthetic ? 0 : 1;
    close_archive();
    if (synthetic)
        unlink(temp);
}
BENCHMARK(BM_LoadWorldGraphicsWater)->Unit(benchmark::kMillisecond);

}  // namespace
