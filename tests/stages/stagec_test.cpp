// zerla-stagec refuses sources that would make a broken stage, and says
// where.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_support.h"

namespace {

// A stage 4 source: flat ground, an exit, the stop column at 360.
std::string good_stage()
{
    std::string s = "stage 4\nworld Cave\nlength 9181\nobject walker0 20 17\nmap 0\n";
    for (int r = 0; r < 25; r++) {
        std::string row(362, ' ');
        if (r == 0)
            row[360] = 'E';
        if (r >= 17 && r <= 19)
            row[354] = row[355] = 'E';
        if (r >= 20)
            row.replace(0, 362, 362, r == 20 ? 'w' : 's');
        s += row + "\n";
    }
    return s;
}

std::string replace_once(std::string s, const std::string& from, const std::string& to)
{
    size_t at = s.find(from);
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

std::string run_stagec(const std::string& source, int* status)
{
    ScratchDir dir;
    write_bytes("stage.txt", source);
    std::string cmd = std::string(ZERLA_TOOLS_DIR) + "/zerla-stagec " + ZERLA_SOURCE_DIR +
                      "/content/tiles/legend.txt out.inc stage.txt 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p))
        out += buf;
    *status = p ? pclose(p) : -1;
    return out;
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

}  // namespace
