#include <gtest/gtest.h>

#include <vector>

#include "frontend/continue_point.h"
#include "frontend/demo.h"
#include "frontend/title.h"
#include "platform/headless/headless.h"
#include "base/display.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "stage/heroine.h"
#include "stage/stage_loop.h"
#include "stage/stage_world.h"
#include "test_support.h"
#include "resources/world_graphics.h"

namespace {

// Keys by keyboard read; read 0 is the title's own on entry, read n the one
// at the end of frame n - 1.
std::vector<std::vector<int>> script;

KeyboardRead scripted(uint64_t index, uint8_t keys[256], void*)
{
    if (index < script.size())
        for (int k : script[index])
            keys[k] = 0x80;
    return KeyboardRead::Ok;
}

std::vector<double> camera_trace;

void trace_camera(uint64_t, const uint16_t*, void*) { camera_trace.push_back(camera.scroll_x); }

// A title map: ground, and the stop column at `stop`.
std::vector<uint8_t> title_map_with_stop(int stop)
{
    std::vector<uint8_t> map(10129, 0);
    for (int c = 0; c < 400; c++)
        map[129 + 25 * c + 24] = 20;
    map[129 + 25 * stop] = 255;
    return map;
}

class Title : public testing::Test {
protected:
    void SetUp() override
    {
        headless_configure(HeadlessConfig{});
        headless_reset_counters();
        headless_set_key_source(scripted, nullptr);
        create_window_and_display();
        script.clear();
        camera_trace.clear();
        memset(input.keys, 0, sizeof input.keys);
        demo_mode = DemoMode::Off;
        game = GameProgress{};
        map = title_map_with_stop(255);
    }
    void TearDown() override
    {
        headless_set_key_source(nullptr, nullptr);
        headless_set_frame_sink(nullptr, nullptr);
        demo_mode = DemoMode::Off;
    }
    TitleChoice run() { return run_title_screen(map.data(), static_cast<int>(map.size())); }
    std::vector<uint8_t> map;
};

}  // namespace

TEST_F(Title, OneShowsOneMoreFrameThenStartsAGame)
{
    script = {{}, {}, {}, {Key1}};  // Key1 read at the end of frame 2
    diamond_count = 7;
    EXPECT_EQ(run(), TitleChoice::StartGame);
    EXPECT_EQ(headless_frame_count(), 4u);  // frames 0..2, then frame 3 with the flag set
    EXPECT_EQ(diamond_count, 0);
}

TEST_F(Title, EscapeStillHeldQuitsReleasedStarts)
{
    script = {{}, {KeyEscape}, {KeyEscape}};
    EXPECT_EQ(run(), TitleChoice::Quit);
    headless_reset_counters();
    memset(input.keys, 0, sizeof input.keys);
    script = {{}, {KeyEscape}, {}};
    EXPECT_EQ(run(), TitleChoice::StartGame);
}

TEST_F(Title, AttractModeAfterExactly11000Frames)
{
    EXPECT_EQ(run(), TitleChoice::PlayDemo);
    EXPECT_EQ(headless_frame_count(), 11000u);
}

TEST_F(Title, DemoKeysReturnAtOnceAndKeepTheDiamonds)
{
    script = {{}, {KeyD}};
    diamond_count = 5;
    EXPECT_EQ(run(), TitleChoice::PlayDemo);
    EXPECT_EQ(headless_frame_count(), 1u);
    EXPECT_EQ(diamond_count, 5);
    headless_reset_counters();
    script = {{}, {KeyU}};
    memset(input.keys, 0, sizeof input.keys);
    EXPECT_EQ(run(), TitleChoice::PlayUserDemo);
}

// The title reads the keys afresh on entry; a demo key held from before
// (a recording that played nothing brings the title back at once) acts only
// after both demo keys have been up, so one press plays one demo.
TEST_F(Title, DemoKeyHeldFromBeforeWaitsForAFreshPress)
{
    struct Case {
        const char* what;
        std::vector<std::vector<int>> script;
        TitleChoice choice;
        uint64_t frames;
    };
    const Case cases[] = {
        {"U held since before, then pressed again", {{KeyU}, {KeyU}, {KeyU}, {}, {KeyU}}, TitleChoice::PlayUserDemo, 4},
        {"D held since before, then pressed again", {{KeyD}, {KeyD}, {}, {KeyD}}, TitleChoice::PlayDemo, 3},
        {"U held since before, D pressed while it is", {{KeyU}, {KeyU, KeyD}, {}, {KeyD}}, TitleChoice::PlayDemo, 3},
        {"U pressed on the title", {{}, {KeyU}}, TitleChoice::PlayUserDemo, 1},
    };
    for (const Case& c : cases) {
        headless_reset_counters();
        memset(input.keys, 0, sizeof input.keys);
        input.keys[KeyU] = 0x80;  // as the screen before left them
        script = c.script;
        EXPECT_EQ(run(), c.choice) << c.what;
        EXPECT_EQ(headless_frame_count(), c.frames) << c.what;
    }
}

TEST_F(Title, RArmsRecordingAndRWithDStillPlaysTheDemo)
{
    script = {{}, {KeyR, KeyD}};
    EXPECT_EQ(run(), TitleChoice::PlayDemo);
    EXPECT_EQ(demo_mode, DemoMode::Recording);
    EXPECT_STREQ(demo_path, "RECORD.DMO");
}

TEST_F(Title, CheatCombinationNeedsAllThreeKeys)
{
    script = {{}, {KeyK, KeyM}, {KeyK, KeyM, KeyV}, {KeyEscape}, {KeyEscape}};
    EXPECT_EQ(run(), TitleChoice::Quit);
    EXPECT_EQ(game.cheat_mode, 1);
}

TEST_F(Title, CameraTurnsAtTheStopColumnAndNeverShowsLeftOfZero)
{
    map = title_map_with_stop(60);  // turns when column 20 is the first shown
    headless_set_frame_sink(trace_camera, nullptr);
    script.assign(600, {});
    script.push_back({KeyEscape});
    script.push_back({KeyEscape});
    EXPECT_EQ(run(), TitleChoice::Quit);
    double highest = 0;
    for (double x : camera_trace)
        highest = std::max(highest, x);
    EXPECT_EQ(highest, 160.0);
    // Glides back to 0 and starts over.
    int turns_at_zero = 0;
    for (size_t i = 1; i + 1 < camera_trace.size(); i++)
        if (camera_trace[i] <= 0 && camera_trace[i + 1] > 0)
            turns_at_zero++;
    EXPECT_GE(turns_at_zero, 1);
}

TEST_F(Title, NeverDrawsFromTheGameRandom)
{
    uint32_t before = game_random_state;
    script = {{}, {}, {KeyEscape}, {KeyEscape}};
    run();
    EXPECT_EQ(game_random_state, before);
}

// C continues only while the title offers a stage; otherwise it is a key
// like any other and 1 still starts an ordinary game.
TEST_F(Title, CContinuesOnlyWhenThereIsAStageToContinueFrom)
{
    constexpr int KeyC = 0x2E;
    struct Case { const char* file; std::vector<std::vector<int>> keys; TitleChoice choice; };
    const Case cases[] = {
        {nullptr, {{}, {KeyC}, {}, {Key1}}, TitleChoice::StartGame},
        {"stage = 6\n", {{}, {KeyC}, {}, {Key1}}, TitleChoice::StartGame},
        {"stage = 7\n", {{}, {KeyC}}, TitleChoice::ContinueGame},
        {"stage = 7\n", {{}, {KeyC}, {KeyEscape}}, TitleChoice::Quit},
        {"stage = 7\n", {{}, {Key2}, {KeyC}}, TitleChoice::StartGame},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        if (c.file)
            write_bytes(ContinueFileName, c.file);
        headless_reset_counters();
        memset(input.keys, 0, sizeof input.keys);
        script = c.keys;
        diamond_count = 7;
        EXPECT_EQ(run(), c.choice) << (c.file ? c.file : "no file") << " " << c.keys.size();
        EXPECT_EQ(diamond_count, 0);
    }
}

TEST_F(Title, PadNorthButtonContinuesLikeC)
{
    ScratchDir dir;
    write_bytes(ContinueFileName, "stage = 10\n");
    PlatformPad pad;
    pad.buttons[3] = 0x80;  // North: Y, triangle
    headless_set_pad(true, pad);
    EXPECT_EQ(run(), TitleChoice::ContinueGame);
    headless_set_pad(false, PlatformPad{});
    EXPECT_EQ(headless_frame_count(), 1u);  // the frame that took the button
}

namespace {

// Frames whose notice band holds text.
int notice_frames_seen = 0;

void count_notice(uint64_t, const uint16_t* pixels, void*)
{
    for (int y = 108; y < 125; y++)
        for (int x = 0; x < 320; x++)
            if (pixels[y * 320 + x] == text_colour) {
                notice_frames_seen++;
                return;
            }
}

}  // namespace

TEST_F(Title, PostedNoticeShowsForAFewSecondsOnce)
{
    make_named_colours();
    headless_set_frame_sink(count_notice, nullptr);
    notice_frames_seen = 0;
    post_title_notice("NOTHING RECORDED YET", "PRESS R, PLAY, THEN U REPLAYS IT");
    script.assign(TitleNoticeFrames + 60, {});
    script.push_back({Key1});
    EXPECT_EQ(run(), TitleChoice::StartGame);
    EXPECT_EQ(notice_frames_seen, TitleNoticeFrames);
    // The next visit is quiet again.
    notice_frames_seen = 0;
    headless_reset_counters();
    memset(input.keys, 0, sizeof input.keys);
    script = {{}, {}, {Key1}};
    EXPECT_EQ(run(), TitleChoice::StartGame);
    EXPECT_EQ(notice_frames_seen, 0);
}

// The pad's two menu buttons: East shows the scores while held, the right
// shoulder plays a demo (after it was up once, as D).
TEST_F(Title, PadButtonsShowTheScoresAndPlayADemo)
{
    make_named_colours();
    PlatformPad pad;
    pad.buttons[PadEastButton] = 0x80;
    headless_set_pad(true, pad);
    headless_set_frame_sink(count_notice, nullptr);  // the table's rows cross the band
    notice_frames_seen = 0;
    script = {{}, {}, {}, {}, {Key1}};
    EXPECT_EQ(run(), TitleChoice::StartGame);
    EXPECT_EQ(notice_frames_seen, 5);
    headless_reset_counters();
    memset(input.keys, 0, sizeof input.keys);
    // The shoulder pressed at read 2, the end of frame 1.
    headless_set_key_source(
        [](uint64_t index, uint8_t keys[256], void* context) {
            PlatformPad p;
            if (index >= 2)
                p.buttons[PadRightShoulderButton] = 0x80;
            headless_set_pad(true, p);
            return scripted(index, keys, context);
        },
        nullptr);
    script.clear();
    EXPECT_EQ(run(), TitleChoice::PlayDemo);
    EXPECT_EQ(headless_frame_count(), 2u);
    headless_set_pad(false, PlatformPad{});
}

namespace {

int heading_frames_whole = 0;

void check_heading(uint64_t, const uint16_t* pixels, void*)
{
    for (int y = TitleHeadingTop; y <= TitleHeadingBottom; y++)
        if (memcmp(pixels + y * 320, HallOfFamePicture + y * 320, 320 * sizeof(uint16_t)) != 0)
            return;
    heading_frames_whole++;
}

}  // namespace

// The hall of fame's heading stands on the overlay as painted, whatever
// drifts behind it: the clouds at every offset of a full lap, the view.
TEST_F(Title, HallOfFameHeadingIsWholeOverEveryCloudOffset)
{
    for (int i = 0; i < FixedPicturePixels; i++)
        HallOfFamePicture[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    for (int layer = 0; layer < 2; layer++)
        for (int i = 0; i < CloudLayerWidth * CloudLayerHeights[layer]; i++)
            CloudLayers[layer][i] = static_cast<uint16_t>(0x7FFF - (i % 97));
    headless_set_frame_sink(check_heading, nullptr);
    heading_frames_whole = 0;
    // S held for a lap of the slower cloud layer (a quarter pixel a frame).
    const int frames = 4 * CloudLayerWidth / 2;
    script.assign(frames, {KeyS});
    script.push_back({Key1});
    EXPECT_EQ(run(), TitleChoice::StartGame);
    EXPECT_GE(heading_frames_whole, frames);
    memset(HallOfFamePicture, 0, sizeof HallOfFamePicture);
    memset(CloudLayers, 0, sizeof CloudLayers);
}
