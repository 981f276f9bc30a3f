// The main flow's own rules, with every screen replaced by a script.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "base/settings.h"
#include "shell/main_flow.h"
#include "stage/stage_data.h"

namespace {

struct Script {
    std::deque<TitleChoice> titles;
    std::deque<StageResult> stages;
    std::vector<std::string> log;
    int subtune = 0;
    std::vector<int> stage_lengths;
    int continue_stage = 0;     // what the continue file holds
    std::vector<int> scores;    // the score as each stage starts
};

// The plain functions in main_flow_calls cannot capture state, so they reach the current test's
// Script through this pointer, which SetUp sets.
Script* script = nullptr;

// Logs the world showing at each title. An empty queue answers Quit so that every flow ends.
TitleChoice scripted_title(const uint8_t*, int length)
{
    script->log.push_back("title:" + std::to_string(static_cast<int>(game.world)));
    EXPECT_EQ(length, 10129);
    if (script->titles.empty())
        return TitleChoice::Quit;
    TitleChoice c = script->titles.front();
    script->titles.pop_front();
    return c;
}

void scripted_demo(const char* name) { script->log.push_back(std::string("demo:") + name); }

// Logs stage number, world and lives at entry, and checks stage_time is 69 each time. An empty
// queue answers Aborted, which goes back to the title and from there to Quit.
StageResult scripted_stage(const uint8_t*, int length)
{
    script->log.push_back("stage:" + std::to_string(game.stage_number) + ":w" +
                          std::to_string(static_cast<int>(game.world)) + ":l" + std::to_string(game.lives));
    script->stage_lengths.push_back(length);
    script->scores.push_back(game.score);
    EXPECT_EQ(game.stage_time, 69);
    if (script->stages.empty())
        return StageResult::Aborted;
    StageResult r = script->stages.front();
    script->stages.pop_front();
    return r;
}

void scripted_high_score() { script->log.push_back("ending"); }
void scripted_load() { script->log.push_back("load:" + std::to_string(static_cast<int>(game.world))); }
void scripted_start_music(const char* path, const char*) { script->log.push_back(std::string("music:") + path); }
void scripted_stop_music() { script->log.push_back("stop"); }
// Storing the selection makes scripted_current report it, so the flow sees which sub-tune already
// plays.
void scripted_select(int n)
{
    script->log.push_back("sid:" + std::to_string(n));
    script->subtune = n;
}
int scripted_current() { return script->subtune; }
int scripted_read_continue() { return script->continue_stage; }
// Keeps the written stage so a later read in the same flow returns it.
bool scripted_save_continue(int stage)
{
    script->log.push_back("continue:" + std::to_string(stage));
    script->continue_stage = stage;
    return true;
}

class MainFlow : public testing::Test {
protected:
    void SetUp() override
    {
        script = &s;
        // Installed in the order of the fields of main_flow_calls; SetUp also resets the global
        // game and settings that the flow reads.
        main_flow_calls = {scripted_title,  scripted_demo,        scripted_stage,
                           scripted_high_score, scripted_load, scripted_start_music,
                           scripted_stop_music, scripted_select, scripted_current,
                           scripted_read_continue, scripted_save_continue};
        game = GameProgress{};
        settings = GameSettings{};
    }
    void TearDown() override
    {
        // The real calls come back so that other tests in the process do not run this script.
        main_flow_calls = RealMainFlowCalls;
        settings = GameSettings{};
        game = GameProgress{};
        script = nullptr;
    }
    std::vector<std::string> only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& e : s.log)
            if (e.rfind(prefix, 0) == 0)
                out.push_back(e);
        return out;
    }
    Script s;
};

using V = std::vector<std::string>;

}  // namespace

// Stage 2 is natively 10129 long. A loaded external stage replaces only stage 1 with 10129, while
// builtin_stage_sequence still gives the built-in 9181.
TEST(StageTable, LengthsAndExternalStage)
{
    const int lengths[] = {9181, 10129, 9181, 9181, 9231, 9181, 9181, 9206, 9181, 9206,
                           9156, 9206,  9181, 9181, 9181, 9181, 9281, 9231, 9181};
    game.external_stage_loaded = 0;
    for (int n = 1; n <= 19; n++) {
        EXPECT_EQ(stage_sequence(n).length, lengths[n - 1]) << n;
        EXPECT_NE(stage_sequence(n).data, nullptr) << n;
    }
    game.external_stage_loaded = 1;
    EXPECT_EQ(stage_sequence(1).length, 10129);
    EXPECT_EQ(builtin_stage_sequence(1).length, 9181);
    EXPECT_EQ(stage_sequence(2).length, 10129);
    EXPECT_EQ(stage_sequence(3).length, 9181);
    game.external_stage_loaded = 0;
}

TEST_F(MainFlow, QuitFromTheTitleEndsTheFlow)
{
    s.titles = {TitleChoice::Quit};
    main_flow();
    // The Title world (3) loads and its music starts before the title shows, and the music stops
    // after Quit.
    EXPECT_EQ(s.log, (V{"load:3", "music:Data\\TITLE.XM", "title:3", "stop"}));
}

TEST_F(MainFlow, DemosReturnToTheTitle)
{
    s.titles = {TitleChoice::PlayDemo, TitleChoice::PlayUserDemo, TitleChoice::Quit};
    main_flow();
    // The built-in demo is asked for with an empty name; the player's demo is asked for as
    // record.dmo.
    EXPECT_EQ(only("demo:"), (V{"demo:", "demo:record.dmo"}));
    EXPECT_EQ(only("title:").size(), 3u);
}

TEST_F(MainFlow, AWholeGameWalksTheWorldsAndTheirMusic)
{
    s.titles = {TitleChoice::StartGame, TitleChoice::Quit};
    s.stages.assign(19, StageResult::StageCleared);
    main_flow();
    // Music starts only when the world changes, so the nine entries match the nine world loads
    // below, each repeated world (Cave) included.
    EXPECT_EQ(only("music:"),
              (V{"music:Data\\TITLE.XM", "music:Data\\LEVEL1.XM", "music:Data\\CAVE.XM", "music:Data\\ICE.XM",
                 "music:Data\\CAVE2.XM", "music:Data\\JAZZ.XM", "music:Data\\CAVE.XM", "music:Data\\LAVA.XM",
                 "music:Data\\TITLE.XM"}));
    EXPECT_EQ(only("load:"), (V{"load:3", "load:0", "load:2", "load:1", "load:5", "load:3", "load:2", "load:7",
                               "load:3"}));
    V stages = only("stage:");
    ASSERT_EQ(stages.size(), 19u);
    EXPECT_EQ(stages[0], "stage:1:w0:l4");
    EXPECT_EQ(stages[3], "stage:4:w2:l4");
    EXPECT_EQ(stages[9], "stage:10:w3:l4");
    EXPECT_EQ(stages[18], "stage:19:w7:l4");
    EXPECT_EQ(only("ending").size(), 1u);
    // After the ending the title comes back in the Title world.
    EXPECT_EQ(s.log[s.log.size() - 2], "title:3");
}

// A lost life replays the same stage number with one fewer life and loads no world again.
TEST_F(MainFlow, LostLifeReplaysTheStageAndKeepsTheWorld)
{
    s.titles = {TitleChoice::StartGame, TitleChoice::Quit};
    s.stages = {StageResult::StageCleared, StageResult::StageCleared, StageResult::StageCleared,
                StageResult::StageCleared, StageResult::LifeLost, StageResult::Aborted};
    main_flow();
    V stages = only("stage:");
    EXPECT_EQ(stages, (V{"stage:1:w0:l4", "stage:2:w0:l4", "stage:3:w0:l4", "stage:4:w2:l4", "stage:5:w1:l4",
                        "stage:5:w1:l3"}));
    // Entering stage 5 loaded Snow once; the lost life loaded nothing.
    EXPECT_EQ(only("load:"), (V{"load:3", "load:0", "load:2", "load:1", "load:3"}));
}

TEST_F(MainFlow, FourLivesThenBackToTheTitle)
{
    s.titles = {TitleChoice::StartGame, TitleChoice::Quit};
    s.stages.assign(4, StageResult::LifeLost);
    main_flow();
    // Four lost lives from 4 give four tries, and the flow goes back to the title without a fifth
    // stage.
    EXPECT_EQ(only("stage:"), (V{"stage:1:w0:l4", "stage:1:w0:l3", "stage:1:w0:l2", "stage:1:w0:l1"}));
    EXPECT_EQ(only("title:").size(), 2u);
}

TEST_F(MainFlow, CheatModeGivesNinetyNineLives)
{
    game.cheat_mode = 1;
    s.titles = {TitleChoice::StartGame, TitleChoice::StartGame, TitleChoice::Quit};
    s.stages = {StageResult::Aborted, StageResult::Aborted};
    // Each new game starts at 99 lives again.
    main_flow();
    EXPECT_EQ(only("stage:"), (V{"stage:1:w0:l99", "stage:1:w0:l99"}));
}

TEST_F(MainFlow, EscapeInAStageReturnsToTheTitleWithoutAGameOver)
{
    s.titles = {TitleChoice::StartGame, TitleChoice::Quit};
    s.stages = {StageResult::StageCleared, StageResult::Aborted};
    main_flow();
    EXPECT_EQ(only("stage:").size(), 2u);
    EXPECT_EQ(only("ending").size(), 0u);
    // Aborting leaves lives at 4 because no life was taken.
    EXPECT_EQ(game.lives, 4);
}

TEST_F(MainFlow, HardSidModeSelectsSubTunesAndLoadsNoModule)
{
    settings.hardsid_output = true;
    // With the current sub-tune already 4, the title needs no select; that is why the list below
    // starts at 1.
    s.subtune = 4;  // the player start selected 4 already
    s.titles = {TitleChoice::StartGame, TitleChoice::Quit};
    s.stages.assign(19, StageResult::StageCleared);
    main_flow();
    EXPECT_TRUE(only("music:").empty());
    EXPECT_TRUE(only("stop").empty());
    // Title keeps 4; game 1; Cave 2; Snow 1; IceCave 5; Title and Lava keep
    // what plays; Cave 2; back on the title 4.
    EXPECT_EQ(only("sid:"), (V{"sid:1", "sid:2", "sid:1", "sid:5", "sid:2", "sid:4"}));
}

TEST_F(MainFlow, ExternalStageReplacesStageOneOnly)
{
    game.external_stage_loaded = 1;
    s.titles = {TitleChoice::StartGame, TitleChoice::StartGame, TitleChoice::Quit};
    s.stages = {StageResult::StageCleared, StageResult::StageCleared, StageResult::Aborted, StageResult::Aborted};
    main_flow();
    // The external stage persists across games: game one plays stage 1 (10129), stage 2 (10129)
    // and stage 3 (9181), and game two's stage 1 is again 10129.
    EXPECT_EQ(s.stage_lengths, (std::vector<int>{10129, 10129, 9181, 10129}));
}

TEST_F(MainFlow, ContinueStartsAtTheRememberedWorldWithFourLivesAndNoScore)
{
    struct Case {
        int remembered;
        TitleChoice choice;
        std::string first_stage, music;
    };
    const Case cases[] = {
        {7, TitleChoice::ContinueGame, "stage:7:w5:l4", "music:Data\\CAVE2.XM"},
        {10, TitleChoice::ContinueGame, "stage:10:w3:l4", "music:Data\\JAZZ.XM"},
        {16, TitleChoice::ContinueGame, "stage:16:w7:l4", "music:Data\\LAVA.XM"},
        {4, TitleChoice::ContinueGame, "stage:4:w2:l4", "music:Data\\CAVE.XM"},
        // Nothing to continue: an ordinary game.
        {0, TitleChoice::ContinueGame, "stage:1:w0:l4", "music:Data\\LEVEL1.XM"},
        // 1 and 2 always start at stage 1.
        {16, TitleChoice::StartGame, "stage:1:w0:l4", "music:Data\\LEVEL1.XM"},
    };
    for (const Case& c : cases) {
        s = Script{};
        s.continue_stage = c.remembered;
        s.titles = {c.choice, TitleChoice::Quit};
        // The continued game must still start from a score of 0.
        game.score = 12345;  // left by an earlier game
        main_flow();
        V stages = only("stage:");
        ASSERT_FALSE(stages.empty()) << c.remembered;
        EXPECT_EQ(stages[0], c.first_stage);
        EXPECT_EQ(s.scores[0], 0) << c.remembered;
        EXPECT_EQ(only("music:")[1], c.music) << c.remembered;
        // The second load is the world of the first stage, taken as the single digit after ":w" in
        // the expected stage entry.
        EXPECT_EQ(only("load:")[1], "load:" + c.first_stage.substr(c.first_stage.find(":w") + 2, 1)) << c.remembered;
    }
}

TEST_F(MainFlow, ContinuedGameGoesOnLikeAnyOtherAndEndsInTheHallOfFame)
{
    s.continue_stage = 16;
    s.titles = {TitleChoice::ContinueGame, TitleChoice::Quit};
    s.stages.assign(4, StageResult::StageCleared);
    main_flow();
    EXPECT_EQ(only("stage:"), (V{"stage:16:w7:l4", "stage:17:w7:l4", "stage:18:w7:l4", "stage:19:w7:l4"}));
    EXPECT_EQ(only("ending"), V{"ending"});
    // Nothing further than stage 16 was reached: no write.
    EXPECT_EQ(only("continue:"), V{});
}

// A continue point is written on entering stages 4, 5 and 7, and only when it lies beyond the
// remembered one. The LifeLost, then Aborted from the empty queue, ends each game after the
// cleared stages.
TEST_F(MainFlow, EachNewWorldReachedIsRememberedOnceAndOnlyFurther)
{
    struct Case {
        int remembered, cleared;
        V written;
    };
    const Case cases[] = {
        {0, 2, V{}},                                          // stages 2 and 3 are still the first world
        {0, 6, V{"continue:4", "continue:5", "continue:7"}},
        {5, 6, V{"continue:7"}},
        {16, 9, V{}},
    };
    for (const Case& c : cases) {
        s = Script{};
        s.continue_stage = c.remembered;
        s.titles = {TitleChoice::StartGame, TitleChoice::Quit};
        s.stages.assign(c.cleared, StageResult::StageCleared);
        s.stages.push_back(StageResult::LifeLost);
        main_flow();
        EXPECT_EQ(only("continue:"), c.written) << c.remembered << " " << c.cleared;
    }
}

TEST_F(MainFlow, ContinueInHardSidModePlaysTheSubTuneOfTheWorldReached)
{
    settings.hardsid_output = true;
    struct Case { int remembered; int subtune; };
    // Stage 10 and 16 keep the sub-tune of the world before them.
    const Case cases[] = {{4, 2}, {5, 1}, {7, 5}, {10, 5}, {14, 2}, {16, 2}};
    for (const Case& c : cases) {
        s = Script{};
        s.continue_stage = c.remembered;
        s.titles = {TitleChoice::ContinueGame, TitleChoice::Quit};
        main_flow();
        // s = Script{} resets the current sub-tune to 0, so the title selects 4 first, then the
        // world's tune, then 4 again back on the title.
        EXPECT_EQ(only("sid:"), (V{"sid:4", "sid:" + std::to_string(c.subtune), "sid:4"})) << c.remembered;
        EXPECT_EQ(only("music:"), V{});
    }
}
