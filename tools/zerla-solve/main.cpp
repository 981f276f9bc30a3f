// zerla-solve: proves the built-in stages by finding runs that clear them,
// and draws each stage as one long picture for review.
//
//   zerla-solve [--data DIR] [--beam W] [--lively] [--out DIR | --demo FILE]
//               [--table FILE] [--stage-file PATH] [STAGE...]
//   zerla-solve [--data DIR] --strips DIR [--wrap W] [STAGE...]
//
// Without stage numbers it works on stages 1..19, or on stage 1 alone when
// --stage-file names a player's stage, which then stands in for it. Runs
// go to DIR/stageNN.dmo (or the one --demo FILE); --table appends a
// Markdown row per stage. Strips are DIR/stageNN.png and DIR/title.png.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "solver.h"
#include "stage/stage_data.h"
#include "strip.h"

namespace {

[[noreturn]] void usage()
{
    fprintf(stderr,
            "usage: zerla-solve [--data DIR] [--beam W] [--lively] [--out DIR | --demo FILE] [--table FILE] "
            "[--stage-file PATH] [STAGE...]\n       zerla-solve [--data DIR] --strips DIR [STAGE...]\n");
    exit(2);
}

std::string absolute(const std::string& p)
{
    if (p.empty())
        return p;
    std::error_code ec;
    auto a = std::filesystem::absolute(p, ec);
    return ec ? p : a.string();
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::string tmp = path + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = fclose(f) == 0 && ok;
    return ok && rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string data_dir = ".", out_dir, demo_file, table_file, strips_dir, stage_file;
    int wrap = 0;
    SolveOptions o;
    std::vector<int> stages;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (a == "--data")
            data_dir = value();
        else if (a == "--beam")
            o.beam = atoi(value().c_str());
        else if (a == "--lively")
            o.lively = true;
        else if (a == "--out")
            out_dir = absolute(value());
        else if (a == "--demo")
            demo_file = absolute(value());
        else if (a == "--table")
            table_file = absolute(value());
        else if (a == "--strips")
            strips_dir = absolute(value());
        else if (a == "--wrap")
            wrap = atoi(value().c_str());
        else if (a == "--stage-file")
            stage_file = absolute(value());
        else if (a == "--verbose")
            o.verbose = true;
        else if (!a.empty() && a[0] != '-' && atoi(a.c_str()) >= 1 && atoi(a.c_str()) <= 19)
            stages.push_back(atoi(a.c_str()));
        else
            usage();
    }
    if (!stage_file.empty()) {
        read_external_stage(stage_file.c_str());
        if (stages.empty())
            stages.push_back(1);
    }
    if (o.beam < 1 || (!demo_file.empty() && stages.size() != 1))
        usage();
    if (stages.empty())
        for (int n = 1; n <= 19; n++)
            stages.push_back(n);
    if (chdir(data_dir.c_str()) != 0) {
        fprintf(stderr, "zerla-solve: cannot enter %s: %s\n", data_dir.c_str(), strerror(errno));
        return 2;
    }
    solver_init();

    if (!strips_dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(strips_dir, ec);
        bool ok = true;
        for (int n : stages) {
            char name[32];
            snprintf(name, sizeof name, "/stage%02d.png", n);
            ok = write_stage_strip(n, strips_dir + name, wrap) && ok;
        }
        ok = write_stage_strip(0, strips_dir + "/title.png", wrap) && ok;
        return ok ? 0 : 1;
    }

    int failures = 0;
    for (int n : stages) {
        SolveResult r = solve_stage(n, o);
        if (!r.cleared) {
            printf("stage %2d  NOT CLEARED  best x %d  %.1f s\n", n, r.best_x, r.seconds);
            failures++;
            continue;
        }
        printf("stage %2d  frames %5d  states %d (searched %d)  score %6d  narrowest %d  %.1f s\n", n, r.frames,
               r.states_tried, r.states_searched, r.score, r.narrowest, r.seconds);
        fflush(stdout);
        std::string path = demo_file;
        if (path.empty() && !out_dir.empty()) {
            char name[32];
            snprintf(name, sizeof name, "/stage%02d.dmo", n);
            path = out_dir + name;
        }
        if (!path.empty() && !write_file(path, demo_bytes(n, r.keys))) {
            fprintf(stderr, "zerla-solve: cannot write %s\n", path.c_str());
            failures++;
        }
        if (!table_file.empty()) {
            FILE* t = fopen(table_file.c_str(), "a");
            if (t) {
                fprintf(t, "| %d | %d | %d | %d | %d | %d | %.0f |\n", n, r.frames, r.states_tried, r.states_searched,
                        r.score, r.narrowest, r.seconds);
                fclose(t);
            }
        }
    }
    return failures ? 1 : 0;
}
