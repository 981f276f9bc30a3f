// The whole program on the headless backend: start a game, lose every life,
// type a name in the hall of fame, quit from the title; start again and find
// the name on the title's high-score overlay. Also the ways the program must
// end from anywhere without losing a name being typed or getting stuck.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/highscore.h"
#include "platform/headless/headless.h"
#include "render/blit.h"
#include "shell/display.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const NeededFiles[] = {"data.lzs",        "Data/TITLE.XM", "Data/LEVEL1.XM", "Data/ENDPART.XM",
                                   "Data/star.raw",   "Data/Jump.raw", "Data/Smash.raw", "Data/Cry.raw",
                                   "Data/Upgrade.raw", "Data/crumble.raw"};

// A stage where she falls through two columns of diamonds onto flat ground.
std::string diamond_shaft_stage()
{
    std::string s(10129, '\0');
    auto cell = [&](int column, int row) -> char& { return s[129 + 25 * column + row]; };
    for (int c = 0; c < 400; c++) {
        cell(c, 23) = 13;
        cell(c, 24) = 16;
    }
    for (int c = 0; c <= 2; c += 2)
        for (int r = 2; r <= 20; r += 2) {
            cell(c, r) = 43;
            cell(c + 1, r) = 44;
            cell(c, r + 1) = 83;
            cell(c + 1, r + 1) = 84;
        }
    cell(100, 0) = static_cast<char>(255);
    return s;
}

// The program's exit status; 124 when it has not ended after a minute.
int run_game(const std::string& keys, const std::string& options)
{
    write_bytes("keys.txt", keys);
    std::string command = std::string("timeout 60 " ZERLA_TOOLS_DIR "/zerla-headless") + " --keys keys.txt " +
                          options + " >out.txt 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 16-bit TGA (bottom row first) pixel at picture (x, y).
uint16_t dump_pixel(const std::string& tga, int x, int y)
{
    size_t at = 18 + 2 * static_cast<size_t>((239 - y) * 320 + x);
    return static_cast<uint16_t>(static_cast<uint8_t>(tga[at]) | static_cast<uint8_t>(tga[at + 1]) << 8);
}

uint16_t to_555(uint16_t p) { return static_cast<uint16_t>(((p >> 11) << 10) | (((p >> 6) & 31) << 5) | (p & 31)); }

// The game's content beside the scratch directory's own files; false when
// it is not built.
bool link_content()
{
    for (const char* f : NeededFiles)
        if (!fs::exists(fs::path(ZERLA_GAME_DIR) / f))
            return false;
    fs::create_symlink(fs::path(ZERLA_GAME_DIR) / "data.lzs", "data.lzs");
    fs::create_symlink(fs::path(ZERLA_GAME_DIR) / "Data", "Data");
    return true;
}

// Four lives lost on the diamond shaft, then H and I typed in the hall of
// fame; frames from the program's first picture.
const char* const LoseEveryLifeAndTypeHI =
    "5 tap 1\n"
    "200 tap DEL\n450 tap DEL\n700 tap DEL\n950 tap DEL\n"
    "2000 tap H\n2010 tap I\n";

}  // namespace

TEST(WholeGame, LoseEveryLifeEnterANameAndFindItAfterARestart)
{
    ScratchDir dir;
    if (!link_content())
        GTEST_SKIP() << "the game's content is not built";
    write_bytes("shaft.stage", diamond_shaft_stage());

    // Each life ends well within the gap between two Delete presses; the
    // game-over picture shows for 425 frames before the hall of fame.
    std::string first = std::string(LoseEveryLifeAndTypeHI) + "2050 tap RETURN\n2200-2210 hold ESC\n";
    ASSERT_EQ(run_game(first, "--frames 6000 shaft.stage"), 0) << read_bytes("out.txt");
    ASSERT_TRUE(fs::exists(HighScoreFileName)) << read_bytes("out.txt");

    read_high_scores();
    int row = -1;
    for (int i = 0; i < HighScoreRows; i++)
        if (std::string(high_scores.entries[i].name) == "HI")
            row = i;
    ASSERT_GE(row, 0) << "the name is not in the table";
    EXPECT_EQ(high_scores.entries[row].level, 1);
    EXPECT_GT(high_scores.entries[row].score, 600);

    // Second start: hold S for the overlay and take a screenshot of it.
    std::string second = "10-14 hold S KPMUL\n40-50 hold ESC\n";
    ASSERT_EQ(run_game(second, "--frames 6000"), 0) << read_bytes("out.txt");
    std::string dump = read_bytes("DUMP.TGA");
    ASSERT_EQ(dump.size(), 18u + 320u * 240u * 2u);

    // Draw the expected row the way the overlay does and compare every ink
    // pixel with the screenshot.
    headless_configure(HeadlessConfig{});
    create_window_and_display();
    make_named_colours();
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            back_buffer.pixels[y * 640 + x] = 0;
    std::string text = high_score_row(high_scores.entries[row]);
    int y0 = 60 + 9 * row;
    draw_text(text.c_str(), -255, y0, text_colour);
    int ink = 0;
    for (int y = y0; y < y0 + 8; y++)
        for (int x = 0; x < 320; x++) {
            uint16_t p = back_buffer.pixels[(y + 120) * 640 + x + 160];
            if (!p)
                continue;
            ink++;
            EXPECT_EQ(dump_pixel(dump, x, y), to_555(p)) << "at " << x << "," << y;
        }
    EXPECT_GT(ink, 100);
}

// However the program is told to end while a name is typed, the name typed
// so far is saved with the score.
TEST(WholeGame, NameBeingTypedIsSavedWhenTheProgramMustEnd)
{
    for (const char* how : {"close", "TERM", "INT"}) {
        ScratchDir dir;
        if (!link_content())
            GTEST_SKIP() << "the game's content is not built";
        write_bytes("shaft.stage", diamond_shaft_stage());
        ASSERT_EQ(run_game(LoseEveryLifeAndTypeHI, std::string("--frames 2030 --end-by ") + how + " shaft.stage"), 0)
            << how << "\n" << read_bytes("out.txt");
        default_high_scores();
        read_high_scores();
        bool found = false;
        for (const HighScoreEntry& e : high_scores.entries)
            found = found || (std::string(e.name) == "HI" && e.score > 600 && e.level == 1);
        EXPECT_TRUE(found) << how << ": the name is not in the saved table";
    }
}

// A user recording that plays nothing brings the title straight back; U
// held on, or pressed again, must neither lock the game in a loop that
// shows no frame nor keep a close request from ending it.
TEST(WholeGame, RecordingThatPlaysNothingNeverLocksTheTitle)
{
    const std::string recordings[] = {
        std::string(),                // empty
        std::string("\x00", 1),       // the world byte only
        std::string("\x04\x01", 2),   // a world without pictures of its own
        std::string("\x00\x00", 2),   // stage 0
        std::string("\x00\x63", 2),   // stage 99
    };
    for (const std::string& recording : recordings) {
        ScratchDir dir;
        if (!link_content())
            GTEST_SKIP() << "the game's content is not built";
        write_bytes("RECORD.DMO", recording);
        EXPECT_EQ(run_game("5-150 hold U\n200 tap U\n260 tap U\n", "--frames 400"), 0)
            << recording.size() << " bytes\n" << read_bytes("out.txt");
        EXPECT_EQ(run_game("5-100000 hold U\n", "--frames 300 --end-by TERM"), 0)
            << recording.size() << " bytes\n" << read_bytes("out.txt");
    }
}
