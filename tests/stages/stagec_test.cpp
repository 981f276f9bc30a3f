// zerla-stagec refuses sources that would make a broken stage, and says
// where; a player's stage compiles into a stage file the game plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

// A source with the header lines, then one map block: flat ground from
// row 20, a 2 x 3 exit at exit_column, the stop column at stop.
std::string grid_source(const std::string& header, int stop, int exit_column)
{
    std::string s = header + "map 0\n";
    for (int r = 0; r < 25; r++) {
        std::string row(stop + 2, ' ');
        if (r == 0)
            row[stop] = 'E';
        if (r >= 17 && r <= 19)
            row[exit_column] = row[exit_column + 1] = 'E';
        if (r >= 20)
            row.replace(0, row.size(), row.size(), r == 20 ? 'w' : 's');
        s += row + "\n";
    }
    return s;
}

// A stage 4 source: flat ground, an exit, the stop column at 360.
std::string good_stage() { return grid_source("stage 4\nworld Cave\nlength 9181\nobject walker0 20 17\n", 360, 354); }

std::string replace_once(std::string s, const std::string& from, const std::string& to)
{
    size_t at = s.find(from);
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

// Runs a command in the working directory; its output and error text.
std::string run(const std::string& command, int* status)
{
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p))
        out += buf;
    *status = p ? pclose(p) : -1;
    return out;
}

std::string run_stagec(const std::string& source, int* status)
{
    ScratchDir dir;
    write_bytes("stage.txt", source);
    return run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec " + ZERLA_SOURCE_DIR +
                   "/content/tiles/legend.txt out.inc stage.txt",
               status);
}

struct BadSource {
    const char* name;
    std::string source;
    const char* message;
};

TEST(StageCompiler, RefusesBrokenSources)
{
    std::string good = good_stage();
    std::string many;
    for (int i = 0; i < 33; i++)
        many += "object walker1 " + std::to_string(30 + i) + " 17\n";
    const BadSource cases[] = {
        {"length", replace_once(good, "length 9181", "length 9182"), "length 9182, expected 9181"},
        {"world", replace_once(good, "world Cave", "world Lava"), "this stage plays in Cave"},
        {"character", replace_once(good, "wwww", "wwÄw"), "is not in the tile legend"},
        {"object type", replace_once(good, "walker0", "dragon"), "unknown object type dragon"},
        {"too many objects", replace_once(good, "map 0\n", many + "map 0\n"), "more than 32 objects"},
        {"no exit", replace_once(replace_once(replace_once(good, "EE", "  "), "EE", "  "), "EE", "  "),
         "no exit block"},
        {"stop column", replace_once(good, std::string(360, ' ') + "E", std::string(350, ' ') + "E"),
         "the length puts it at 360"},
    };
    for (const BadSource& c : cases) {
        int status = 0;
        std::string out = run_stagec(c.source, &status);
        EXPECT_NE(status, 0) << c.name;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
        EXPECT_NE(out.find("stage.txt"), std::string::npos) << c.name << " names the file";
    }
    // The good source itself only lacks the other maps.
    int status = 0;
    std::string out = run_stagec(good, &status);
    EXPECT_EQ(out.find("stage.txt"), std::string::npos) << out;
    EXPECT_NE(out.find("no stage 1"), std::string::npos) << out;
}

// A player's stage: stage 1 in the Water world, the stop column at 60;
// line 5 is "map 0", its rows are lines 6 to 30.
std::string own_stage() { return grid_source("# mine\nworld Water\nobject walker0 30 17\n\n", 60, 50); }

TEST(StageCompiler, NamesFileAndLineOfEveryMistakeInAPlayersStage)
{
    std::string good = own_stage();
    const BadSource cases[] = {
        {"stage number", "stage 3\n" + good, "own.stage:1: your own stage is played as stage 1"},
        {"world", replace_once(good, "world Water", "world Lava"), "own.stage:2: world Lava, this stage plays in Water"},
        {"length", replace_once(good, "\nmap 0", "length 9181\nmap 0"), "own.stage:4: length 9181: a stage file is"},
        {"object type", replace_once(good, "walker0", "dragon"), "own.stage:3: unknown object type dragon"},
        {"object line", replace_once(good, "30 17", "30"), "own.stage:3: an object line is: object TYPE COLUMN ROW"},
        {"character", replace_once(good, "wwwww", "wwZww"), "own.stage:26: character 'Z' in column 2 is not"},
        {"unknown line", replace_once(good, "# mine", "mine"), "own.stage:1: unknown line"},
        {"no exit", replace_once(replace_once(replace_once(good, "EE", "  "), "EE", "  "), "EE", "  "),
         "own.stage:5: no exit block"},
        {"too long", replace_once(good, std::string(60, ' ') + "E", std::string(400, ' ') + "l"),
         "own.stage:6: tile beyond the stored length (column 400, the map has 400 columns)"},
    };
    for (const BadSource& c : cases) {
        ScratchDir dir;
        write_bytes("own.stage", c.source);
        int status = 0;
        std::string out = run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec own.stage -o own.lvl", &status);
        EXPECT_NE(status, 0) << c.name;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
        EXPECT_FALSE(std::filesystem::exists("own.lvl")) << c.name << ": written despite the mistake";
    }
}

// The example stage of the stage guide compiles with the installed
// compiler's command line and its proof run clears it.
TEST(StageCompiler, TheGuidesExampleCompilesAndItsProofClearsIt)
{
    ScratchDir dir;
    int status = 0;
    std::string out =
        run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec " + ZERLA_SOURCE_DIR + "/docs/example.stage -o example.lvl",
            &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "");
    ASSERT_EQ(std::filesystem::file_size("example.lvl"), 10129u);
    out = run(std::string(ZERLA_TOOLS_DIR) + "/zerla-replay --turbo --stage-file example.lvl " + ZERLA_SOURCE_DIR +
                  "/tests/stages/example_proof.dmo",
              &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("result=StageCleared stage=1 world=0"), std::string::npos) << out;
}

}  // namespace
