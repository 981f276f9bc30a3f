// zerla-stagec refuses sources that would make a broken stage, and says
// where; a player's stage compiles into a stage file the game plays.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// A source with the header lines, then one map block: flat ground from
// row 20, a 2 x 3 exit at exit_column, the stop column at stop.
std::string grid_source(const std::string& header, int stop, int exit_column)
{
    // The map block is 25 lines, rows 0 to 24, each stop + 2 characters wide; for good_stage that
    // is 362 characters, and the stop column 360 sits two columns from the right edge.
    std::string s = header + "map 0\n";
    for (int r = 0; r < 25; r++) {
        std::string row(stop + 2, ' ');
        // Row 0 marks the stop column with a single E; everything else on it is blank.
        if (r == 0)
            row[stop] = 'E';
        // Rows 17 to 19 hold a 2 x 3 block of E at exit_column and exit_column + 1, so the exit
        // stands directly on the ground row 20.
        if (r >= 17 && r <= 19)
            row[exit_column] = row[exit_column + 1] = 'E';
        // Fills the whole row: row 20 becomes all 'w' and rows 21 to 24 all 's'. The cases that
        // look for "wwww" or "wwwww" therefore always hit row 20 first.
        if (r >= 20)
            row.replace(0, row.size(), row.size(), r == 20 ? 'w' : 's');
        s += row + "\n";
    }
    return s;
}

// A stage 4 source: flat ground, an exit, the stop column at 360.
std::string good_stage() { return grid_source("stage 4\nworld Cave\nlength 9181\nobject walker0 20 17\n", 360, 354); }

// Replaces only the first occurrence. When from is absent the source comes back unchanged, and the
// case then tests the good source instead.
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
    // Sends the error stream into the same pipe, so messages on either stream land in out. The
    // status is the raw wait status from pclose, which is why callers apply WEXITSTATUS to it. If
    // popen fails, out stays empty and the status is -1.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p))
        out += buf;
    *status = p ? pclose(p) : -1;
    return out;
}

// The built-in form of the command line is the tile legend, then the output file, then the
// sources. NeverWritesOverItsSource passes stage.txt as both output and source, which shows that
// the middle argument is the output.
std::string run_stagec(const std::string& source, int* status)
{
    ScratchDir dir;
    write_bytes("stage.txt", source);
    return run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec " + ZERLA_SOURCE_DIR +
                   "/content/tiles/legend.txt out.inc stage.txt",
               status);
}

// message only has to appear somewhere in the tool's combined output, so each entry can quote just
// the stable start of a longer diagnostic.
struct BadSource {
    const char* name;
    std::string source;
    const char* message;
};

TEST(StageCompiler, RefusesBrokenSources)
{
    std::string good = good_stage();
    // Together with the walker0 line in the header, these 33 lines make 34 objects, enough to pass
    // the 32-object limit. They sit on row 17, in columns 30 to 62.
    std::string many;
    for (int i = 0; i < 33; i++)
        many += "object walker1 " + std::to_string(30 + i) + " 17\n";
    // Each case changes one thing in the good source. The first "EE" is in row 17 because row 0's
    // E has blanks on both sides, so three replacements clear the exit rows 17, 18 and 19.
    // Shortening row 0's leading blanks to 350 moves the stop marker away from the column that
    // length 9181 requires.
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
        // Each diagnostic must name the source file, not only describe the mistake.
        EXPECT_NE(out.find("stage.txt"), std::string::npos) << c.name << " names the file";
    }
    // The good source itself only lacks the other maps.
    int status = 0;
    // stage.txt only holds stage 4, so the compiler still complains, but only about the absent
    // stage 1, which names no line of stage.txt. The status is left unchecked on purpose.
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
    // Rows 1 to 16 of own_stage are exactly this wide and entirely blank. Removing one of them
    // leaves the block with 24 rows.
    const std::string blank_row(62, ' ');
    std::string ground;
    // Five 40-character ground rows. In the "only E" case they follow "E" and 19 empty lines,
    // making 25 rows whose stop column is column 0, with no room for an exit before it.
    for (int r = 20; r < 25; r++)
        ground += std::string(40, r == 20 ? 'w' : 's') + "\n";
    // Thirty unknown lines in front of a good source: the compiler reports the first 20, then
    // counts the other 10 and the 30 in all.
    std::string junk;
    for (int i = 0; i < 30; i++)
        junk += "junk " + std::to_string(i) + "\n";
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
        {"24 rows, then an object", replace_once(good, "\n" + blank_row + "\n", "\n") + "object walker1 40 17\n",
         "own.stage:5: map block with 24 rows, ended by line 30: a map block has 25 rows (0 to 24)"},
        {"24 rows, then the end", replace_once(good, "\n" + blank_row + "\n", "\n"),
         "own.stage:5: map block with 24 rows, ended by the end of the file: a map block has 25 rows (0 to 24)"},
        {"a row that starts with #", replace_once(good, "\nwwwww", "\n#wwww") + "\nobject walker1 40 17\n",
         "own.stage:26: starts with #, so it is a comment and no row, and the block takes the empty line 31 as its "
         "row 24"},
        {"26 rows", good + "  qwe\n",
         "own.stage:31: a 26th row: a map block has 25 rows (0 to 24), and the one of line 5 has them all"},
        {"only E at row 0, column 0", "map 0\nE\n" + std::string(19, '\n') + ground,
         "own.stage:1: no exit block (2 x 3 E standing on ground) before the stop column (column 0)"},
        {"tab", replace_once(good, "wwwww", "ww\tww"), "own.stage:26: a tab in column 2: write one space for each"},
        {"UTF-8 counted as characters", replace_once(good, "wwwww", "w\xC3\x84Zww"),
         "own.stage:26: character U+00C4 in column 1 is not in the tile legend\n"
         "own.stage:26: character 'Z' in column 2 is not in the tile legend"},
        {"broken UTF-8", replace_once(good, "wwwww", "w\xC3Zww"), "own.stage:26: character \\xC3 in column 1 is not"},
        {"carriage return in a word", replace_once(good, "world Water", "wor\rld Water"),
         "own.stage:2: unknown line starting \"wor\\rld\" (lines start with"},
        {"more than 20 mistakes", junk + good,
         "own.stage:20: unknown line starting \"junk\" (lines start with stage, world, length, object, map or #)\n"
         "zerla-stagec: ... and 10 more mistakes\nzerla-stagec: 30 mistakes in own.stage, nothing written\n"},
        {"empty file", "", "own.stage: the file is empty"},
        {"zero byte", std::string("stage 1\n\0\n", 10) + good, "own.stage:2: a zero byte: this is no text file"},
    };
    // Each case gets a fresh scratch directory, so an output from an earlier case cannot hide a
    // write by this one.
    for (const BadSource& c : cases) {
        ScratchDir dir;
        write_bytes("own.stage", c.source);
        int status = 0;
        std::string out = run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec own.stage -o own.lvl", &status);
        EXPECT_NE(status, 0) << c.name;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
        // A refused source must leave no output file at all, not even a partial one.
        EXPECT_FALSE(std::filesystem::exists("own.lvl")) << c.name << ": written despite the mistake";
    }
}

// What a player's editor may do to a source changes nothing in the stage:
// a byte order mark, Windows line ends, comments between map rows, lines
// of blanks between the others.
TEST(StageCompiler, EditorHabitsCompileToTheSameStage)
{
    std::string good = own_stage();
    std::string crlf;
    // Every line end becomes CR LF, including the last one.
    for (char c : good)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct Variant {
        const char* name;
        std::string source;
    };
    // EF BB BF is the UTF-8 byte order mark. The blank-line variant also mixes a tab in among the
    // spaces.
    const Variant variants[] = {
        {"byte order mark", "\xEF\xBB\xBF" + good},
        {"CR LF", crlf},
        {"comments between map rows", replace_once(replace_once(good, "\nwwww", "\n# the ground\nwwww"), "E\n",
                                                   "E\n#\n# empty sky\n")},
        {"blank lines", replace_once(good, "world Water\n", " \t \nworld Water\n  \n")},
    };
    // The untouched source is compiled first; its output is the reference every variant must match
    // byte for byte.
    ScratchDir dir;
    write_bytes("plain.stage", good);
    int status = 0;
    std::string out = run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec plain.stage -o plain.lvl", &status);
    ASSERT_EQ(status, 0) << out;
    const std::string plain = read_bytes("plain.lvl");
    for (const Variant& v : variants) {
        write_bytes("v.stage", v.source);
        // Removing the output of the previous variant keeps a failed run from being compared
        // against a stale file.
        std::filesystem::remove("v.lvl");
        out = run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec v.stage -o v.lvl", &status);
        EXPECT_EQ(status, 0) << v.name << ": " << out;
        // Tolerating these habits must not even produce warnings.
        EXPECT_EQ(out, "") << v.name;
        EXPECT_TRUE(read_bytes("v.lvl") == plain) << v.name;
    }
}

// A file that is no source says why, not "line 0".
TEST(StageCompiler, SaysWhyAFileIsNoSource)
{
    ScratchDir dir;
    std::filesystem::create_directory("folder.stage");
    write_bytes("empty.stage", "");
    // 10129 zero bytes is the size of a compiled stage file (the size the guide tests check),
    // standing in for a compiled stage handed back as a source.
    write_bytes("compiled.stage", std::string(10129, '\0'));
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"missing.stage", "missing.stage: cannot read: No such file or directory\n"},
        {"folder.stage", "folder.stage: is a folder; give the file inside it\n"},
        {"empty.stage", "empty.stage: the file is empty; a stage needs at least a \"map 0\" line"},
        {"compiled.stage", "compiled.stage:1: a zero byte: this is no text file"},
    };
    for (const Case& c : cases) {
        int status = 0;
        std::string out =
            run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec " + c.file + " -o out.lvl", &status);
        // Exit code 1 is what an unusable source gives; refusing to overwrite gives 2 instead.
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.file;
        // The message must start the output, with no line-numbered prefix before it.
        EXPECT_EQ(out.find(c.message), 0u) << c.file << ": " << out;
        EXPECT_FALSE(std::filesystem::exists("out.lvl")) << c.file;
    }
}

// The output can never be the source: not by its own name, another
// spelling, a hard or symbolic link, nor the temporary file the write
// goes through. The source stays as it was.
TEST(StageCompiler, NeverWritesOverItsSource)
{
    const std::string source = own_stage();
    struct Case {
        const char* name;
        const char* input;
        const char* output;
        const char* link;  // made beside the input first: "hard" or "soft"
    };
    const Case cases[] = {
        {"same name", "my.stage", "my.stage", ""},
        {"another spelling", "my.stage", "./My.Stage", ""},
        {"hard link", "my.stage", "linked.lvl", "hard"},
        {"symbolic link", "my.stage", "linked.lvl", "soft"},
        {"the link is the input", "linked.lvl", "my.stage", "soft"},
        {"temporary file", "my.lvl.tmp", "my.lvl", ""},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // In the case where the link is the input, the real file is my.stage and linked.lvl points
        // at it. In every other case the input is the real file.
        const std::string real = std::string(c.link) == "soft" && std::string(c.input) == "linked.lvl" ? "my.stage"
                                                                                                   : c.input;
        write_bytes(real, source);
        if (std::string(c.link) == "hard")
            std::filesystem::create_hard_link(real, "linked.lvl");
        if (std::string(c.link) == "soft")
            std::filesystem::create_symlink(real, "linked.lvl");
        int status = 0;
        // "another spelling" only refers to the source on a file system that ignores case, and
        // "temporary file" relies on the write going through the output name with .tmp appended,
        // which here is the input itself.
        std::string out = run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec " + c.input + " -o " + c.output, &status);
        // Every one of these refusals exits with 2, and the bytes of the real source file must be
        // unchanged afterwards.
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.name << ": " << out;
        EXPECT_NE(out.find("would overwrite"), std::string::npos) << c.name << ": " << out;
        EXPECT_TRUE(read_bytes(real) == source) << c.name << ": the source changed";
    }
    // The built-in stages' output is checked the same way.
    ScratchDir dir;
    write_bytes("stage.txt", good_stage());
    int status = 0;
    // In the built-in form the output argument is stage.txt itself, which is the source it would
    // overwrite.
    std::string out = run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec " + ZERLA_SOURCE_DIR +
                              "/content/tiles/legend.txt stage.txt stage.txt",
                          &status);
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    EXPECT_TRUE(read_bytes("stage.txt") == good_stage());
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
    // 10129 bytes is the size of every compiled stage file.
    ASSERT_EQ(std::filesystem::file_size("example.lvl"), 10129u);
    // The proof recording is replayed on the compiled file; it must clear the stage as stage 1 of
    // world 0.
    out = run(std::string(ZERLA_TOOLS_DIR) + "/zerla-replay --turbo --stage-file example.lvl " + ZERLA_SOURCE_DIR +
                  "/tests/stages/example_proof.dmo",
              &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("result=StageCleared stage=1 world=0"), std::string::npos) << out;
}

// A recording bound to a stage file (stage byte 129, the stage kept beside
// it) replays on that stage with no stage file given; without the copy it
// is refused with the reason, never played on built-in stage 1.
TEST(StageCompiler, ARecordingBoundToAStageFileReplaysOnIt)
{
    ScratchDir dir;
    int status = 0;
    std::string out = run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec " + ZERLA_SOURCE_DIR +
                              "/docs/example.stage -o run.lvl",
                          &status);
    ASSERT_EQ(status, 0) << out;
    std::string demo = read_bytes(std::string(ZERLA_SOURCE_DIR) + "/tests/stages/example_proof.dmo");
    // The recording must have at least two bytes before its second byte can be set.
    ASSERT_GE(demo.size(), 2u);
    // 0x81 is 129, the stage byte that binds the recording to a stage file, as the test's comment
    // says.
    demo[1] = static_cast<char>(0x81);
    write_bytes("run.dmo", demo);
    std::string replay = std::string(ZERLA_TOOLS_DIR) + "/zerla-replay --turbo run.dmo";
    out = run(replay, &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("result=StageCleared stage=1 world=0"), std::string::npos) << out;

    // Without the stage file the replay has to fail with the reason and print no result line at
    // all, so it never falls back to built-in stage 1.
    std::filesystem::remove("run.lvl");
    out = run(replay, &status);
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find("run.lvl cannot be read: There is no such file."), std::string::npos) << out;
    EXPECT_EQ(out.find("result="), std::string::npos) << out;
}

// The solver takes what the compiler writes, and refuses the source it was
// written from (and an empty file) with the reason instead of "NOT CLEARED".
TEST(StageCompiler, TheSolverRefusesTheSourceAndTakesTheCompiledStage)
{
    ScratchDir dir;
    int status = 0;
    std::string source = std::string(ZERLA_SOURCE_DIR) + "/docs/example.stage";
    std::string out = run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec " + source + " -o example.lvl", &status);
    ASSERT_EQ(status, 0) << out;
    write_bytes("empty.lvl", "");
    struct Case {
        std::string file;
        int status;
        const char* said;
    };
    // A status of -1 accepts any exit except 2. Whether the beam search clears the stage does not
    // matter, only that it reads the file and reports "stage  1".
    const Case cases[] = {
        {source, 2, "It is a stage source. Compile it first:"},
        {"empty.lvl", 2, "The file is empty."},
        {"example.lvl", -1, "stage  1  "},  // played: cleared or not, that is the search's business
    };
    for (const Case& c : cases) {
        out = run(std::string(ZERLA_TOOLS_DIR) + "/zerla-solve --beam 4 --data " + ZERLA_GAME_DIR +
                      " --stage-file " + c.file,
                  &status);
        if (c.status < 0)
            EXPECT_NE(WEXITSTATUS(status), 2) << c.file << ": " << out;
        else
            EXPECT_EQ(WEXITSTATUS(status), c.status) << c.file << ": " << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.file << ": " << out;
    }
}

// The stage written out in the stage guide compiles as it stands, and the
// mistakes the guide shows are the compiler's own words, line numbers and
// all, for that stage with a dragon, a 'g', a row too few or no exit.
TEST(StageCompiler, TheGuidesWrittenOutStageCompilesAndItsMistakesAreReal)
{
    // Lines inside a "```stage" fence are gathered as stage text. Lines outside any fence that
    // start with "my.stage:" are gathered as the mistakes the guide quotes.
    std::istringstream guide(read_bytes(std::string(ZERLA_SOURCE_DIR) + "/docs/STAGES.md"));
    std::vector<std::string> stages, mistakes;
    std::string line;
    bool in_stage = false;
    while (std::getline(guide, line)) {
        if (in_stage && line == "```")
            in_stage = false;
        else if (in_stage)
            stages.back() += line + "\n";
        else if (line == "```stage") {
            in_stage = true;
            stages.emplace_back();
        } else if (line.rfind("my.stage:", 0) == 0)
            mistakes.push_back(line);
    }
    // Exactly one fenced stage is allowed, so stages[0] is the whole stage.
    ASSERT_EQ(stages.size(), 1u) << "the guide writes out one whole stage";
    ASSERT_GE(mistakes.size(), 4u);

    ScratchDir dir;
    write_bytes("my.stage", stages[0]);
    int status = 0;
    std::string out = run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec my.stage -o my.lvl", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "");
    EXPECT_EQ(std::filesystem::file_size("my.lvl"), 10129u);

    std::string no_exit = stages[0];
    // Each "EE\n" loses its two E but keeps its line end, so the rows stay in place. The loop
    // repeats until no exit row is left.
    for (size_t at; (at = no_exit.find("EE\n")) != std::string::npos;)
        no_exit.replace(at, 2, "  ");
    // The four broken versions are a dragon, a 'g' tile, one fewer row (the empty line after "map
    // 0" taken as row 0 is removed), and no exit.
    const std::string broken[] = {
        replace_once(stages[0], "walker0 24", "dragon 24"),
        replace_once(stages[0], "qwwwwwwwwwwww", "qwwwwwwwwwwwg"),
        replace_once(stages[0], "map 0\n\n", "map 0\n"),
        no_exit,
    };
    // The output of all four runs is collected together, so each mistake the guide quotes may come
    // from any of them. It must appear as a whole line.
    std::string said;
    for (const std::string& b : broken) {
        write_bytes("my.stage", b);
        said += run(std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec my.stage -o my.lvl", &status);
        EXPECT_NE(status, 0);
    }
    for (const std::string& m : mistakes)
        EXPECT_NE(said.find(m + "\n"), std::string::npos) << "the guide shows\n"
                                                          << m << "\nthe compiler says\n"
                                                          << said;
}

}  // namespace
