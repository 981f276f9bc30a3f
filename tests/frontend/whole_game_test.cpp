// The whole program on the headless backend: start a game, lose every life,
// type a name in the hall of fame, quit from the title; start again and find
// the name on the title's high-score overlay.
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

}  // namespace

TEST(WholeGame, LoseEveryLifeEnterANameAndFindItAfterARestart)
{
    for (const char* f : NeededFiles)
        if (!fs::exists(fs::path(ZERLA_GAME_DIR) / f))
            GTEST_SKIP() << "the game's content is not built: " << f;

    ScratchDir dir;
    fs::create_symlink(fs::path(ZERLA_GAME_DIR) / "data.lzs", "data.lzs");
    fs::create_symlink(fs::path(ZERLA_GAME_DIR) / "Data", "Data");
    write_bytes("shaft.stage", diamond_shaft_stage());

    ASSERT_EQ(run_game(Headless, std::string(LoseEveryLifeAndEnterHi) + "2200-2210 hold ESC\n", "shaft.stage"), 0)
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
