// The SID player: the tune loader, sub-tunes, the 20 ms ticks and their
// lock, the silencing on stop, and the three places writes can go.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "audio/cpu6510.h"
#include "audio/sid_emu.h"
#include "audio/sid_player.h"
#include "audio/sound.h"
#include "base/settings.h"
#include "platform/headless/headless.h"
#include "test_support.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using Writes = std::vector<std::pair<int, int>>;

// A PSID file: header of the given version, then the load address (low
// byte first) and the code. The header's own load-address field, song count
// and speed carry values the player must ignore.
std::string psid(int version, uint16_t init, uint16_t play, uint16_t load, const std::vector<uint8_t>& code)
{
    // The sample data starts right after the header: 0x76 bytes for a version 1 header and 0x7C
    // for version 2. That offset is also stored in the header's data-offset field.
    int data_offset = version == 1 ? 0x76 : 0x7C;
    // The header starts as all zero bytes, so every field not set below stays zero. This includes
    // h[4] and h[6], the high bytes of the version and data-offset fields.
    std::string h(static_cast<size_t>(data_offset), '\0');
    memcpy(h.data(), "PSID", 4);
    h[5] = static_cast<char>(version);
    h[7] = static_cast<char>(data_offset);
    h[8] = 0x12;  // load address in the header: not used
    h[9] = 0x34;
    // Header fields are stored high byte first. With init = 0x1000, h[10] = 0x10 and h[11] = 0x00;
    // the cast to char keeps only the low byte.
    h[10] = static_cast<char>(init >> 8);
    h[11] = static_cast<char>(init);
    h[12] = static_cast<char>(play >> 8);
    h[13] = static_cast<char>(play);
    // The tests expect start to choose sub-tune 4, which is neither this song count nor this start
    // song, so a player that used these fields would fail.
    h[15] = 3;     // songs
    h[17] = 1;     // start song
    h[21] = 0x0F;  // speed
    // Unlike the header fields, the load address that begins the data is stored low byte first:
    // 0x1000 becomes 0x00 then 0x10. The header's 0x1234 differs from it, so the tests can tell
    // which one was used.
    h += static_cast<char>(load & 0xFF);
    h += static_cast<char>(load >> 8);
    h.append(code.begin(), code.end());
    return h;
}

// init at $1000: STA $D405 (the sub-tune number) and $D418 = $0F.
// play at $1010: INC $20; LDA $20; STA $D400.
const std::vector<uint8_t> SimpleTune = [] {
    // The code is 32 bytes long, so it covers both routines when loaded at 0x1000.
    std::vector<uint8_t> c(0x20, 0xEA);
    const uint8_t init[] = {0x8D, 0x05, 0xD4, 0xA9, 0x0F, 0x8D, 0x18, 0xD4, 0x60};
    const uint8_t play[] = {0xE6, 0x20, 0xA5, 0x20, 0x8D, 0x00, 0xD4, 0x60};
    // Init sits at offset 0 and play at offset 0x10. With a load address of 0x1000 these match the
    // init and play addresses 0x1000 and 0x1010 that the tests pass.
    memcpy(c.data(), init, sizeof init);
    memcpy(c.data() + 0x10, play, sizeof play);
    return c;
}();

// This is a global because record_port is a plain function handed to sid_port_set_out. It keeps
// (port, value) pairs in call order, so the tests can check which port was written first.
std::vector<std::pair<uint16_t, uint8_t>> port_writes;
void record_port(uint16_t port, uint8_t value) { port_writes.push_back({port, value}); }

class SidPlayer : public testing::Test {
protected:
    // Recorder is what start_sid_player will open; until then the port stays Silent. With the
    // timer off, ticks come only from explicit sid_player_tick calls, which makes the recorded
    // write lists exact.
    void SetUp() override
    {
        settings = GameSettings{};
        sid_port_choose(SidTarget::Recorder);
        sid_port_open(SidTarget::Silent);
        sid_clear_recorded_writes();
        sid_player_use_timer(false);
        port_writes.clear();
    }
    // The player is stopped first, so a timer thread that a test started is gone before the timer,
    // port choice, output function, manual clock and sound are put back.
    void TearDown() override
    {
        stop_sid_player();
        sid_player_use_timer(true);
        sid_port_choose(SidTarget::Automatic);
        sid_port_set_out(nullptr);
        sid_port_open(SidTarget::Silent);
        sid_emu_use_manual_clock(false);
        sound_close();
    }
    // snprintf cuts off a path longer than the settings buffer and always ends it with a
    // terminator.
    void enable(const std::string& path)
    {
        settings.hardsid_output = true;
        snprintf(settings.sid_file_path, sizeof settings.sid_file_path, "%s", path.c_str());
    }
    // The recorded writes are turned into (register, value) pairs to compare with Writes literals.
    // The register is the offset from $D400, so STA $D405 shows as 5 and $D418 as 24.
    static Writes writes()
    {
        Writes w;
        for (const SidRegisterWrite& s : sid_recorded_writes())
            w.push_back({s.reg, s.value});
        return w;
    }
    ScratchDir dir;
};

TEST_F(SidPlayer, HardSidOffTouchesNothing)
{
    settings.hardsid_output = false;
    snprintf(settings.sid_file_path, sizeof settings.sid_file_path, "missing.sid");
    // The timer is enabled so the test can show that start still leaves it off when SID output is
    // off.
    sid_player_use_timer(true);
    // This is a marker byte: starting the player clears ram (see the wrap test), so if the value
    // survives, the processor was never powered on.
    cpu.ram[0x4000] = 0x77;
    CaptureStderr();
    start_sid_player();
    EXPECT_FALSE(sid_player_timer_running());
    EXPECT_EQ(sid_port_target(), SidTarget::Silent);
    EXPECT_EQ(current_subtune(), 0);
    // Two stops with nothing started must record no writes. After a real start, each stop writes
    // $D418 = 0 (see StopTwiceSilencesTwiceAndNothingElse).
    stop_sid_player();
    stop_sid_player();
    EXPECT_EQ(GetCapturedStderr(), "") << "the tune file was looked for";
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(cpu.ram[0x4000], 0x77) << "the processor was powered on";
    EXPECT_EQ(current_subtune(), 0);
}

// SID music asked for without a tune to play: the XM music plays instead,
// and standard error says why.
TEST_F(SidPlayer, NoTuneFallsBackToTheXmMusicAndSaysWhy)
{
    struct Case {
        const char* path;
        const char* file;  // written when not null
        const char* reason;
    };
    const Case cases[] = {
        {"", nullptr, "no SID tune is set"},
        {"gone.sid", nullptr, "gone.sid: No such file or directory"},
        {"short.sid", "PSID", "short.sid: too short for a SID tune"},
    };
    for (const Case& c : cases) {
        // The first two cases write no file: one has an empty path, the other names a file that
        // does not exist.
        if (c.file)
            write_bytes(c.path, c.file);
        enable(c.path);
        CaptureStderr();
        start_sid_player();
        std::string err = GetCapturedStderr();
        // The fallback shows in the settings: SID output is switched off for the rest of the run.
        EXPECT_FALSE(settings.hardsid_output) << c.path;
        EXPECT_FALSE(sid_player_timer_running()) << c.path;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_NE(err.find("playing the XM music instead"), std::string::npos) << err;
        stop_sid_player();
    }
}

TEST_F(SidPlayer, StartRunsInitWithSubtuneFourThenTicksRunPlay)
{
    write_bytes("tune.sid", psid(2, 0x1000, 0x1010, 0x1000, SimpleTune));
    enable("tune.sid");
    start_sid_player();
    EXPECT_EQ(sid_port_target(), SidTarget::Recorder);
    EXPECT_EQ(current_subtune(), 4);
    // Init received sub-tune 4 in A and stored it at register 5, then wrote $0F to register 24.
    EXPECT_EQ(writes(), (Writes{{5, 4}, {24, 0x0F}}));
    sid_player_tick();
    sid_player_tick();
    // Selecting a sub-tune runs init again with A = 1, giving {5,1},{24,$0F}. The tick after it
    // writes 3, so the counter at $20 is not cleared by a new selection.
    select_subtune(1);
    sid_player_tick();
    EXPECT_EQ(current_subtune(), 1);
    EXPECT_EQ(writes(), (Writes{{5, 4}, {24, 0x0F}, {0, 1}, {0, 2}, {5, 1}, {24, 0x0F}, {0, 3}}));
}

TEST_F(SidPlayer, HeaderVersionsOneAndTwoBothLoad)
{
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        // The recorder collects across loop passes and stop adds {24,0}, so the list is cleared on
        // each pass. The single tick writes 1 again, so each start begins from zeroed memory.
        sid_clear_recorded_writes();
        write_bytes("tune.sid", psid(version, 0x1000, 0x1010, 0x1000, SimpleTune));
        enable("tune.sid");
        start_sid_player();
        sid_player_tick();
        EXPECT_EQ(sid_tune().init_address, 0x1000);
        EXPECT_EQ(sid_tune().play_address, 0x1010);
        // 0x1000 is the address from the data; the header's field holds 0x1234.
        EXPECT_EQ(sid_tune().load_address, 0x1000) << "from the data, not the header";
        EXPECT_EQ(writes(), (Writes{{5, 4}, {24, 0x0F}, {0, 1}}));
        stop_sid_player();
    }
}

TEST_F(SidPlayer, PublishedTunesOfBothVersionsPlayAlike)
{
    // Only the version 1 file is checked before skipping, but both files are opened.
    SKIP_WITHOUT_SHARED_FILE("sid/versenyvagym-v1.sid");
    Writes runs[2];
    const char* files[] = {ZERLA_SHARED_TESTDATA "/sid/versenyvagym.sid", ZERLA_SHARED_TESTDATA "/sid/versenyvagym-v1.sid"};
    for (int i = 0; i < 2; i++) {
        sid_clear_recorded_writes();
        enable(files[i]);
        start_sid_player();
        // Start chose sub-tune 4, but this tune has only one song, so sub-tune 0 is selected
        // before ticking.
        select_subtune(0);  // a one-song tune
        for (int t = 0; t < 100; t++)
            sid_player_tick();
        EXPECT_FALSE(sid_player_halted());
        runs[i] = writes();
        stop_sid_player();
    }
    // Requiring more than 500 writes keeps the comparison from passing on two nearly empty lists.
    EXPECT_GT(runs[0].size(), 500u);
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(SidPlayer, PlayAddressZeroRunsNothing)
{
    write_bytes("tune.sid", psid(2, 0x1000, 0x0000, 0x1000, SimpleTune));
    enable("tune.sid");
    start_sid_player();
    uint64_t before = cpu_instruction_count();
    for (int t = 0; t < 5; t++)
        sid_player_tick();
    // With a play address of zero, a tick runs no instructions at all, and the write list holds
    // only init's two writes.
    EXPECT_EQ(cpu_instruction_count(), before);
    EXPECT_EQ(writes(), (Writes{{5, 4}, {24, 0x0F}}));
}

TEST_F(SidPlayer, DataPastTheTopOfMemoryWrapsToZero)
{
    // The 0x99 placed here must be gone after start, which shows that start clears ram before
    // loading.
    cpu.ram[0x0003] = 0x99;
    // Five bytes loaded at 0xFFFE go as follows: 0x11 to 0xFFFE, 0x22 to 0xFFFF, then wrap around
    // to 0x33 at 0x0000, 0x44 at 0x0001 and 0x55 at 0x0002.
    write_bytes("tune.sid", psid(2, 0x0000, 0x0000, 0xFFFE, {0x11, 0x22, 0x33, 0x44, 0x55}));
    enable("tune.sid");
    start_sid_player();
    EXPECT_EQ(cpu.ram[0xFFFE], 0x11);
    EXPECT_EQ(cpu.ram[0xFFFF], 0x22);
    EXPECT_EQ(cpu.ram[0x0000], 0x33);
    EXPECT_EQ(cpu.ram[0x0002], 0x55);
    EXPECT_EQ(cpu.ram[0x0003], 0x00) << "nothing after the file's bytes (and ram was cleared)";
    EXPECT_EQ(sid_tune().data_bytes, 5u);
    // Offset 0x1FFE in the $E000 bank is address 0xFFFE. It stays zero there while ram got 0x11.
    EXPECT_EQ(cpu.bank_e000[0x1FFE], 0x00) << "the loader writes ram, not the bank";
}

TEST_F(SidPlayer, StopTwiceSilencesTwiceAndNothingElse)
{
    write_bytes("tune.sid", psid(2, 0x1000, 0x1010, 0x1000, SimpleTune));
    enable("tune.sid");
    start_sid_player();
    sid_clear_recorded_writes();
    stop_sid_player();
    stop_sid_player();
    // Each stop writes $D418 = 0, even when the player has already been stopped, and writes
    // nothing else.
    EXPECT_EQ(writes(), (Writes{{24, 0}, {24, 0}}));
    EXPECT_EQ(current_subtune(), 0);
}

TEST_F(SidPlayer, CardGetsTheValueBeforeTheRegister)
{
    sid_port_set_out(record_port);
    // With the card as the target, each register write becomes two port writes: first the value to
    // 0x300, then the register number to 0x301.
    sid_port_choose(SidTarget::Card);
    write_bytes("tune.sid", psid(2, 0x1000, 0x1010, 0x1000, SimpleTune));
    enable("tune.sid");
    start_sid_player();
    port_writes.clear();
    stop_sid_player();
    EXPECT_EQ(port_writes, (std::vector<std::pair<uint16_t, uint8_t>>{{0x300, 0x00}, {0x301, 24}}));
    port_writes.clear();
    sid_write(4, 0x41);
    EXPECT_EQ(port_writes, (std::vector<std::pair<uint16_t, uint8_t>>{{0x300, 0x41}, {0x301, 4}}));
    // Writes that go to the card do not reach the recorder.
    EXPECT_TRUE(writes().empty());
}

// Nothing tells whether a card sits at 0x300: ports that may be used are
// not enough, the player has to ask for the card.
TEST_F(SidPlayer, CardOnlyWhenThePlayerAsksForIt)
{
    struct Case {
        const char* asked;  // ZERLA_SID_CARD, or unset
        bool ports_usable;
        bool card;
    };
    // Only the case with the variable set to "1" and usable ports ends up on the card. "1" without
    // usable ports falls back, and says so on standard error.
    const Case cases[] = {
        {nullptr, true, false},
        {"0", true, false},
        {"1", true, true},
        {"1", false, false},
    };
    sid_port_set_out(record_port);
    for (const Case& c : cases) {
        std::string what = std::string(c.asked ? c.asked : "unset") + (c.ports_usable ? ", ports usable" : "");
        if (c.asked)
            setenv(SidCardVariable, c.asked, 1);
        else
            unsetenv(SidCardVariable);
        sid_port_set_access(c.ports_usable ? [](uint16_t, int) { return true; } : [](uint16_t, int) { return false; });
        port_writes.clear();
        CaptureStderr();
        sid_port_open(SidTarget::Automatic);
        std::string err = GetCapturedStderr();
        // One register write: the card receives it as two port writes (value, then register),
        // while any other target puts nothing on the ports.
        sid_write(24, 0x0F);
        EXPECT_EQ(sid_port_target() == SidTarget::Card, c.card) << what;
        EXPECT_EQ(port_writes.size(), c.card ? 2u : 0u) << what;
        // Asked for but not possible: said once, and the music goes on emulated.
        EXPECT_EQ(err.find(SidCardVariable) != std::string::npos, c.asked && *c.asked == '1' && !c.card) << what;
    }
    unsetenv(SidCardVariable);
    sid_port_set_access(nullptr);
}

// An unreadable tune turns SID music off for the run (the XM music plays),
// said once; the chip is never touched.
TEST_F(SidPlayer, UnreadableTuneLeavesTheChipAloneAndSaysSoOnce)
{
    // The two cases are no file, and a six-byte file that says PSID version 2 but is too short.
    // The explicit length 6 keeps the embedded zero byte, which strlen would stop at.
    for (const char* content : {static_cast<const char*>(nullptr), "PSID\0\2"}) {
        sid_clear_recorded_writes();
        if (content)
            write_bytes("short.sid", std::string(content, 6));
        enable(content ? "short.sid" : "missing.sid");
        // The timer is enabled to show that an unreadable tune does not start it.
        sid_player_use_timer(true);
        CaptureStderr();
        start_sid_player();
        // Sub-tune selections are still stored (current_subtune becomes 2), but they do not retry
        // the load: standard error holds exactly one line.
        select_subtune(1);
        select_subtune(2);
        std::string err = GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(content ? "short.sid" : "missing.sid"), std::string::npos) << err;
        EXPECT_FALSE(sid_player_timer_running());
        EXPECT_FALSE(settings.hardsid_output);
        EXPECT_EQ(current_subtune(), 2);
        stop_sid_player();
        // Even stop writes nothing here, unlike after a tune that loaded.
        EXPECT_EQ(writes(), Writes{}) << "the chip was touched";
    }
}

TEST_F(SidPlayer, RunawayPlayRoutineSilencesTheChipAndStopsTicking)
{
    // play: STA $D400 then a loop waiting for a raster line that never comes.
    std::vector<uint8_t> code = SimpleTune;
    const uint8_t play[] = {0x8D, 0x00, 0xD4, 0xAD, 0x12, 0xD0, 0xC9, 0x80, 0xD0, 0xF9, 0x60};
    memcpy(code.data() + 0x10, play, sizeof play);
    write_bytes("tune.sid", psid(2, 0x1000, 0x1010, 0x1000, code));
    enable("tune.sid");
    start_sid_player();
    CaptureStderr();
    sid_player_tick();
    std::string err = GetCapturedStderr();
    // The message names the play address of the routine that did not return.
    EXPECT_NE(err.find("$1010"), std::string::npos) << err;
    EXPECT_TRUE(sid_player_halted());
    // After the runaway routine, the last recorded write silences the chip ($D418 = 0).
    EXPECT_EQ(writes().back(), (std::pair<int, int>{24, 0}));
    size_t count = writes().size();
    uint64_t before = cpu_instruction_count();
    // Once halted, a tick runs no instructions and a sub-tune selection does not run init, yet
    // current_subtune is still updated.
    sid_player_tick();
    select_subtune(2);
    EXPECT_EQ(cpu_instruction_count(), before);
    EXPECT_EQ(writes().size(), count);
    EXPECT_EQ(current_subtune(), 2);
}

TEST_F(SidPlayer, TimerTicksEvery20msAndNeverOverlapsAnInit)
{
    // init: $D401 = 1, a loop of 65536 DEX/BNE rounds, $D401 = 2.
    // play: $D402 = 7.
    std::vector<uint8_t> code(0x40, 0xEA);
    const uint8_t init[] = {0xA9, 0x01, 0x8D, 0x01, 0xD4, 0xA0, 0x00, 0xA2, 0x00, 0xCA, 0xD0, 0xFD,
                            0x88, 0xD0, 0xF8, 0xA9, 0x02, 0x8D, 0x01, 0xD4, 0x60};
    const uint8_t play[] = {0xA9, 0x07, 0x8D, 0x02, 0xD4, 0x60};
    memcpy(code.data(), init, sizeof init);
    memcpy(code.data() + 0x20, play, sizeof play);
    write_bytes("tune.sid", psid(2, 0x1000, 0x1020, 0x1000, code));
    enable("tune.sid");
    sid_player_use_timer(true);
    auto begin = std::chrono::steady_clock::now();
    start_sid_player();
    EXPECT_TRUE(sid_player_timer_running());
    // A selection every 15 ms runs the long init again while ticks fall due every 20 ms, so ticks
    // and inits are made to compete for the same moments.
    for (int i = 0; i < 10; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        select_subtune(i % 3);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop_sid_player();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    Writes w = writes();
    size_t after_stop = w.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // Sixty ms covers three tick periods; a timer still running after stop would add writes in
    // that time.
    EXPECT_EQ(writes().size(), after_stop) << "a tick after the stop";
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.back(), (std::pair<int, int>{24, 0}));

    // Register 1 marks init's span: the value 1 means inside, 2 means finished. A play write to
    // register 2 while inside would mean a tick overlapped an init.
    bool in_init = false;
    int ticks = 0;
    for (auto [reg, value] : w) {
        if (reg == 1)
            in_init = value == 1;
        if (reg == 2) {
            EXPECT_FALSE(in_init) << "a tick ran inside an init call";
            ticks++;
        }
    }
    EXPECT_FALSE(in_init);
    // Loose: a loaded machine may start the thread late or stop it early.
    EXPECT_NEAR(ticks, seconds / 0.020, 3 + seconds / 0.020 * 0.15);
}

TEST_F(SidPlayer, EmulatedChipIsHeardInTheMix)
{
    SKIP_WITHOUT_SHARED_FILE("sid/versenyvagym.sid");
    HeadlessConfig config;
    headless_configure(config);
    sound_startup();
    sound_set_option(SoundOptionMixRate, 44100);
    sound_init();
    sound_open_channels(32);
    sid_port_choose(SidTarget::Emulated);
    sid_emu_use_manual_clock(true);
    enable(ZERLA_SHARED_TESTDATA "/sid/versenyvagym.sid");
    start_sid_player();
    ASSERT_EQ(sid_port_target(), SidTarget::Emulated);
    select_subtune(0);
    for (int t = 0; t < 100; t++) {
        sid_player_tick();
        // PalClockHz / 50 cycles is one 20 ms tick of emulated chip time, kept in step with the
        // tick just run.
        sid_emu_advance_manual_clock(PalClockHz / 50);
        // 882 frames is 44100 / 50, one tick's worth of audio. A hundred ticks give 88200 frames
        // of two samples each, which is the size checked below.
        headless_audio_pull(882);
    }
    const std::vector<int16_t>& a = headless_audio();
    ASSERT_EQ(a.size(), 2u * 88200);
    // Music: the second half of the two seconds swings widely.
    int lo = 0;
    int hi = 0;
    for (size_t i = a.size() / 2; i < a.size(); i += 2) {
        lo = std::min<int>(lo, a[i]);
        hi = std::max<int>(hi, a[i]);
        // Left and right samples are equal, so only the left channel is measured.
        ASSERT_EQ(a[i], a[i + 1]);
    }
    EXPECT_GT(hi - lo, 4000);
    // Silenced: after the stop the output settles to a steady level.
    stop_sid_player();
    sid_emu_advance_manual_clock(PalClockHz / 50);
    headless_audio_pull(44100);
    // The stop adds one more second of audio; only its last 4410 frames (0.1 s, two samples each)
    // must have settled.
    size_t first = a.size() - 2 * 4410;
    lo = hi = a[first];
    for (size_t i = first; i < a.size(); i += 2) {
        lo = std::min<int>(lo, a[i]);
        hi = std::max<int>(hi, a[i]);
    }
    EXPECT_LT(hi - lo, 200);
}

// The game's own arrangement: ticks on the timer thread in real time,
// the chip heard through the device's pulls at 85 frames per second.
TEST_F(SidPlayer, EmulatedChipPlaysInRealTime)
{
    SKIP_WITHOUT_SHARED_FILE("sid/nepzenek.sid");
    HeadlessConfig config;
    // The headless window paces flips at 85 per second, so 128 flips take about 1.5 s of real
    // time.
    config.pace_85hz = true;
    headless_configure(config);
    ASSERT_TRUE(platform_open_window(false));
    sound_startup();
    sound_set_option(SoundOptionBufferLength, 200);
    sound_set_option(SoundOptionMixRate, 22050);
    sound_init();
    sound_open_channels(32);
    sid_port_choose(SidTarget::Emulated);
    sid_player_use_timer(true);
    enable(ZERLA_SHARED_TESTDATA "/sid/nepzenek.sid");
    start_sid_player();
    select_subtune(1);
    ASSERT_TRUE(sid_player_timer_running());
    for (int frame = 0; frame < 128; frame++) {
        platform_flip();
    }
    stop_sid_player();
    platform_close_window();
    const std::vector<int16_t>& a = headless_audio();
    ASSERT_GT(a.size(), 2u * 22050);
    // The last 0.75 s: the tune is heard, and no stretch of 50 ms or more
    // stands still (the chip went on getting its writes).
    size_t first = a.size() - 2 * 22050 * 3 / 4;
    int lo = 0;
    int hi = 0;
    int still = 0;
    int longest_still = 0;
    for (size_t i = first; i < a.size(); i += 2) {
        lo = std::min<int>(lo, a[i]);
        hi = std::max<int>(hi, a[i]);
        // a[i - 2] is the previous frame's left sample, so still counts a run of frames with no
        // change. first is well above 2, so the index is valid.
        still = a[i] == a[i - 2] ? still + 1 : 0;
        longest_still = std::max(longest_still, still);
    }
    EXPECT_GT(hi - lo, 4000);
    // 22050 / 20 = 1102 frames, which is 50 ms at the 22050 Hz mix rate.
    EXPECT_LT(longest_still, 22050 / 20);
}

TEST_F(SidPlayer, EffectsStillPlayInHardSidModeWithoutAModule)
{
    HeadlessConfig config;
    headless_configure(config);
    sound_startup();
    sound_set_option(SoundOptionMixRate, 44100);
    sound_init();
    sound_open_channels(32);
    write_bytes("tune.sid", psid(2, 0x1000, 0x1010, 0x1000, SimpleTune));
    enable("tune.sid");
    // A tune is loaded and SID output is on, but no module is playing; the sample below must still
    // be mixed.
    start_sid_player();
    write_bytes("jump.raw", std::string(600, '\xFF'));
    uint32_t jump = load_raw_sample("jump.raw", 1, 0);
    play_sample(jump, 28, 255, 6000, 64, 0);
    // 44100 / 5 = 8820 frames is 0.2 s, longer than the sample, so the whole sample and some
    // silence after it are pulled.
    headless_audio_pull(44100 / 5);
    int loud = 0;
    for (int16_t v : headless_audio())
        loud += v != 0;
    EXPECT_NEAR(loud / 2, 4410, 1);  // 600 bytes at 6000 Hz: 100 ms
}

}  // namespace
