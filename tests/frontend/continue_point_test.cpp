// The remembered stage to continue from: its file, missing, damaged or
// valid, and which stage each world starts at.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/files.h"
#include "frontend/continue_point.h"
#include "test_support.h"

TEST(ContinuePoint, EachStageBelongsToItsWorldsFirstStage)
{
    const int first[21] = {1, 1, 1, 1, 4, 5, 5, 7, 7, 7, 10, 10, 10, 10, 14, 14, 16, 16, 16, 16, 16};
    for (int stage = 1; stage <= 20; stage++)
        EXPECT_EQ(world_start_stage(stage), first[stage]) << stage;
}

TEST(ContinuePoint, OnlyAWorldsFirstStagePastTheFirstCounts)
{
    struct Case { std::string text; int stage; };
    const Case cases[] = {
        {"stage = 7\n", 7},
        {"# note\nstage=16", 16},
        {"other = 3\nstage = 4\r\n", 4},
        {continue_text(10), 10},
        {"", 0},
        {"stage = 1\n", 0},            // the first world needs no continue
        {"stage = 6\n", 0},            // not where a world starts
        {"stage = 20\n", 0},
        {"stage = 0\n", 0},
        {"stage = -4\n", 0},
        {"stage = 7x\n", 0},
        {"stage = 007\n", 0},
        {"stage =\n", 0},
        {"stage 7\n", 0},
        {"stage = 7\nstage = 6\n", 0},  // the last line wins, and it is bad
        {std::string("\x00\xff\x10stage", 8), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(continue_stage_from_text(c.text), c.stage) << testing::PrintToString(c.text);
}

TEST(ContinuePoint, MissingDamagedAndValidFile)
{
    ScratchDir dir;
    EXPECT_EQ(read_continue_stage(), 0);  // missing
    write_bytes(ContinueFileName, "stage = 5\n");
    EXPECT_EQ(read_continue_stage(), 5);
    write_bytes(ContinueFileName, std::string(10000, 'x'));
    EXPECT_EQ(read_continue_stage(), 0);  // damaged
    std::filesystem::remove(ContinueFileName);
    std::filesystem::create_directory(ContinueFileName);
    EXPECT_EQ(read_continue_stage(), 0);  // not a file at all
    std::filesystem::remove(ContinueFileName);
    for (int stage : {4, 16, 10}) {
        ASSERT_TRUE(save_continue_stage(stage));
        EXPECT_EQ(read_continue_stage(), stage);
    }
}

TEST(ContinuePoint, KeptInThePlayersFolderWhenInstalled)
{
    ScratchDir dir;
    ScopedEnv xdg("XDG_DATA_HOME", (dir.path() + "/xdg").c_str());
    GameFolders saved = game_folders;
    game_folders.installed = true;
    game_folders.user_dir = player_data_dir();
    ASSERT_TRUE(save_continue_stage(14));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/xdg/zerla-realms/" + ContinueFileName));
    EXPECT_EQ(read_continue_stage(), 14);
    game_folders = saved;
    EXPECT_EQ(read_continue_stage(), 0);  // not in the working directory
}
