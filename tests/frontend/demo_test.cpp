#include <gtest/gtest.h>

#include <string>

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
// word of why; a built-in demo gone missing is a broken installation.
TEST(DemoDeathTest, MissingBuiltInDemoIsFatal)
{
    ScratchDir dir;
    settings.hardsid_output = true;
    EXPECT_EXIT(play_demo(""), testing::ExitedWithCode(0), "Demo-File data.*not found");
    settings.hardsid_output = false;
}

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
