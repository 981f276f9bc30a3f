#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "base/fatal.h"
#include "base/notice.h"
#include "stage/demo_file.h"
#include "frontend/demo.h"
#include "base/settings.h"
#include "stage/game_progress.h"
#include "test_support.h"

TEST(DemoRotation, Level15ThenDjThenLevel7AndAgain)
{
    // The rotation counter is shared by the whole run; find where it stands.
    std::string first = next_builtin_demo();
    const std::string order[3] = {"data\\level15.dmo", "data\\dj.dmo", "data\\level7.dmo"};
    int start = 0;
    while (order[start] != first)
        start++;
    for (int i = 1; i <= 4; i++)
        EXPECT_EQ(next_builtin_demo(), order[(start + i) % 3]);
}

// A replay with nothing recorded leaves the player on the title with a
// word of why (a built-in demo gone missing is a broken installation:
// below).
TEST(Demo, MissingUserDemoStaysInTheGame)
{
    ScratchDir dir;
    settings.hardsid_output = true;
    const DemoMode modes[] = {DemoMode::Off, DemoMode::Recording};
    for (DemoMode mode : modes) {
        demo_mode = mode;
        game.stage_number = 7;
        play_demo("record.dmo");
        EXPECT_EQ(game.stage_number, 1);
        EXPECT_EQ(demo_mode, mode);  // nothing was played back
    }
    demo_mode = DemoMode::Off;
    settings.hardsid_output = false;
}

// A missing attract demo is a broken install: the message says so and
// where it looked, not that the player should record one.
TEST(DemoDeathTest, MissingBuiltInDemoIsABrokenInstall)
{
    ScratchDir dir;
    settings.hardsid_output = true;
    EXPECT_EXIT(play_demo(""), testing::ExitedWithCode(FatalExitStatus),
                testing::AllOf(testing::HasSubstr("not found at " + dir.path() + "/data/"),
                               testing::HasSubstr("Installation seems to be corrupt - please reinstall"),
                               testing::Not(testing::HasSubstr("record a demo"))));
    settings.hardsid_output = false;
}

// A recording made on a stage of the player's own, replayed without that
// stage: said on screen and on standard error, and nothing plays.
TEST(Demo, ARecordingWithoutItsOwnStagePlaysNothingAndSaysSo)
{
    ScratchDir dir;
    settings.hardsid_output = true;
    write_bytes("RECORD.DMO", std::string("\x00\x81\x00\x80\x00\x00", 6));
    demo_mode = DemoMode::Recording;
    game.stage_number = 7;
    testing::internal::CaptureStderr();
    play_demo("record.dmo");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.stage_number, 1);
    EXPECT_EQ(demo_mode, DemoMode::Recording);  // nothing was played back
    EXPECT_NE(err.find("recorded on a stage of your own"), std::string::npos) << err;
    EXPECT_NE(err.find(dir.path() + "/record.lvl"), std::string::npos) << err;  // any letter case finds it
    ASSERT_NE(notice_line(0), nullptr);
    EXPECT_STREQ(notice_line(0), "NOT PLAYED: THE RECORDING'S OWN STAGE");
    clear_notice();
    demo_mode = DemoMode::Off;
    settings.hardsid_output = false;
}

TEST(Demo, ShortOrWorldlessFilesPlayNothing)
{
    ScratchDir dir;
    settings.hardsid_output = true;
    const std::string files[] = {std::string(""), std::string("\x00", 1), std::string("\x04\x01", 2),
                                 std::string("\x06\x01", 2), std::string("\x09\x01", 2)};
    for (const std::string& bytes : files) {
        write_bytes("RECORD.DMO", bytes);
        demo_mode = DemoMode::Recording;
        game.stage_number = 7;
        play_demo("record.dmo");
        EXPECT_EQ(game.stage_number, 1);
        EXPECT_EQ(demo_mode, DemoMode::Recording);  // nothing was played back
    }
    demo_mode = DemoMode::Off;
    settings.hardsid_output = false;
}
