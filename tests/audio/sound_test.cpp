// The sound kit heard through the headless output: sample lengths, the
// cut-off on a shared channel, the device pulling at each flip or in real
// time on a thread of its own, modules that loop.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/fatal.h"
#include "audio/sound.h"
#include "base/volume.h"
#include "platform/headless/headless.h"
#include "test_support.h"

namespace {

void open_kit(int rate, int quality = 0, HeadlessConfig config = {})
{
    headless_configure(config);
    sound_startup();
    sound_set_option(SoundOptionWindow, 0);
    sound_set_option(SoundOptionMixQuality, quality);
    sound_set_option(SoundOptionOutputMode, 10);
    sound_set_option(SoundOptionBufferLength, 200);
    sound_set_option(SoundOptionMixRate, rate);
    sound_init();
    sound_open_channels(32);
}

// Frames of the headless output from first on whose left or right is not 0.
int loud_frames(size_t first = 0)
{
    const std::vector<int16_t>& a = headless_audio();
    int n = 0;
    for (size_t i = 2 * first; i + 1 < a.size(); i += 2)
        if (a[i] != 0 || a[i + 1] != 0)
            n++;
    return n;
}

class Sound : public testing::Test {
protected:
    void TearDown() override { sound_close(); }
    ScratchDir dir;
};

TEST_F(Sound, RawSampleLastsItsLengthOverItsRate)
{
    struct Row {
        int bytes, sample_rate, output_rate;
        double ms;
    };
    const Row rows[] = {
        {1000, 8000, 44100, 125},
        {1000, 8000, 22050, 125},
        {600, 12000, 44100, 50},
        {3000, 3000, 11025, 1000},
    };
    write_bytes("tone.raw", std::string(3000, '\xF0'));
    write_bytes("short.raw", std::string(1000, '\xF0'));
    write_bytes("shorter.raw", std::string(600, '\xF0'));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.bytes) + " bytes at " + std::to_string(row.sample_rate));
        open_kit(row.output_rate);
        const char* name = row.bytes == 3000 ? "tone.raw" : row.bytes == 1000 ? "short.raw" : "shorter.raw";
        uint32_t s = load_raw_sample(name, 1, 0);
        ASSERT_NE(s, 0u);
        play_sample(s, 28, 255, row.sample_rate, 64, 0);
        headless_audio_pull(row.output_rate * 2);
        EXPECT_NEAR(loud_frames(), row.ms * row.output_rate / 1000, 1.0);
        EXPECT_FALSE(sound_channel_busy(28));
        sound_close();
    }
}

TEST_F(Sound, NewSampleCutsOffTheOldOnTheSameChannelOnly)
{
    open_kit(44100);
    write_bytes("high.raw", std::string(8000, '\xFF'));  // 1 s at 8000 Hz
    write_bytes("low.raw", std::string(800, '\x00'));    // 100 ms at 8000 Hz
    write_bytes("star.raw", std::string(4000, '\xC0'));  // 500 ms at 8000 Hz
    uint32_t high = load_raw_sample("high.raw", 1, 0);
    uint32_t low = load_raw_sample("low.raw", 1, 0);
    uint32_t star = load_raw_sample("star.raw", 1, 0);
    play_sample(high, 28, 255, 8000, 64, 0);
    play_sample(star, 29, 255, 8000, 64, 0);
    headless_audio_pull(4410);  // 100 ms
    play_sample(low, 28, 255, 8000, 64, 0);
    headless_audio_pull(44100);
    const std::vector<int16_t>& a = headless_audio();
    // Before the cut: high and star together; after it: low and star.
    EXPECT_GT(a[2 * 4000], a[2 * 4500]);
    EXPECT_LT(a[2 * 4500], 0);
    // After low ends (200 ms) only star remains until 500 ms, then silence:
    // the high sample does not come back.
    EXPECT_GT(a[2 * 10000], 0);
    EXPECT_EQ(a[2 * 10000], a[2 * 20000]);
    EXPECT_EQ(a[2 * 23000], 0);
    EXPECT_EQ(loud_frames(22051), 0);
}

TEST_F(Sound, VolumeAndPanningScaleEachSide)
{
    open_kit(44100);
    write_bytes("s.raw", std::string(100, '\xFF'));
    uint32_t s = load_raw_sample("s.raw", 1, 0);
    struct Row {
        int volume, pan;
        double left, right;  // relative to full volume, centre
    };
    const Row rows[] = {{64, 0, 1, 1}, {32, 0, 0.5, 0.5}, {64, -64, 1, 0}, {64, 64, 0, 1}, {64, 32, 0.5, 1}, {0, 0, 0, 0}};
    play_sample(s, 5, 255, 44100, 64, 0);
    headless_audio_pull(10);
    double full = headless_audio()[0];
    ASSERT_GT(full, 0);
    for (const Row& row : rows) {
        size_t first = headless_audio().size();
        play_sample(s, 5, 255, 44100, row.volume, row.pan);
        headless_audio_pull(10);
        EXPECT_NEAR(headless_audio()[first] / full, row.left, 0.02) << row.volume << " " << row.pan;
        EXPECT_NEAR(headless_audio()[first + 1] / full, row.right, 0.02) << row.volume << " " << row.pan;
    }
}

TEST_F(Sound, EffectStartsInThePullOfItsFrame)
{
    open_kit(44100);
    ASSERT_TRUE(platform_open_window(false));
    write_bytes("s.raw", std::string(100, '\xFF'));
    uint32_t s = load_raw_sample("s.raw", 1, 0);
    size_t effect_frame_start = 0;
    for (int frame = 0; frame < 170; frame++) {
        if (frame == 100) {
            effect_frame_start = headless_audio().size() / 2;
            play_sample(s, 28, 255, 44100, 64, 0);
        }
        platform_flip();
    }
    // The pretend device took 1/85 s a flip, and the effect from the first
    // frame of the pull that followed it.
    EXPECT_NEAR(headless_audio().size() / 2.0, 2 * 44100.0, 1.0);
    EXPECT_NE(headless_audio()[2 * effect_frame_start], 0);
    EXPECT_EQ(headless_audio()[2 * effect_frame_start - 2], 0);
    platform_close_window();
}

// The device pulls on its own thread in real time while the game's thread
// stops for 200 ms, as in a world load on a busy machine: what plays goes
// on without a gap, and an effect started after the stall still plays.
TEST_F(Sound, StallOfTheGameThreadLeavesNoGap)
{
    HeadlessConfig config;
    config.pace_85hz = true;
    config.real_time_audio = true;
    config.audio_period_frames = 2048;  // room for a late wake-up on a busy machine
    open_kit(44100, 0, config);
    ASSERT_TRUE(platform_open_window(false));
    write_bytes("tone.raw", std::string(8000, '\xE0'));  // 1 s at 8000 Hz
    write_bytes("blip.raw", std::string(80, '\x00'));     // 10 ms, below zero
    uint32_t tone = load_raw_sample("tone.raw", 1, 0);
    uint32_t blip = load_raw_sample("blip.raw", 1, 0);
    play_sample(tone, 28, 255, 8000, 64, 0);
    for (int frame = 0; frame < 110; frame++) {
        if (frame == 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (frame == 30)
            play_sample(blip, 29, 255, 8000, 64, 0);
        platform_flip();
    }
    sound_close();
    platform_close_window();
    EXPECT_EQ(headless_audio_gap_frames(), 0u);
    const std::vector<int16_t>& a = headless_audio();
    size_t first = 0;
    while (first < a.size() && a[first] == 0)
        first += 2;
    // One second of tone without a single silent frame; the blip inside it
    // takes it below zero for 10 ms.
    int tone_frames = 0, blip_frames = 0;
    for (size_t i = first; i < a.size() && a[i] != 0; i += 2) {
        tone_frames++;
        blip_frames += a[i] < 0;
    }
    EXPECT_NEAR(tone_frames, 44100, 1);
    EXPECT_NEAR(blip_frames, 441, 1);
}

TEST_F(Sound, DeviceTakesAboutSixMillisecondsAPull)
{
    struct Row {
        int rate, frames;
    };
    const Row rows[] = {{44100, 256}, {48000, 256}, {22050, 128}, {11025, 64}, {96000, 512}};
    for (const Row& row : rows) {
        HeadlessConfig config;
        config.real_time_audio = true;
        config.keep_audio = false;
        open_kit(row.rate, 0, config);
        EXPECT_EQ(platform_audio_period_frames(), row.frames) << row.rate;
        sound_close();
    }
}

TEST_F(Sound, CloseIsSafeWithoutInitAndTwice)
{
    sound_close();
    sound_close();
    open_kit(22050);
    sound_close();
    sound_close();
    EXPECT_FALSE(sound_device_open());
}

TEST_F(Sound, MissingSampleAndModuleGiveZero)
{
    open_kit(44100);
    EXPECT_EQ(load_raw_sample("Data\\none.raw", 1, 0), 0u);
    EXPECT_EQ(load_module("Data\\NONE.XM"), 0u);
    write_bytes("bad.xm", "Extended Module: but nothing after");
    EXPECT_EQ(load_module("bad.xm"), 0u);
    play_sample(0, 28, 255, 8000, 64, 0);    // no such sample: nothing plays
    play_sample(77, 28, 255, 8000, 64, 0);
    play_sample(1, 40, 255, 8000, 64, 0);    // no such channel
    EXPECT_FALSE(sound_channel_busy(28));
    stop_music();
    stop_music();
}

void write_effects(int missing)
{
    std::filesystem::create_directory("Data");
    const char* names[] = {"star.raw", "Jump.raw", "Smash.raw", "Cry.raw", "Upgrade.raw", "crumble.raw"};
    for (int i = 0; i < 6; i++)
        if (i != missing)
            write_bytes(std::string("Data/") + names[i], std::string(100, '\x90'));
}

TEST_F(Sound, EffectSamplesLoadInOrderAndTheFirstMissingOneIsFatal)
{
    struct Row {
        int missing;
        const char* message;
    };
    const Row rows[] = {
        {0, "Unable to load Title-Music Data\\\\STAR\\.RAW"},
        {1, "Unable to load Title-Music Data\\\\JUMP\\.RAW"},
        {2, "Unable to load Title-Music Data\\\\SMASH\\.RAW"},
        {3, "Unable to load Title-Music Data\\\\Cry\\.RAW"},
        {4, "Unable to load Title-Music Data\\\\Upgrade\\.RAW"},
        {5, "Unable to load Title-Music Data\\\\Crumble\\.RAW"},
    };
    for (const Row& row : rows) {
        std::filesystem::remove_all("Data");
        write_effects(row.missing);
        EXPECT_EXIT((open_kit(44100), load_effect_samples()), testing::ExitedWithCode(FatalExitStatus), row.message);
    }
    // With a second one missing the first in the order still decides.
    std::filesystem::remove("Data/crumble.raw");
    write_bytes("Data/Cry.raw", "");
    std::filesystem::remove("Data/Cry.raw");
    EXPECT_EXIT((open_kit(44100), load_effect_samples()), testing::ExitedWithCode(FatalExitStatus), "Data\\\\Cry\\.RAW");
}

TEST_F(Sound, EffectsPlayAtTheirRatesOnTheirChannels)
{
    // Names in other letter cases are found too.
    std::filesystem::create_directory("Data");
    const char* names[] = {"STAR.RAW", "jump.raw", "Smash.raw", "Cry.raw", "Upgrade.raw", "Crumble.raw"};
    for (const char* n : names)
        write_bytes(std::string("Data/") + n, std::string(600, '\xFF'));
    open_kit(44100);
    load_effect_samples();
    // 600 bytes: Star at 12000 Hz lasts 50 ms, Crumble at 3000 Hz 200 ms.
    struct Row {
        SoundEffect effect;
        double ms;
    };
    const Row rows[] = {{SoundEffect::Star, 50},  {SoundEffect::Jump, 100},    {SoundEffect::Smash, 120},
                        {SoundEffect::Cry, 75},   {SoundEffect::Upgrade, 75}, {SoundEffect::Crumble, 200}};
    for (const Row& row : rows) {
        size_t first = headless_audio().size() / 2;
        play_effect(row.effect, 28);
        headless_audio_pull(44100 / 2);
        EXPECT_NEAR(loud_frames(first), row.ms * 44.1, 1.0) << static_cast<int>(row.effect);
    }
}

TEST_F(Sound, StartMusicWithAMissingModuleIsFatal)
{
    open_kit(44100);
    EXPECT_EXIT(start_music("Data\\TITLE.XM", "Fatal error:\r\nUnable to load Title-Music TITLE.XM"),
                testing::ExitedWithCode(FatalExitStatus), "Unable to load Title-Music TITLE\\.XM");
}

// Renders a module past its end and checks it went on from its restart
// position instead of stopping. Rendering at a low rate keeps it quick.
void expect_module_loops(const std::string& path, int restart_order, double shortest = 1.0)
{
    SCOPED_TRACE(path);
    open_kit(11025);
    uint32_t m = load_module(path.c_str());
    ASSERT_NE(m, 0u);
    EXPECT_LT(sound_module_channels(m), 28) << "must stay clear of the effect channels";
    double duration = sound_module_duration(m);
    ASSERT_GE(duration, shortest);
    uint32_t playback = play_module(m, 1);
    EXPECT_NE(playback, 0u);
    static int16_t buffer[2 * 11025];
    double seconds = 0;
    int order = 0;
    int last_order = 0;
    double rendered = 0;
    bool wrapped = false;
    while (rendered < duration + 2) {
        sound_mix(buffer, 11025 / 4);
        rendered += 0.25;
        ASSERT_TRUE(sound_module_position(m, &seconds, &order));
        if (order < last_order && !wrapped) {
            wrapped = true;
            EXPECT_EQ(order, restart_order);
            EXPECT_GT(rendered, duration - 0.5);
        }
        last_order = order;
    }
    EXPECT_TRUE(wrapped);
    sound_mix(buffer, 11025);
    int loud = 0;
    for (int16_t v : buffer)
        loud += v != 0;
    EXPECT_GT(loud, 1000) << "still playing after its end";
    stop_module(playback);
    free_module(m);
    sound_close();
}

TEST_F(Sound, ThirdPartyModulesLoopFromTheirRestartPosition)
{
    SKIP_WITHOUT_SHARED_FILE("xm/drozerix_-_bit_loader.xm");
    struct Row {
        const char* file;
        int restart_order;
    };
    // bit_loader's last pattern jumps back to order 3 itself.
    const Row rows[] = {{"bgm.xm", 1}, {"gwilym-theme2.xm", 2}, {"drozerix_-_bit_loader.xm", 3}};
    for (const Row& row : rows)
        expect_module_loops(std::string(ZERLA_SHARED_TESTDATA "/xm/") + row.file, row.restart_order);
}

TEST_F(Sound, ModulePlayedOnceEndsAndGoesQuiet)
{
    SKIP_WITHOUT_SHARED_FILE("xm/bgm.xm");
    open_kit(11025);
    uint32_t m = load_module(ZERLA_SHARED_TESTDATA "/xm/bgm.xm");
    ASSERT_NE(m, 0u);
    play_module(m, 0);
    static int16_t buffer[2 * 11025];
    for (int i = 0; i < 20; i++)
        sound_mix(buffer, 11025);
    for (int16_t v : buffer)
        ASSERT_EQ(v, 0);
    free_module(m);
}

TEST_F(Sound, GameModulesLoadAndLoop)
{
    // Whichever of the game's modules are built (the music's own tests make
    // sure all eight are); each lasts a minute before it loops and loops
    // from the restart position its header names.
    const char* names[] = {"TITLE.XM", "LEVEL1.XM", "ICE.XM", "CAVE.XM", "JAZZ.XM", "CAVE2.XM", "LAVA.XM", "ENDPART.XM"};
    int found = 0;
    for (const char* n : names) {
        std::string path = std::string(ZERLA_GAME_DIR "/Data/") + n;
        if (!std::filesystem::exists(path))
            continue;
        found++;
        // The restart position, as the XM header stores it.
        std::string head = read_bytes(path).substr(0, 68);
        ASSERT_EQ(head.size(), 68u);
        int restart = static_cast<uint8_t>(head[66]) | static_cast<uint8_t>(head[67]) << 8;
        expect_module_loops(path, restart, 60.0);
    }
    if (found == 0)
        GTEST_SKIP() << "the game's modules are not built yet";
}

TEST_F(Sound, StartAndStopMusicKeepOneModule)
{
    SKIP_WITHOUT_SHARED_FILE("xm/bgm.xm");
    open_kit(44100);
    std::filesystem::create_directory("Data");
    std::filesystem::copy_file(ZERLA_SHARED_TESTDATA "/xm/bgm.xm", "Data/TITLE.XM");
    for (int i = 0; i < 10; i++) {
        start_music("Data\\TITLE.XM", "unused");
        headless_audio_pull(4410);
        stop_music();
    }
    start_music("Data\\TITLE.XM", "unused");
    size_t first = headless_audio().size() / 2;
    headless_audio_pull(44100);
    EXPECT_GT(loud_frames(first), 20000);
    stop_music();
    first = headless_audio().size() / 2;
    headless_audio_pull(4410);
    EXPECT_EQ(loud_frames(first), 0);
}

}  // namespace

// The player's volumes: effects and music each scaled by their own level
// (square law: level 5 is a quarter), mute silences both.
TEST_F(Sound, PlayerVolumesScaleMusicAndEffectsApart)
{
    SKIP_WITHOUT_SHARED_FILE("xm/bgm.xm");
    open_kit(22050);
    write_bytes("s.raw", std::string(2000, '\xFF'));
    uint32_t sample = load_raw_sample("s.raw", 1, 0);
    constexpr int Frames = 2205;
    static int16_t music_full[2 * Frames], effect_full[2 * Frames], out[2 * Frames];

    // Each level heard alone, against the same stretch at full volume.
    auto music_at = [&](int16_t* buffer) {
        uint32_t m = load_module(ZERLA_SHARED_TESTDATA "/xm/bgm.xm");
        play_module(m, 1);
        sound_mix(buffer, Frames);
        free_module(m);
    };
    auto effect_at = [&](int16_t* buffer) {
        play_sample(sample, 3, 255, 22050, 64, 0);
        sound_mix(buffer, Frames);
    };
    set_volume(Preferences{});
    music_at(music_full);
    effect_at(effect_full);
    ASSERT_GT(effect_full[0], 1000);

    struct Case { int music, effects; bool muted; double music_scale, effect_scale; };
    const Case cases[] = {
        {10, 10, false, 1.0, 1.0},
        {5, 10, false, 0.25, 1.0},
        {10, 5, false, 1.0, 0.25},
        {0, 10, false, 0.0, 1.0},
        {10, 0, false, 1.0, 0.0},
        {10, 10, true, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        Preferences p;
        p.music_volume = c.music;
        p.effect_volume = c.effects;
        p.muted = c.muted;
        set_volume(p);
        music_at(out);
        // The module's renderer dithers its last bit or two; the whole
        // stretch's loudness must follow the level closely all the same.
        double full_sum = 0, sum = 0;
        for (int i = 0; i < 2 * Frames; i++) {
            ASSERT_NEAR(out[i], music_full[i] * c.music_scale, 4) << c.music << " at " << i;
            full_sum += std::abs(music_full[i]);
            sum += std::abs(out[i]);
        }
        ASSERT_GT(full_sum, 100.0 * Frames);
        EXPECT_NEAR(sum / full_sum, c.music_scale, 0.01) << c.music;
        effect_at(out);
        EXPECT_NEAR(out[0], effect_full[0] * c.effect_scale, 2) << c.effects;
        EXPECT_NEAR(out[Frames], effect_full[Frames] * c.effect_scale, 2) << c.effects;
    }
    set_volume(Preferences{});
}
