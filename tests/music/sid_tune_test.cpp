// The PSID test tune: its header, where its bytes land, and what its eight
// sub-tunes do when run on the interpreter.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "audio/cpu6510.h"
#include "audio/sid_player.h"
#include "test_support.h"

namespace {

const std::string TunePath = std::string(ZERLA_GAME_DIR) + "/Data/zerla.sid";

unsigned be16(const std::string& b, size_t at)
{
    return static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]);
}

TEST(SidTune, HeaderIsPsidVersion2)
{
    std::string b = read_bytes(TunePath);
    ASSERT_GT(b.size(), 0x7Eu) << TunePath << " is missing";
    EXPECT_EQ(b.substr(0, 4), "PSID");
    EXPECT_EQ(be16(b, 4), 2u);
    EXPECT_EQ(be16(b, 6), 0x7Cu);
    EXPECT_EQ(be16(b, 8), 0u) << "the load address must come from the data";
    EXPECT_EQ(be16(b, 14), 8u) << "songs";
    EXPECT_EQ(be16(b, 16), 5u) << "start song: sub-tune 4, the title";
    EXPECT_EQ(be16(b, 18), 0u);
    EXPECT_EQ(be16(b, 20), 0u) << "every song on the 50 Hz tick";
    EXPECT_EQ(b.substr(0x16, 12), "Zerla Realms");
    EXPECT_EQ(b[0x16 + 31], 0);
    EXPECT_EQ(be16(b, 0x76) & 0x0C, 0x04u) << "PAL";
}

// The bytes sit in plain RAM: below the banks at $A000, above the stack,
// and the init and play routines lie inside them.
TEST(SidTune, BytesFitInPlainRam)
{
    std::string b = read_bytes(TunePath);
    ASSERT_GT(b.size(), 0x7Eu);
    unsigned load = static_cast<uint8_t>(b[0x7C]) | static_cast<uint8_t>(b[0x7D]) << 8;
    unsigned end = load + static_cast<unsigned>(b.size() - 0x7E);
    EXPECT_GE(load, 0x0200u);
    EXPECT_LE(end, 0xA000u);
    unsigned init = be16(b, 10), play = be16(b, 12);
    EXPECT_GE(init, load);
    EXPECT_LT(init, end);
    EXPECT_GE(play, load);
    EXPECT_LT(play, end);
}

struct TuneRun {
    std::vector<SidRegisterWrite> writes;
    std::string output;
    bool returned = true;
    uint16_t play = 0;
};

// Init with the sub-tune, then `ticks` play calls, writes recorded.
TuneRun run_subtune(int n, int ticks)
{
    TuneRun run;
    cpu_power_on();
    SidTune tune;
    EXPECT_TRUE(load_sid_tune(TunePath.c_str(), &tune));
    run.play = tune.play_address;
    sid_port_open(SidTarget::Recorder);
    sid_clear_recorded_writes();
    testing::internal::CaptureStdout();
    run.returned = cpu_call(tune.init_address, static_cast<uint8_t>(n), 0, 0);
    for (int i = 0; i < ticks && run.returned; ++i)
        run.returned = cpu_call(tune.play_address, 0, 0, 0);
    run.output = testing::internal::GetCapturedStdout();
    run.writes = sid_recorded_writes();
    return run;
}

// Voice 1's notes: its frequency each time its gate goes on.
std::vector<unsigned> voice1_notes(const std::vector<SidRegisterWrite>& writes)
{
    std::vector<unsigned> notes;
    unsigned freq = 0;
    for (const SidRegisterWrite& w : writes) {
        if (w.reg == 0)
            freq = (freq & 0xFF00) | w.value;
        else if (w.reg == 1)
            freq = (freq & 0x00FF) | w.value << 8;
        else if (w.reg == 4 && (w.value & 1))
            notes.push_back(freq);
    }
    return notes;
}

TEST(SidTune, EverySubtuneWritesOnlyTheSidAndNeverReadsIt)
{
    std::set<std::vector<unsigned>> melodies;
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE("sub-tune " + std::to_string(n));
        TuneRun run = run_subtune(n, 500); // ten seconds
        EXPECT_TRUE(run.returned);
        EXPECT_EQ(run.output, "") << "the tune read the SID window";
        ASSERT_FALSE(run.writes.empty());
        for (const SidRegisterWrite& w : run.writes)
            EXPECT_LE(w.reg, 0x18);
        // Init leaves the volume up; every voice gets notes.
        bool volume_up = false;
        std::set<int> gated;
        for (const SidRegisterWrite& w : run.writes) {
            if (w.reg == 0x18)
                volume_up = w.value != 0;
            if ((w.reg == 4 || w.reg == 11 || w.reg == 18) && (w.value & 1))
                gated.insert(w.reg);
        }
        EXPECT_TRUE(volume_up);
        EXPECT_EQ(gated.size(), 3u);
        std::vector<unsigned> notes = voice1_notes(run.writes);
        EXPECT_GE(notes.size(), 6u);
        notes.resize(6);
        melodies.insert(notes);
    }
    EXPECT_EQ(melodies.size(), 8u) << "the sub-tunes should have distinct melodies";
}

// The game-over tune plays once and then rests for good; the others go on.
TEST(SidTune, GameOverEndsTheOthersLoop)
{
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE("sub-tune " + std::to_string(n));
        TuneRun first = run_subtune(n, 1000); // twenty seconds
        ASSERT_TRUE(first.returned);
        sid_clear_recorded_writes();
        for (int i = 0; i < 1000; ++i)
            cpu_call(first.play, 0, 0, 0);
        int gate_on = 0;
        for (const SidRegisterWrite& w : sid_recorded_writes())
            if ((w.reg == 4 || w.reg == 11 || w.reg == 18) && (w.value & 1))
                ++gate_on;
        if (n == 7)
            EXPECT_EQ(gate_on, 0) << "game over should have fallen silent";
        else
            EXPECT_GT(gate_on, 20) << "the tune should keep playing";
    }
}

} // namespace
