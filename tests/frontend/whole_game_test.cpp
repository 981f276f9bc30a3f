// The whole program on the headless backend: start a game, lose every life,
// type a name in the hall of fame, quit from the title; start again and find
// the name on the title's high-score overlay. Also the ways the program must
// end from anywhere without losing a name being typed or getting stuck.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/highscore.h"
#include "test_support.h"
#include "whole_game.h"

namespace fs = std::filesystem;

namespace {

const char* const NeededFiles[] = {"data.lzs",        "Data/TITLE.XM", "Data/LEVEL1.XM", "Data/ENDPART.XM",
                                   "Data/star.raw",   "Data/Jump.raw", "Data/Smash.raw", "Data/Cry.raw",
                                   "Data/Upgrade.raw", "Data/crumble.raw"};

const std::string Headless = ZERLA_TOOLS_DIR "/zerla-headless";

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

}  // namespace

TEST(WholeGame, LoseEveryLifeEnterANameAndFindItAfterARestart)
{
    ScratchDir dir;
    if (!link_content())
        GTEST_SKIP() << "the game's content is not built";
    write_bytes("shaft.stage", diamond_shaft_stage());

    ASSERT_EQ(run_game(Headless, LoseEveryLifeAndEnterHi + "2200-2210 hold ESC\n", "shaft.stage"), 0)
        << read_bytes("out.txt");
    ASSERT_TRUE(fs::exists(HighScoreFileName)) << read_bytes("out.txt");

    read_high_scores();
    int row = high_score_row_named("HI");
    ASSERT_GE(row, 0) << "the name is not in the table";
    EXPECT_EQ(high_scores.entries[row].level, 1);
    EXPECT_GT(high_scores.entries[row].score, 600);

    // Second start: the overlay shows the row.
    ASSERT_EQ(run_game(Headless, ShowHighScoresAndShoot, ""), 0) << read_bytes("out.txt");
    expect_high_score_row_shown(read_bytes("DUMP.TGA"), row);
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
        ASSERT_EQ(run_game(Headless, LoseEveryLifeAndTypeHi, std::string("--frames 2030 --end-by ") + how + " shaft.stage"),
                  0)
            << how << "\n" << read_bytes("out.txt");
        default_high_scores();
        read_high_scores();
        int row = high_score_row_named("HI");
        ASSERT_GE(row, 0) << how << ": the name is not in the saved table";
        EXPECT_EQ(high_scores.entries[row].level, 1) << how;
        EXPECT_GT(high_scores.entries[row].score, 600) << how;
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
        EXPECT_EQ(run_game(Headless, "5-150 hold U\n200 tap U\n260 tap U\n", "--frames 400"), 0)
            << recording.size() << " bytes\n" << read_bytes("out.txt");
        EXPECT_EQ(run_game(Headless, "5-100000 hold U\n", "--frames 300 --end-by TERM"), 0)
            << recording.size() << " bytes\n" << read_bytes("out.txt");
    }
}
