// Every stage's proof run, and the three attract demos, clear their stage
// through the stage code, whatever game_random state the bobbers get.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "replay.h"
#include "stage/game_progress.h"
#include "test_support.h"

namespace {

// The world the main flow plays each stage in.
const int MainFlowWorld[20] = {3, 0, 0, 0, 2, 1, 1, 5, 5, 5, 3, 3, 3, 3, 2, 2, 7, 7, 7, 7};
// Each proof and demo is replayed with four random states, the first being the state at program
// start.
constexpr int StatesPerRun = 4;

// The stage number is zero-padded to two digits, so stage 7 reads stage07.dmo.
std::string proof_path(int stage)
{
    char name[64];
    snprintf(name, sizeof name, "/content/proofs/stage%02d.dmo", stage);
    return std::string(ZERLA_SOURCE_DIR) + name;
}

class ProofRun : public testing::TestWithParam<int> {
protected:
    // No graphics are loaded here, so the tile classes and bob table that the stage code reads are
    // built first.
    void SetUp() override { prepare_stage_play(); }
};

TEST_P(ProofRun, ClearsItsStageFromSeveralRandomStates)
{
    const int stage = GetParam();
    for (int i = 0; i < StatesPerRun; i++) {
        DemoRun run = replay_demo(proof_path(stage), test_random_state(i));
        ASSERT_TRUE(run.read) << proof_path(stage);
        EXPECT_EQ(run.stage, stage);
        EXPECT_EQ(run.world, MainFlowWorld[stage]);
        EXPECT_EQ(run.result, StageResult::StageCleared) << "state " << i << " after " << run.frames << " frames";
    }
}

// Range leaves out its end, so this covers stages 1 to 19, as the loop in ReplayTool does.
INSTANTIATE_TEST_SUITE_P(Stages, ProofRun, testing::Range(1, 20));

// The same runs through zerla-replay: the stage loop with its demo playback,
// as attract mode plays them.
std::string replay_tool(const std::string& demo)
{
    // The tool's standard output is captured through popen; if it cannot start, the result is
    // empty and every prefix check below fails.
    std::string cmd = std::string(ZERLA_TOOLS_DIR) + "/zerla-replay --turbo --data " + ZERLA_GAME_DIR + " " + demo;
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p))
        out += buf;
    if (p)
        pclose(p);
    return out;
}

TEST(ReplayTool, ClearsEveryProofAndDemo)
{
    for (int stage = 1; stage <= 19; stage++) {
        char expected[64];
        snprintf(expected, sizeof expected, "result=StageCleared stage=%d world=%d ", stage, MainFlowWorld[stage]);
        std::string out = replay_tool(proof_path(stage));
        // rfind with position 0 checks a prefix only; the space after the world number stops, say,
        // world=3 from matching world=30.
        EXPECT_EQ(out.rfind(expected, 0), 0u) << out;
    }
    const char* const demos[] = {"level15.dmo", "dj.dmo", "level7.dmo"};
    for (const char* demo : demos) {
        std::string out = replay_tool(std::string(ZERLA_GAME_DIR) + "/Data/" + demo);
        EXPECT_EQ(out.rfind("result=StageCleared ", 0), 0u) << demo << ": " << out;
    }
}

struct DemoCase {
    const char* file;
    int stage;  // -1: any
};

// Gives each parameter the file name in gtest's output instead of raw bytes.
void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.file; }

class AttractDemo : public testing::TestWithParam<DemoCase> {
protected:
    void SetUp() override { prepare_stage_play(); }
};

// Each random state must clear the stage with at least ten items taken and one creature stomped,
// and the world must match the main flow for the stage named in the file's header.
TEST_P(AttractDemo, IsALivelyRunThatClearsItsStage)
{
    const DemoCase& c = GetParam();
    std::string source = std::string(ZERLA_SOURCE_DIR) + "/content/demos/" + c.file;
    for (int i = 0; i < StatesPerRun; i++) {
        DemoRun run = replay_demo(source, test_random_state(i));
        ASSERT_TRUE(run.read) << source;
        // dj.dmo carries -1, so its stage is not checked and comes only from its header.
        if (c.stage > 0)
            EXPECT_EQ(run.stage, c.stage);
        EXPECT_EQ(run.world, MainFlowWorld[run.stage]);
        EXPECT_EQ(run.result, StageResult::StageCleared) << "state " << i;
        EXPECT_GE(run.diamonds, 10) << "diamonds and bonus blocks taken";
        EXPECT_GE(run.stomped, 1) << "creatures stomped";
    }
    // The game finds the installed copy under Data.
    std::string installed = std::string(ZERLA_GAME_DIR) + "/Data/" + c.file;
    // The copy the game loads must match the source byte for byte.
    EXPECT_EQ(read_bytes(installed), read_bytes(source)) << installed;
}

INSTANTIATE_TEST_SUITE_P(Builtin, AttractDemo,
                         testing::Values(DemoCase{"level15.dmo", 15}, DemoCase{"dj.dmo", -1},
                                         DemoCase{"level7.dmo", 7}),
                         [](const testing::TestParamInfo<DemoCase>& info) {
                             // gtest names take letters, digits and underscores, so the extension
                             // is cut: level15.dmo becomes level15.
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
