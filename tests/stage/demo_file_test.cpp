// The demo format as the game and the tools write and read it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/notice.h"
#include "stage/demo_file.h"
#include "stage/game_progress.h"
#include "test_support.h"

TEST(DemoFile, StepsRoundTripThroughTheFile)
{
    ScratchDir dir;
    const std::vector<uint8_t> steps = {0, StepLeft, StepRight | StepUp, StepEscape, StepLeft | StepRight | StepUp};
    const std::vector<uint8_t> bytes = demo_file_bytes(5, 7, steps);
    ASSERT_EQ(bytes.size(), 2 + 4 * steps.size());
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[1], 7);
    // Right and Up held in frame 2: 0x80 in the second and third byte.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 10, bytes.begin() + 14), (std::vector<uint8_t>{0, 0x80, 0x80, 0}));
    write_bytes("run.dmo", std::string(bytes.begin(), bytes.end()) + "\x80\x80");  // a cut frame is dropped
    int world = -1, stage = -1;
    std::vector<uint8_t> read;
    ASSERT_TRUE(read_demo_file("run.dmo", &world, &stage, &read));
    EXPECT_EQ(world, 5);
    EXPECT_EQ(stage, 7);
    EXPECT_EQ(read, steps);
}

TEST(DemoFile, AnyByteWithBitSevenCountsAsHeld)
{
    const uint8_t bytes[4] = {0xFF, 0x7F, 0x81, 0x00};
    EXPECT_EQ(demo_step_from_bytes(bytes), StepLeft | StepUp);
}

TEST(DemoFile, HeaderOfAMissingOrShortFile)
{
    ScratchDir dir;
    int world = -1, stage = -1;
    EXPECT_EQ(read_demo_header("gone.dmo", &world, &stage), DemoHeaderRead::Missing);
    write_bytes("one.dmo", std::string("\x02", 1));
    EXPECT_EQ(read_demo_header("one.dmo", &world, &stage), DemoHeaderRead::Short);
    write_bytes("two.dmo", std::string("\x02\x0B", 2));
    EXPECT_EQ(read_demo_header("two.dmo", &world, &stage), DemoHeaderRead::Ok);
    EXPECT_EQ(world, 2);
    EXPECT_EQ(stage, 11);
}

// A recording on the player's own stage carries that stage beside it and a
// stage byte that older copies play nothing for; one on a built-in stage
// stays as it always was.
TEST(DemoFile, ARecordingOnAnOwnStageIsBoundToIt)
{
    struct Case {
        bool own_stage;
        int stage_number;
        uint8_t stage_byte;
        bool side_file;
    };
    const Case cases[] = {
        {true, 1, OwnStageMarker, true},
        {false, 1, 1, false},
        {true, 2, 2, false},  // only stage 1 is replaced
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        for (size_t i = 0; i < sizeof external_stage; i++)
            external_stage[i] = static_cast<uint8_t>(i * 7 + 1);
        game.external_stage_loaded = c.own_stage;
        demo_mode = DemoMode::Recording;
        snprintf(demo_path, sizeof demo_path, "RECORD.DMO");
        open_stage_demo(WorldTheme::Water, c.stage_number);
        uint8_t keys[256] = {};
        demo_frame_keys(keys);
        close_stage_demo();
        demo_mode = DemoMode::Off;
        int world = -1, stage = -1;
        ASSERT_EQ(read_demo_header("record.dmo", &world, &stage), DemoHeaderRead::Ok);
        EXPECT_EQ(stage, c.stage_byte) << c.stage_number;
        EXPECT_EQ(std::filesystem::exists("RECORD.lvl"), c.side_file) << c.stage_number;
        if (c.side_file) {
            static uint8_t back[10129];
            std::string reason;
            ASSERT_EQ(read_demo_stage("record.dmo", back, &reason), StageFileProblem::None) << reason;
            EXPECT_EQ(memcmp(back, external_stage, sizeof back), 0);
        }
        game.external_stage_loaded = 0;
    }
}

// A recording that cannot be written is said at once; the stage plays on.
TEST(DemoFile, ARecordingIntoAReadOnlyFolderIsSaid)
{
    ScratchDir dir;
    write_bytes("locked", "");  // a file where the folder should be
    game_folders.user_dir = dir.path() + "/locked/zerla-realms";
    demo_mode = DemoMode::Recording;
    snprintf(demo_path, sizeof demo_path, "RECORD.DMO");
    testing::internal::CaptureStderr();
    open_stage_demo(WorldTheme::Water, 3);
    uint8_t keys[256] = {};
    demo_frame_keys(keys);
    close_stage_demo();
    std::string err = testing::internal::GetCapturedStderr();
    demo_mode = DemoMode::Off;
    game_folders = GameFolders{};
    EXPECT_NE(err.find("RECORD.DMO could not be saved in " + dir.path() + "/locked/zerla-realms: Not a directory"),
              std::string::npos)
        << err;
    ASSERT_NE(notice_line(0), nullptr);
    EXPECT_STREQ(notice_line(0), "RECORDING NOT SAVED IN");
    clear_notice();
}
