// zerla-replay against the same run made in-process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frontend/demo.h"
#include "platform/headless/headless.h"
#include "shell/game_main.h"
#include "shell/main_flow.h"
#include "stage_fixture.h"
#include "test_support.h"

namespace {

// status is the tool's exit code. It is -1 when popen fails or the tool did not exit normally.
struct ToolRun {
    int status;
    std::string out;
};

ToolRun run_tool(const std::string& args)
{
    // 2>&1 folds the tool's error stream into out, so messages such as "not found" can be matched.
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
    // Right and Space are held on every read. Up is held on each odd span of 50 reads: for read
    // 75, 75 / 50 = 1 gives Up; for read 120, 120 / 50 = 2 does not.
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
        // The stage tests' reset gives 4 lives. Zero is put back here, and the tool's output shows
        // lives=0 for a stage that begins this way.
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
    // A 2x3 patch of tile 255 is set in columns 52..53, rows 20..22.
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
    // The index into names assumes LifeLost is 0 and StageCleared is 1. The ASSERT_NE below rules
    // out Aborted before that index is used.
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
        // Each shot is an 18-byte TGA header followed by 320 * 240 pixels of 2 bytes.
        EXPECT_EQ(std::filesystem::file_size(e.path()), 18u + 320u * 240u * 2u);
        shots++;
    }
    // With a shot every 50 frames, a run of N frames needs more than N / 50 - 1 shots.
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
    // The demo's six bytes run out after two frames, so the replay ends as Aborted but still exits
    // with 0.
    EXPECT_EQ(t.out, "result=Aborted stage=1 world=0 frames=2 score=0 lives=0\n");
}

// The game's own pictures of a demo: the whole program from its start-up,
// with a title that asks once for the user's recording and then quits.
constexpr uint64_t ShotEvery = 150;

struct GamePictures {
    // demo_start is the headless frame count at each title-screen call. titles counts those calls.
    // frames holds one picture per ShotEvery frames, keyed by frame offset from demo_start.
    uint64_t demo_start = 0;
    int titles = 0;
    std::map<uint64_t, std::vector<uint16_t>> frames;  // by frame of the demo
};

GamePictures* pictures = nullptr;

TitleChoice user_demo_once(const uint8_t*, int)
{
    pictures->demo_start = headless_frame_count();
    // The first title call asks for the user's demo, and every later one quits. After this the
    // titles count is 1 while the demo plays.
    return pictures->titles++ == 0 ? TitleChoice::PlayUserDemo : TitleChoice::Quit;
}

KeyboardRead space_held(uint64_t, uint8_t keys[256], void*)
{
    keys[KeySpace] = 0x80;
    return KeyboardRead::Ok;
}

void keep_picture(uint64_t frame, const uint16_t* pixels, void*)
{
    // k is unsigned, so frames before demo_start would wrap around. None are stored, because
    // titles is still 0 then.
    uint64_t k = frame - pictures->demo_start;
    if (pictures->titles == 1 && k % ShotEvery == 0)
        pictures->frames[k].assign(pixels, pixels + 320 * 240);
}

// A shot pixel: the picture's 5-6-5 narrowed to TGA's 5-5-5, top bit set.
uint16_t as_shot(uint16_t p)
{
    // Red moves from bits 11..15 to 10..14 and green drops its lowest bit. For example, 0xFFFF
    // gives 0x8000 | 0x7C00 | 0x3E0 | 0x1F = 0xFFFF.
    return static_cast<uint16_t>(0x8000 | ((p >> 11) << 10) | (((p >> 6) & 0x1F) << 5) | (p & 0x1F));
}

}  // namespace

// Each built-in demo as the game plays it straight after start-up and as
// the tool replays it: every shot equals the game's picture of that frame
// (the transparent colour comes from the same picture in both). Each case
// wants a fresh program, as CTest gives it: a process of its own.
class ReplayShots : public testing::TestWithParam<const char*> {};

TEST_P(ReplayShots, EqualTheGamesPictures)
{
    const std::filesystem::path game_dir = ZERLA_GAME_DIR;
    const std::filesystem::path demo = game_dir / "Data" / GetParam();
    // The test skips, without failing, when the built content or the chosen demo is absent.
    if (!std::filesystem::exists(game_dir / "data.lzs") || !std::filesystem::exists(demo))
        GTEST_SKIP() << "the game's content is not built";
    ScratchDir dir;
    std::filesystem::create_symlink(game_dir / "data.lzs", "data.lzs");
    std::filesystem::create_symlink(game_dir / "Data", "Data");
    // The game's user-demo choice plays RECORD.DMO, so the built-in demo is copied under that
    // name.
    std::filesystem::copy_file(demo, "RECORD.DMO");

    GamePictures game_pictures;
    pictures = &game_pictures;
    HeadlessConfig config;
    config.keep_audio = false;
    headless_configure(config);
    headless_set_key_source(space_held, nullptr);
    headless_set_frame_sink(keep_picture, nullptr);
    main_flow_calls.run_title_screen = user_demo_once;
    int status = game_main("");
    // The hooks are put back before any ASSERT, so an early return cannot leave the title screen
    // or sinks replaced.
    main_flow_calls = RealMainFlowCalls;
    headless_set_frame_sink(nullptr, nullptr);
    headless_set_key_source(nullptr, nullptr);
    pictures = nullptr;
    ASSERT_EQ(status, 0);
    // Two title calls show that the demo ran and the program then quit from the title.
    ASSERT_EQ(game_pictures.titles, 2);

    ToolRun t = run_tool("--turbo --data . --shots shots --every " + std::to_string(ShotEvery) + " RECORD.DMO");
    ASSERT_EQ(t.status, 0) << t.out;
    int compared = 0;
    for (const auto& [k, picture] : game_pictures.frames) {
        char name[64];
        snprintf(name, sizeof name, "shots/shot%06llu.tga", static_cast<unsigned long long>(k));
        std::string shot = read_bytes(name);
        if (shot.empty())
            continue;  // the game's frames after the demo's end
        ASSERT_EQ(shot.size(), 18u + 320u * 240u * 2u) << name;
        int differing = 0;
        for (size_t i = 0; i < picture.size(); i++) {
            // Shot pixels are read little-endian, 2 bytes each, after the 18-byte header.
            uint16_t v = static_cast<uint16_t>(static_cast<uint8_t>(shot[18 + 2 * i]) |
                                               static_cast<uint8_t>(shot[19 + 2 * i]) << 8);
            differing += v != as_shot(picture[i]);
        }
        EXPECT_EQ(differing, 0) << "pixels differing in " << name;
        compared++;
    }
    // More than five matched shots guard against a run where nearly every shot was missing.
    EXPECT_GT(compared, 5);
}

INSTANTIATE_TEST_SUITE_P(BuiltInDemos, ReplayShots, testing::Values("level15.dmo", "dj.dmo", "level7.dmo"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // The test name is the file name up to its first dot, such as
                             // "level15".
                             return name.substr(0, name.find('.'));
                         });
