// zerla-replay against the same run made in-process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "frontend/demo.h"
#include "platform/headless/headless.h"
#include "stage_fixture.h"
#include "test_support.h"

namespace {

struct ToolRun {
    int status;
    std::string out;
};

ToolRun run_tool(const std::string& args)
{
    std::string command = std::string(ZERLA_TOOLS_DIR) + "/zerla-replay " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ToolRun r{-1, ""};
    if (!p)
        return r;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p))
        r.out += buffer;
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

KeyboardRead recorder_keys(uint64_t read, uint8_t keys[256], void*)
{
    keys[KeyRight] = 0x80;
    if ((read / 50) % 2 == 1)
        keys[KeyUp] = 0x80;
    keys[KeySpace] = 0x80;
    return KeyboardRead::Ok;
}

class ReplayTool : public testing::Test {
protected:
    void SetUp() override
    {
        reset_program_state();
        game.lives = 0;  // as at program start
        headless_configure(HeadlessConfig{});
        ASSERT_EQ(create_window_and_display(), 1);
        make_named_colours();
    }
    void TearDown() override
    {
        headless_set_key_source(nullptr, nullptr);
        demo_mode = DemoMode::Off;
    }
};

TEST_F(ReplayTool, PlaysAnExternalStageDemoLikeTheGame)
{
    ScratchDir dir;
    StageFixture f;
    f.ground(0, 25);
    f.ground(29, 60);
    f.diamond(15, 19);
    f.block(22, 15);
    f.object(0, 0, 40, 20);
    for (int c = 52; c < 54; c++)
        for (int r = 20; r < 23; r++)
            f.tile(c, r, 255);
    f.stop_column(70);
    write_bytes("stage.lev", std::string(f.bytes.begin(), f.bytes.end()));

    game.world = WorldTheme::Water;
    game.stage_number = 1;
    demo_mode = DemoMode::Recording;
    snprintf(demo_path, sizeof demo_path, "RECORD.DMO");
    headless_set_key_source(recorder_keys, nullptr);
    StageResult r = play_stage(f.bytes.data(), StageBufferSize);
    demo_mode = DemoMode::Off;
    const char* names[] = {"LifeLost", "StageCleared"};
    ASSERT_NE(r, StageResult::Aborted);
    char expected[200];
    snprintf(expected, sizeof expected, "result=%s stage=1 world=0 frames=%d score=%d lives=%d\n",
             names[static_cast<int>(r)], stage_run.frame_counter, game.score, game.lives);

    ToolRun t = run_tool("--turbo --data " + dir.path() + " --stage-file stage.lev --shots shots --every 50 record.dmo");
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.out, expected);

    int shots = 0;
    for (const auto& e : std::filesystem::directory_iterator("shots")) {
        EXPECT_EQ(std::filesystem::file_size(e.path()), 18u + 320u * 240u * 2u);
        shots++;
    }
    EXPECT_GT(shots, stage_run.frame_counter / 50 - 1);
}

TEST_F(ReplayTool, MissingDemoIsReported)
{
    ScratchDir dir;
    ToolRun t = run_tool("--turbo nothing.dmo");
    EXPECT_EQ(t.status, 1);
    EXPECT_NE(t.out.find("not found"), std::string::npos);
}

TEST_F(ReplayTool, DemoCutShortEndsAborted)
{
    ScratchDir dir;
    write_bytes("short.dmo", std::string("\x00\x01\x00\x80\x00\x00", 6));
    ToolRun t = run_tool("--turbo short.dmo");
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.out, "result=Aborted stage=1 world=0 frames=2 score=0 lives=0\n");
}

}  // namespace
