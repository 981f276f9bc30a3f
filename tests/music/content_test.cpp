// The built music modules and effect samples in the game's Data folder.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Builds the path under the game's Data folder and reads the whole file as bytes; the tests treat
// an empty result as a missing file.
std::string data_file(const std::string& name)
{
    return read_bytes(std::string(ZERLA_GAME_DIR) + "/Data/" + name);
}

unsigned u16(const std::string& b, size_t at)
{
    // Little-endian, as XM stores every field: bytes 0x04 0x01 give 0x0104. There is no bounds
    // check, so callers must know that at + 1 lies inside the string.
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}

uint32_t u32(const std::string& b, size_t at)
{
    // Joins two little-endian halves, low half first: bytes 14 01 00 00 give 276.
    return u16(b, at) | static_cast<uint32_t>(u16(b, at + 2)) << 16;
}

// Walks every structure of an XM file the way FastTracker 2 reads it and
// says what does not add up; empty when the file is sound.
std::string xm_structure_problem(const std::string& b)
{
    // 336 is the header's end (60 + 276). Byte 37 follows the 17-byte ID text and the 20-byte
    // module name.
    if (b.size() < 336 || b.compare(0, 17, "Extended Module: ") != 0 || static_cast<uint8_t>(b[37]) != 0x1A)
        return "no XM signature";
    if (u16(b, 58) != 0x0104 || u32(b, 60) != 276)
        return "not a version 1.04 header of 276 bytes";
    unsigned length = u16(b, 64), restart = u16(b, 66), channels = u16(b, 68);
    unsigned patterns = u16(b, 70), instruments = u16(b, 72);
    // The restart position must be a valid index into the order list, so it is strictly below the
    // length.
    if (length < 1 || length > 256 || restart >= length)
        return "bad song length or restart position";
    if (channels < 2 || channels > 32 || channels % 2 != 0)
        return "channel count not even in 2..32";
    // The order table starts at offset 80 and spans the song length. With at most 256 entries it
    // ends by 336, inside the header.
    for (unsigned i = 0; i < length; ++i)
        if (static_cast<uint8_t>(b[80 + i]) >= patterns)
            return "order entry names a missing pattern";
    // The header size is counted from offset 60, so the first pattern header begins at 336.
    size_t at = 60 + 276;
    for (unsigned p = 0; p < patterns; ++p) {
        // Each pattern header is 9 bytes: its own length (9), packing type 0, the row count and
        // the packed data size.
        if (at + 9 > b.size() || u32(b, at) != 9 || b[at + 4] != 0)
            return "bad pattern header";
        unsigned rows = u16(b, at + 5), size = u16(b, at + 7);
        at += 9;
        if (rows < 1 || rows > 256 || at + size > b.size())
            return "bad pattern size";
        // Every cell is decoded; the data must end exactly at the last cell.
        size_t q = at, cells = 0;
        // A byte with bit 7 set is a flag byte, followed by one byte per set bit among its low
        // five. For 0x83 that is note and instrument, 3 bytes in all. Otherwise the byte is itself
        // the note, so q steps back and all five fields follow.
        while (q < at + size) {
            uint8_t flags = static_cast<uint8_t>(b[q++]);
            int fields = 5;
            if (flags & 0x80) {
                fields = 0;
                for (int bit = 0; bit < 5; ++bit)
                    fields += (flags >> bit) & 1;
            } else
                --q;
            uint8_t note = static_cast<uint8_t>(b[q]);
            // The note is checked only when the cell carries one, either unpacked or with flag bit
            // 0. XM notes run 1..96, with 97 as key-off.
            if ((!(flags & 0x80) || (flags & 1)) && note > 97)
                return "bad note";
            q += static_cast<size_t>(fields);
            ++cells;
        }
        // Both totals must agree: for example, 64 rows of 8 channels must decode to exactly 512
        // cells, with no byte left over.
        if (q != at + size || cells != rows * channels)
            return "pattern data does not match rows x channels";
        at += size;
    }
    // Each instrument starts with its own header size. The sample count sits at offset 27, and an
    // instrument with no samples is just its header.
    for (unsigned i = 0; i < instruments; ++i) {
        if (at + 29 > b.size())
            return "instrument header past the end";
        uint32_t header = u32(b, at);
        unsigned samples = u16(b, at + 27);
        if (samples == 0) {
            at += header;
            continue;
        }
        // An instrument with samples needs the 263-byte header, and its sample headers must
        // declare themselves as 40 bytes.
        if (header != 263 || at + header > b.size() || u32(b, at + 29) != 40)
            return "bad instrument header";
        unsigned volume_points = static_cast<uint8_t>(b[at + 225]);
        if (volume_points > 12)
            return "too many envelope points";
        at += header;
        uint64_t data = 0;
        // All sample headers come first and all sample data after them. The data lengths are
        // summed, then skipped in one step after the loop.
        for (unsigned s = 0; s < samples; ++s, at += 40) {
            if (at + 40 > b.size())
                return "sample header past the end";
            uint32_t len = u32(b, at), loop_start = u32(b, at + 4), loop_len = u32(b, at + 8);
            uint8_t type = static_cast<uint8_t>(b[at + 14]);
            if (static_cast<uint8_t>(b[at + 12]) > 64)
                return "sample volume above 64";
            // Loop type bits 0-1 mean a loop is on. Its length must be nonzero and it must end
            // within the sample's byte length.
            if ((type & 3) && (loop_len == 0 || loop_start + loop_len > len))
                return "sample loop outside the sample";
            // Type bit 4 marks 16-bit data, whose byte counts must be even so that no sample value
            // is split.
            if ((type & 0x10) && (len % 2 || loop_start % 2 || loop_len % 2))
                return "16-bit sample with an odd byte count";
            data += len;
        }
        at += data;
    }
    // Any bytes left after the last sample, or a walk past the end, mean the declared structure
    // does not match the file.
    if (at != b.size())
        return "file size does not match its contents";
    return "";
}

struct ModuleCase {
    const char* file;
};

// googletest calls this to show the file name in failure messages, in place of raw bytes.
void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.file; }

class ModuleTest : public testing::TestWithParam<ModuleCase> {};

TEST_P(ModuleTest, IsAWellFormedXm)
{
    std::string bytes = data_file(GetParam().file);
    ASSERT_FALSE(bytes.empty()) << GetParam().file << " is missing";
    // An empty string means the structure walk found nothing wrong.
    EXPECT_EQ(xm_structure_problem(bytes), "");
}

TEST_P(ModuleTest, LoadsWithoutWarningsAndLastsAMinute)
{
    std::string bytes = data_file(GetParam().file);
    ASSERT_FALSE(bytes.empty());
    std::ostringstream log;
    // libopenmpt writes its load messages into this stream, so any text at all there fails the
    // next check.
    openmpt::module mod(bytes.data(), bytes.size(), log);
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(mod.get_metadata("type"), "xm");
    EXPECT_GE(mod.get_duration_seconds(), 60.0);
    EXPECT_LT(mod.get_num_channels(), 28);
    EXPECT_GE(mod.get_num_instruments(), 4);
}

// Played with looping on, the module goes on past its end from the restart
// position, which is past the intro, and never falls silent for long.
TEST_P(ModuleTest, LoopsFromItsRestartPosition)
{
    std::string bytes = data_file(GetParam().file);
    ASSERT_FALSE(bytes.empty());
    // These are the same header offsets the structure walk reads: 64 for song length, 66 for
    // restart.
    unsigned restart = u16(bytes, 66);
    unsigned length = u16(bytes, 64);
    ASSERT_LT(restart, length);
    std::ostringstream log;
    openmpt::module mod(bytes.data(), bytes.size(), log);
    // A repeat count of -1 loops forever, so reads past the song's duration still return full
    // buffers.
    mod.set_repeat_count(-1);
    const int rate = 22050;
    double duration = mod.get_duration_seconds();
    // One second of interleaved stereo, two floats per frame: 44100 floats at 22050 Hz.
    std::vector<float> buffer(rate * 2);
    int second = 0;
    // Renders 12 seconds beyond the song's end. Every one-second read must be full, or playback
    // stopped.
    for (; second < duration + 12; ++second) {
        size_t got = mod.read_interleaved_stereo(rate, rate, buffer.data());
        ASSERT_EQ(got, static_cast<size_t>(rate)) << "stopped at second " << second;
        double sum = 0;
        for (float v : buffer)
            sum += v * v;
        // RMS over both channels together. A second of constant 0.1 amplitude gives 0.1.
        double rms = std::sqrt(sum / buffer.size());
        EXPECT_GT(rms, 0.005) << "silent second " << second;
        EXPECT_LT(rms, 0.5) << "too loud at second " << second;
        // Two seconds past the end: a duration of 95.7 s gives a check at second 97, when the loop
        // must already be back at or after the restart position.
        if (second == static_cast<int>(duration) + 2) {
            EXPECT_GE(static_cast<unsigned>(mod.get_current_order()), restart);
            EXPECT_LT(mod.get_current_order(), static_cast<int>(length));
        }
    }
}

// A minute as the game renders it (44100 Hz, nearest-point mixing): the
// two sides differ, as instruments panned across the stage make them, and
// the level stays where the mix was set, with headroom above the peaks.
TEST_P(ModuleTest, PlaysInStereoAtItsLevel)
{
    std::string bytes = data_file(GetParam().file);
    ASSERT_FALSE(bytes.empty());
    std::ostringstream log;
    openmpt::module mod(bytes.data(), bytes.size(), log);
    // A filter length of 1 selects nearest-point mixing, as the game renders it.
    mod.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    mod.set_repeat_count(-1);
    const int rate = 44100;
    std::vector<float> buffer(rate * 2);
    double left = 0, right = 0, cross = 0, peak = 0;
    for (int second = 0; second < 60; ++second) {
        ASSERT_EQ(mod.read_interleaved_stereo(rate, rate, buffer.data()), static_cast<size_t>(rate));
        for (size_t i = 0; i < buffer.size(); i += 2) {
            double l = buffer[i], r = buffer[i + 1];
            left += l * l;
            right += r * r;
            cross += l * r;
            peak = std::max({peak, std::fabs(l), std::fabs(r)});
        }
    }
    // Normalised cross-correlation of the channels: 1.0 when left and right are identical, lower
    // as they differ.
    double correlation = cross / std::sqrt(left * right);
    // Mean power per sample over both channels (2 × 60 × rate samples), in dB. An RMS of 0.1 gives
    // -20 dB, inside the -24..-18 range.
    double rms_db = 10 * std::log10((left + right) / (2.0 * 60 * rate));
    EXPECT_LT(correlation, 0.95);
    EXPECT_GT(rms_db, -24.0);
    EXPECT_LT(rms_db, -18.0);
    // A peak below -3 dBFS means no sample magnitude reaches about 0.708.
    EXPECT_LT(20 * std::log10(peak), -3.0);
}

// Not only on average: no 40-second stretch sounds nearly mono, from the
// intro through the loop back to the restart position, at every mixing
// rate and quality the setup offers. Windows start every 2 seconds.
TEST_P(ModuleTest, StaysStereoOverEveryFortySeconds)
{
    std::string bytes = data_file(GetParam().file);
    ASSERT_FALSE(bytes.empty());
    struct Rendering {
        int rate;
        int filter_length;  // 1: nearest point; 0: libopenmpt's interpolation
    };
    // Three rates, each with nearest-point and with interpolated mixing: six renderings, each on a
    // fresh module.
    const Rendering renderings[] = {{44100, 1}, {44100, 0}, {22050, 1}, {22050, 0}, {11025, 1}, {11025, 0}};
    const int window = 40, step = 2;
    struct Sums {
        double left = 0, right = 0, cross = 0;
    };
    for (const Rendering& r : renderings) {
        std::ostringstream log;
        openmpt::module mod(bytes.data(), bytes.size(), log);
        mod.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, r.filter_length);
        mod.set_repeat_count(-1);
        // The duration is truncated to whole seconds. Rendering window extra seconds lets the last
        // windows span the loop back to the restart.
        const int length = static_cast<int>(mod.get_duration_seconds());
        // For a 90-second module this is 130 one-second sums.
        std::vector<Sums> per_second(static_cast<size_t>(length + window));
        std::vector<float> buffer(static_cast<size_t>(r.rate) * 2);
        for (Sums& s : per_second) {
            ASSERT_EQ(mod.read_interleaved_stereo(r.rate, r.rate, buffer.data()), static_cast<size_t>(r.rate));
            for (size_t i = 0; i < buffer.size(); i += 2) {
                double l = buffer[i], rr = buffer[i + 1];
                s.left += l * l;
                s.right += rr * rr;
                s.cross += l * rr;
            }
        }
        // Adds up the per-second sums over [from, from + count) before normalising. Averaging the
        // per-second correlations instead would weight quiet seconds wrongly.
        auto correlation = [&](int from, int count) {
            Sums t;
            for (int i = from; i < from + count; ++i) {
                t.left += per_second[i].left;
                t.right += per_second[i].right;
                t.cross += per_second[i].cross;
            }
            return t.cross / std::sqrt(t.left * t.right);
        };
        const std::string how = std::to_string(r.rate) + " Hz" + (r.filter_length == 1 ? "" : " interpolated");
        // The first length seconds cover the module once through.
        EXPECT_LT(correlation(0, length), 0.95) << how << ", the whole module";
        // Windows start at 0, 2, 4 and so on while they fit. With 130 seconds that is starts
        // 0..90, 46 windows.
        for (int from = 0; from + window <= static_cast<int>(per_second.size()); from += step)
            EXPECT_LT(correlation(from, window), 0.95) << how << ", from second " << from;
    }
}

// The name generator strips the extension ("TITLE.XM" becomes "TITLE"), so each file yields a
// distinct, valid test name.
INSTANTIATE_TEST_SUITE_P(Music, ModuleTest,
                         testing::Values(ModuleCase{"TITLE.XM"}, ModuleCase{"LEVEL1.XM"}, ModuleCase{"ICE.XM"},
                                         ModuleCase{"CAVE.XM"}, ModuleCase{"JAZZ.XM"}, ModuleCase{"CAVE2.XM"},
                                         ModuleCase{"LAVA.XM"}, ModuleCase{"ENDPART.XM"}),
                         [](const testing::TestParamInfo<ModuleCase>& info) {
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

struct EffectCase {
    const char* file;
    // The playback rate in Hz, used to turn the byte count into a duration.
    int rate;
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.file << " at " << c.rate << " Hz"; }

class EffectTest : public testing::TestWithParam<EffectCase> {};

// 8-bit unsigned mono, 0.1 to 0.6 s at its playback rate, starting and ending
// on silence so it never clicks, and loud enough to hear.
TEST_P(EffectTest, IsAShortCleanRawSample)
{
    std::string bytes = data_file(GetParam().file);
    ASSERT_FALSE(bytes.empty()) << GetParam().file << " is missing";
    // One byte per sample: 3000 bytes at 6000 Hz last 0.5 s.
    double seconds = static_cast<double>(bytes.size()) / GetParam().rate;
    EXPECT_GE(seconds, 0.1);
    EXPECT_LE(seconds, 0.6);
    // In unsigned 8-bit audio, 0x80 is the zero level.
    EXPECT_EQ(static_cast<uint8_t>(bytes.front()), 0x80);
    EXPECT_EQ(static_cast<uint8_t>(bytes.back()), 0x80);
    int peak = 0;
    for (char c : bytes)
        peak = std::max(peak, std::abs(static_cast<uint8_t>(c) - 0x80));
    EXPECT_GE(peak, 40);
    // The last 5 ms stay near silence: the fade-out.
    size_t tail = static_cast<size_t>(GetParam().rate / 200);
    for (size_t i = bytes.size() - tail; i < bytes.size(); ++i)
        EXPECT_LE(std::abs(static_cast<uint8_t>(bytes[i]) - 0x80), 24) << "at byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectTest,
                         testing::Values(EffectCase{"star.raw", 12000}, EffectCase{"Jump.raw", 6000},
                                         EffectCase{"Smash.raw", 5000}, EffectCase{"Cry.raw", 8000},
                                         EffectCase{"Upgrade.raw", 8000}, EffectCase{"crumble.raw", 3000}),
                         [](const testing::TestParamInfo<EffectCase>& info) {
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
