// zerla-solve: proves the built-in stages by finding runs that clear them,
// and draws each stage as one long picture for review.
//
//   zerla-solve [--data DIR] [--beam W] [--lively] [--out DIR | --demo FILE]
//               [--table FILE] [--stage-file PATH] [STAGE...]
//   zerla-solve [--data DIR] --strips DIR [--wrap W] [STAGE...]
//   zerla-solve [--data DIR] --human [--delay A-B] [--jitter J] [--trials N]
//               [--seed S] [--power P] [--table FILE] [STAGE...]
//
// Without stage numbers it works on stages 1..19, or on stage 1 alone when
// --stage-file names a player's stage, which then stands in for it. Runs
// go to DIR/stageNN.dmo (or the one --demo FILE); --table appends a
// Markdown row per stage. Strips are DIR/stageNN.png and DIR/title.png.
// --human plays each stage with the player model and prints its clear
// rate, the median frames of the cleared trials and where the others died.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "human.h"
#include "install_layout.h"
#include "solver.h"
#include "stage/game_progress.h"
#include "stage/stage_data.h"
#include "strip.h"

namespace {

void print_usage(FILE* to)
{
    fprintf(to,
            "usage: zerla-solve [--data DIR] [--beam W] [--lively] [--out DIR | --demo FILE] [--table FILE] "
            "[--stage-file PATH] [STAGE...]\n       zerla-solve [--data DIR] --strips DIR [STAGE...]\n"
            "       zerla-solve [--data DIR] --human [--delay A-B] [--jitter J] [--trials N] [--seed S] "
            "[--power P] [--table FILE] [STAGE...]\n");
}

// Exits with status 2, the same status main returns when the stage file or data directory cannot
// be used, while 1 is kept for a stage that was not cleared or a demo that could not be written.
[[noreturn]] void usage()
{
    print_usage(stderr);
    exit(2);
}

// Paths are made absolute before main changes into the data directory, so relative output paths
// still mean the directory the tool was started in. An empty path, or one the filesystem call
// fails on, comes back unchanged.
std::string absolute(const std::string& p)
{
    if (p.empty())
        return p;
    std::error_code ec;
    auto a = std::filesystem::absolute(p, ec);
    return ec ? p : a.string();
}

// Indexed by the world number stage_world_of gives, which for the shown code is one of 0, 1, 2, 3,
// 5 or 7.
const char* const WorldNames[8] = {"Water", "Snow", "Cave", "Title", "Keep", "IceCave", "SnowCave", "Lava"};

// Prints one line per stage and appends a table row when a table file is named; it returns 0
// whatever the clear rates are. The mean is unweighted over stages: rates 1.00 and 0.50 give 0.75.
int play_stages_as_human(const std::vector<int>& stages, const HumanOptions& h, const std::string& table_file)
{
    printf("player model: reaction delay %d-%d frames, presses -%d..+%d frames off, %d trials, power %d\n",
           h.delay_min, h.delay_max, h.jitter, h.jitter, h.trials, h.power_level);
    double sum = 0;
    for (int n : stages) {
        HumanFigures f = play_as_human(n, h);
        double rate = f.trials ? static_cast<double>(f.cleared) / f.trials : 0;
        sum += rate;
        std::string deaths = describe_deaths(f.deaths);
        printf("stage %2d  %-8s cleared %2d/%-2d  %.2f  median %5d frames  died at: %s  (%.0f s)\n", n,
               WorldNames[stage_world_of(n)], f.cleared, f.trials, rate, f.median_frames,
               deaths.empty() ? "-" : deaths.c_str(), f.seconds);
        // Flushed so each stage's line shows as soon as it is done, even when output goes to a
        // pipe.
        fflush(stdout);
        if (!table_file.empty()) {
            // The table is reopened in append mode for each row, so rows from earlier runs stay.
            // If it cannot be opened, the row is skipped without a message.
            FILE* t = fopen(table_file.c_str(), "a");
            if (t) {
                fprintf(t, "| %d | %s | %.2f | %d | %s |\n", n, WorldNames[stage_world_of(n)], rate, f.median_frames,
                        deaths.empty() ? "" : deaths.c_str());
                fclose(t);
            }
        }
    }
    printf("mean clear rate %.2f over %zu stages\n", stages.empty() ? 0.0 : sum / stages.size(), stages.size());
    return 0;
}

}  // namespace

// Arguments are parsed first, then checked. The program then enters the data directory and sets up
// the solver. It runs exactly one mode: the player model, strip pictures, or proofs, in that order
// of precedence.
int main(int argc, char** argv)
{
    std::string data_dir = ".", out_dir, demo_file, table_file, strips_dir, stage_file;
    int wrap = 0;
    bool human = false;
    HumanOptions h;
    SolveOptions o;
    std::vector<int> stages;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Takes the argument after the option and advances i past it; an option given last with no
        // value ends in usage().
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            print_usage(stdout);
            printf("Finds a run that clears a stage (STAGE 1..19, or the stage file made with\n"
                   "zerla-stagec that --stage-file names), with the game's own rules.\n"
                   "  --help      show this help and leave\n"
                   "  --version   show the version and leave\n"
                   "More: man 6 zerla-solve\n");
            return 0;
        }
        if (a == "--version") {
            printf("zerla-solve (Zerla Realms) %s\n", GameVersion);
            return 0;
        }
        // Numeric options use atoi, so text that is not a number becomes 0; for --beam that 0 is
        // then refused by the beam check below.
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
        else if (a == "--human")
            human = true;
        else if (a == "--delay") {
            std::string v = value();
            // "4-8" sets delay_min 4 and delay_max 8; a single number such as "4" matches only
            // once and is refused.
            if (sscanf(v.c_str(), "%d-%d", &h.delay_min, &h.delay_max) != 2)
                usage();
        } else if (a == "--jitter")
            h.jitter = atoi(value().c_str());
        else if (a == "--trials")
            h.trials = atoi(value().c_str());
        else if (a == "--seed")
            h.seed = static_cast<uint32_t>(strtoul(value().c_str(), nullptr, 10));
        else if (a == "--trace")
            h.trace_trial = atoi(value().c_str());
        else if (a == "--explain")
            h.explain_frame = atoi(value().c_str());
        else if (a == "--shots")
            h.shots_dir = absolute(value());
        else if (a == "--power")
            h.power_level = atoi(value().c_str());
        else if (a == "--stage-file")
            stage_file = absolute(value());
        else if (a == "--verbose")
            o.verbose = true;
        else if (!a.empty() && a[0] != '-' && atoi(a.c_str()) >= 1 && atoi(a.c_str()) <= 19)
            stages.push_back(atoi(a.c_str()));
        else {
            if (!a.empty() && a[0] == '-')
                fprintf(stderr, "zerla-solve: unknown option %s\n", a.c_str());
            else
                fprintf(stderr, "zerla-solve: %s is no stage number (1 to 19)\n", a.c_str());
            usage();
        }
    }
    if (!stage_file.empty()) {
        // Refused as the game refuses it: an empty file or a stage source
        // would only ever be "NOT CLEARED".
        std::string reason;
        // The file's bytes go into external_stage, and external_stage_loaded marks it for
        // write_demo, which then binds stage 1's run to this file.
        if (read_stage_file(stage_file.c_str(), external_stage, &reason) != StageFileProblem::None) {
            // Every carriage return is removed from the reason so the message prints as plain
            // lines.
            for (size_t at; (at = reason.find('\r')) != std::string::npos;)
                reason.erase(at, 1);
            fprintf(stderr, "zerla-solve: %s cannot be played as a stage. %s\n", stage_file.c_str(), reason.c_str());
            return 2;
        }
        game.external_stage_loaded = 1;
        // The stage file stands in for stage 1, so that is the default stage.
        if (stages.empty())
            stages.push_back(1);
    }
    // One --demo file can hold only one run, so it needs exactly one stage.
    if (o.beam < 1 || (!demo_file.empty() && stages.size() != 1))
        usage();
    // The player model's figures are checked only when --human is given.
    if (human && (h.delay_min < 0 || h.delay_max < h.delay_min || h.jitter < 0 || h.trials < 1))
        usage();
    if (stages.empty())
        for (int n = 1; n <= 19; n++)
            stages.push_back(n);
    // Done after all paths were made absolute; the solver looks for data.lzs relative to this
    // directory.
    if (chdir(data_dir.c_str()) != 0) {
        fprintf(stderr, "zerla-solve: cannot enter %s: %s\n", data_dir.c_str(), strerror(errno));
        return 2;
    }
    solver_init();

    // Human mode returns here, so --out, --demo, --strips and --beam have no effect with it.
    if (human)
        return play_stages_as_human(stages, h, table_file);

    if (!strips_dir.empty()) {
        std::error_code ec;
        // A failure to create the directory is ignored here; the writes below then fail and turn
        // ok false.
        std::filesystem::create_directories(strips_dir, ec);
        bool ok = true;
        for (int n : stages) {
            char name[32];
            snprintf(name, sizeof name, "/stage%02d.png", n);
            // The write comes before "&& ok" so every stage is still drawn after an earlier
            // failure.
            ok = write_stage_strip(n, strips_dir + name, wrap) && ok;
        }
        // The title picture, stage 0, is drawn every time, whichever stages were named.
        ok = write_stage_strip(0, strips_dir + "/title.png", wrap) && ok;
        return ok ? 0 : 1;
    }

    int failures = 0;
    // Each stage gets its own copy of the options, so the starts and power levels picked for one
    // stage do not carry into the next.
    for (int n : stages) {
        // A proof must work with what the earlier proofs leave, as in one
        // whole game; an attract demo with whatever power a game left.
        SolveOptions so = o;
        StageStart chain{};
        // chained_start replays the proofs of stages 1 to n-1 from out_dir. When they all clear,
        // this stage must clear from where they leave off, at power 0 and also at the power they
        // leave, if that is above 0. For stage 1 it always succeeds with random state 1 and power
        // 0.
        if (!out_dir.empty() && chained_start(n, out_dir, &chain)) {
            so.extra_starts = {chain};
            so.power_levels = {0};
            if (chain.power_level > 0)
                so.power_levels.push_back(chain.power_level);
        } else {
            if (!out_dir.empty())
                fprintf(stderr, "zerla-solve: the proofs before stage %d do not play through; checking power 0 and 1\n",
                        n);
            so.power_levels = {0, 1};
        }
        SolveResult r = solve_stage(n, so);
        if (!r.cleared) {
            printf("stage %2d  NOT CLEARED  best x %d  %.1f s\n", n, r.best_x, r.seconds);
            failures++;
            continue;
        }
        // The power printed is the last listed level: 1 when no chain was used, otherwise the
        // chained power if it was above 0, else 0.
        const int power = so.power_levels.back();
        printf("stage %2d  frames %5d  starts %d (searched %d)  power %d  score %6d  narrowest %d  %.1f s\n", n,
               r.frames, r.states_tried, r.states_searched, power, r.score, r.narrowest, r.seconds);
        fflush(stdout);
        std::string path = demo_file;
        // --demo takes precedence over --out as the file to write.
        if (path.empty() && !out_dir.empty())
            path = proof_file(out_dir, n);
        if (!path.empty() && !write_demo(path, n, r.keys)) {
            fprintf(stderr, "zerla-solve: cannot write %s\n", path.c_str());
            failures++;
        }
        if (!table_file.empty()) {
            FILE* t = fopen(table_file.c_str(), "a");
            if (t) {
                fprintf(t, "| %d | %s | %d | %d | %d | %d | %d | %d | %.0f |\n", n, WorldNames[stage_world_of(n)],
                        r.frames, r.states_tried, r.states_searched, power, r.score, r.narrowest, r.seconds);
                fclose(t);
            }
        }
    }
    // Any uncleared stage or failed demo write makes the exit status 1.
    return failures ? 1 : 0;
}
