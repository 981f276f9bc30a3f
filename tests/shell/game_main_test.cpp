// Every way out of the program ends in the one shut-down: a quit, a close
// request inside a frame, a fatal error, a refused start. Afterwards the
// window and the sound device are closed, and what the player typed into
// the hall of fame is saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "audio/sound.h"
#include "base/fatal.h"
#include "base/input.h"
#include "platform/headless/headless.h"
#include "shell/game_main.h"
#include "shell/main_flow.h"
#include "test_support.h"

namespace {

bool game_content_built()
{
    return std::filesystem::exists(std::filesystem::path(ZERLA_GAME_DIR) / "data.lzs");
}

// The game's data beside a scratch folder's own player files.
void link_game_data(bool with_samples)
{
    const std::filesystem::path game_dir = ZERLA_GAME_DIR;
    std::filesystem::create_symlink(game_dir / "data.lzs", "data.lzs");
    if (with_samples) {
        std::filesystem::create_symlink(game_dir / "Data", "Data");
        return;
    }
    // The modules without the effect samples.
    std::filesystem::create_directory("Data");
    for (const auto& e : std::filesystem::directory_iterator(game_dir / "Data"))
        if (e.path().extension() != ".raw")
            std::filesystem::create_symlink(e.path(), std::filesystem::path("Data") / e.path().filename());
}

KeyboardRead nothing_pressed(uint64_t, uint8_t[256], void*) { return KeyboardRead::Ok; }

// Closes the window on the tenth keyboard read.
KeyboardRead close_soon(uint64_t read, uint8_t[256], void*)
{
    if (read == 10)
        headless_push_close_request();
    return KeyboardRead::Ok;
}

class GameMain : public testing::Test {
protected:
    void SetUp() override
    {
        HeadlessConfig config;
        config.keep_audio = false;
        headless_configure(config);
        headless_set_key_source(nothing_pressed, nullptr);
    }
    void TearDown() override
    {
        headless_set_key_source(nullptr, nullptr);
        main_flow_calls = RealMainFlowCalls;
    }
    void expect_all_let_go()
    {
        EXPECT_FALSE(platform_window_exists());
        EXPECT_FALSE(sound_device_open());
    }
    ScratchDir dir;
};

}  // namespace

TEST_F(GameMain, RefusedStartsEndWithTheirBoxAndStatus)
{
    struct Case {
        const char* what;
        bool archive;
        const char* stage_file;
        int status;
        const char* message_start;
    };
    const Case cases[] = {
        {"no data.lzs", false, "", -1, "Zerla Realms - Fatal error\nUnable to open data.lzs"},
        {"a stage file that is not there", true, "gone.lvl", -1,
         "Zerla Realms - Fatal Error\nUnable to load external level: gone.lvl\nThere is no such file."},
    };
    if (!game_content_built())
        GTEST_SKIP() << "the game's content is not built";
    for (const Case& c : cases) {
        ScratchDir inner;
        if (c.archive)
            link_game_data(true);
        EXPECT_EQ(game_main(c.stage_file), c.status) << c.what;
        EXPECT_EQ(headless_last_message().rfind(c.message_start, 0), 0u) << c.what << ": " << headless_last_message();
        expect_all_let_go();
    }
}

TEST_F(GameMain, AFatalErrorAfterStartUpLetsEverythingGo)
{
    if (!game_content_built())
        GTEST_SKIP() << "the game's content is not built";
    link_game_data(false);
    EXPECT_EQ(game_main(""), FatalExitStatus);
    EXPECT_EQ(headless_last_message().rfind("Zerla DirectX Beta\nFatal error:\nUnable to load Title-Music Data\\STAR.RAW\n"
                                            "Looked for /",
                                            0),
              0u)
        << headless_last_message();
    expect_all_let_go();
}

TEST_F(GameMain, ACloseRequestOnTheTitleEndsWithStatusZero)
{
    if (!game_content_built())
        GTEST_SKIP() << "the game's content is not built";
    link_game_data(true);
    headless_set_key_source(close_soon, nullptr);
    EXPECT_EQ(game_main(""), 0);
    expect_all_let_go();
}

namespace {

TitleChoice start_a_game(const uint8_t*, int) { return TitleChoice::StartGame; }

// The last life lost with a score for the table: the hall of fame follows.
StageResult lose_the_last_life(const uint8_t*, int)
{
    game.lives = 1;
    game.score = 987650;
    return StageResult::LifeLost;
}

// Types Z, then the window is closed before the name is confirmed.
KeyboardRead type_then_close(uint64_t read, uint8_t keys[256], void*)
{
    if (read == 20)
        keys[0x2C] = 0x80;  // Z
    if (read == 40)
        headless_push_close_request();
    return KeyboardRead::Ok;
}

}  // namespace

TEST_F(GameMain, ClosingTheWindowDuringTheNameEntryKeepsTheName)
{
    if (!game_content_built())
        GTEST_SKIP() << "the game's content is not built";
    link_game_data(true);
    main_flow_calls.run_title_screen = start_a_game;
    main_flow_calls.play_stage = lose_the_last_life;
    headless_set_key_source(type_then_close, nullptr);
    EXPECT_EQ(game_main(""), 0);
    expect_all_let_go();
    std::ifstream in("ZerlaRealms.hi", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Z\r\n987650\r\n"), std::string::npos) << text.str();
}
