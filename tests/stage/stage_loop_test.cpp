// The whole stage loop on the headless backend: countdown, Delete, Escape,
// End, the tally, game over, demos, snapshots.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio/sid_player.h"
#include "frontend/demo.h"
#include "frontend/title.h"
#include "stage/stage_data.h"
#include "frontend/highscore.h"
#include "base/settings.h"
#include "render/blit.h"
#include "platform/headless/headless.h"
#include "stage/stage_state.h"
#include "stage_fixture.h"
#include "test_support.h"

namespace {

using KeyScript = std::function<void(uint64_t read, uint8_t keys[256])>;

// Reads are counted from the start of each play().
uint64_t first_read = 0;

KeyboardRead scripted_keys(uint64_t read, uint8_t keys[256], void* context)
{
    (*static_cast<KeyScript*>(context))(read - first_read, keys);
    return KeyboardRead::Ok;
}

class StageLoop : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        headless_configure(HeadlessConfig{});
        ASSERT_EQ(create_window_and_display(), 1);
        make_named_colours();
        headless_reset_counters();
        demo_mode = DemoMode::Off;
    }
    void TearDown() override
    {
        headless_set_key_source(nullptr, nullptr);
        demo_mode = DemoMode::Off;
        settings = GameSettings{};
    }
    // The hall of fame after a game over plays its own music; with SID
    // output (no tune loaded) it needs no files, and a score of 0 enters
    // no name.
    void quiet_hall_of_fame() { settings.hardsid_output = true; }
    StageResult play(const StageFixture& f, KeyScript keys)
    {
        script = std::move(keys);
        headless_set_key_source(scripted_keys, &script);
        first_read = headless_keyboard_reads();
        return play_stage(f.bytes.data(), StageBufferSize);
    }
    // The exit tile at her head from the very first frame.
    StageFixture exit_at_start()
    {
        StageFixture f;
        f.ground(0, 30);
        f.tile(0, 2, 255);
        return f;
    }
    KeyScript script;
};

TEST_F(StageLoop, CountdownStepsInTheFirstFrameThenEvery85)
{
    StageFixture f;
    f.ground(0, 30);
    start(f);
    game.stage_time = 69;
    run(1);
    EXPECT_EQ(game.stage_time, 68);
    run(84);
    EXPECT_EQ(game.stage_time, 68);
    run(1);
    EXPECT_EQ(game.stage_time, 67);
    game.stage_time = 0;
    run(200);
    EXPECT_EQ(game.stage_time, 0);
}

TEST_F(StageLoop, TallyCountsFortyPerUnitEveryFourFrames)
{
    game.stage_time = 12;
    uint64_t flips_before = headless_frame_count();
    StageResult r = play(exit_at_start(), [](uint64_t, uint8_t keys[256]) { keys[KeySpace] = 0x80; });
    EXPECT_EQ(r, StageResult::StageCleared);
    EXPECT_EQ(game.score, 480);
    EXPECT_EQ(game.stage_time, 0);
    // 48 frames of counting, 4 more until the first idle tick lets Space
    // through; the stage frame itself left before its flip.
    EXPECT_EQ(headless_frame_count() - flips_before, 52u);
}

TEST_F(StageLoop, EscapeDuringTheTallyPaysFiftyForTheRest)
{
    game.stage_time = 12;
    bool pressed = false;
    StageResult r = play(exit_at_start(), [&](uint64_t, uint8_t keys[256]) {
        if (!pressed && game.stage_time == 7) {
            pressed = true;
            keys[KeyEscape] = 0x80;
        }
    });
    EXPECT_EQ(r, StageResult::StageCleared);
    EXPECT_EQ(game.score, 5 * 40 + 350);
    EXPECT_EQ(game.stage_time, 7);
}

TEST_F(StageLoop, PlaybackTallyGoesOnWithoutAPlayer)
{
    // Attract mode has nobody to press Space: the tally ends by itself once
    // the next stage's name has shown.
    ScratchDir dir;
    write_bytes("demo.dmo", std::string("\x00\x01", 2) + std::string(400, '\0'));
    demo_mode = DemoMode::Playback;
    snprintf(demo_path, sizeof demo_path, "%s", "demo.dmo");
    game.stage_time = 2;
    uint64_t flips_before = headless_frame_count();
    StageResult r = play(exit_at_start(), [](uint64_t, uint8_t*) {});
    EXPECT_EQ(r, StageResult::StageCleared);
    EXPECT_EQ(game.score, 80);
    // 8 frames of counting, then 30 idle ticks of 4 frames.
    EXPECT_EQ(headless_frame_count() - flips_before, 8u + 120u);
}

TEST_F(StageLoop, SpaceDuringTheCountDoesNothing)
{
    game.stage_time = 3;
    uint64_t flips_before = headless_frame_count();
    play(exit_at_start(), [](uint64_t, uint8_t keys[256]) { keys[KeyRightCtrl] = 0x80; });
    EXPECT_EQ(game.score, 120);
    EXPECT_EQ(headless_frame_count() - flips_before, 16u);
}

// Every key a player reaches for goes on after the count, and none during
// it; a pad does it with South or Start.
TEST_F(StageLoop, TallyGoesOnWithEachKeyOnlyAfterTheCount)
{
    struct Case {
        const char* what;
        int key;     // held throughout, or -1
        int button;  // pad button held throughout, or -1
    };
    const Case cases[] = {
        {"Space", KeySpace, -1},        {"Right Ctrl", KeyRightCtrl, -1}, {"Up", KeyUp, -1},
        {"Return", KeyReturn, -1},      {"pad South", -1, PadSouthButton}, {"pad Start", -1, PadStartButton},
    };
    for (const Case& c : cases) {
        reset_program_state();
        PlatformPad pad;
        if (c.button >= 0)
            pad.buttons[c.button] = 0x80;
        headless_set_pad(c.button >= 0, pad);
        game.stage_time = 3;
        uint64_t flips_before = headless_frame_count();
        StageResult r = play(exit_at_start(), [&](uint64_t, uint8_t keys[256]) {
            if (c.key >= 0)
                keys[c.key] = 0x80;
        });
        EXPECT_EQ(r, StageResult::StageCleared) << c.what;
        EXPECT_EQ(game.score, 120) << c.what;
        // 12 frames of counting, 4 more for the first idle tick.
        EXPECT_EQ(headless_frame_count() - flips_before, 16u) << c.what;
    }
    headless_set_pad(false, PlatformPad{});
}

TEST_F(StageLoop, DeleteGivesUpTheLife)
{
    StageFixture f;
    f.ground(0, 30);
    game.lives = 3;
    diamond_count = 7;
    extra_life_threshold = 300;
    StageResult r = play(f, [](uint64_t read, uint8_t keys[256]) {
        if (read >= 30 && read < 34)
            keys[KeyDelete] = 0x80;
    });
    EXPECT_EQ(r, StageResult::LifeLost);
    EXPECT_EQ(diamond_count, 0);
    EXPECT_EQ(extra_life_threshold, 100);
    EXPECT_EQ(game.lives, 3);  // the main flow takes the life
    EXPECT_GT(heroine.y, 230);
    EXPECT_EQ(heroine.hero_frame, 25);
}

TEST_F(StageLoop, EscapeAbortsAtTheNextFrame)
{
    StageFixture f;
    f.ground(0, 30);
    diamond_count = 5;
    StageResult r = play(f, [](uint64_t read, uint8_t keys[256]) {
        if (read >= 10 && read < 14)
            keys[KeyEscape] = 0x80;
    });
    EXPECT_EQ(r, StageResult::Aborted);
    EXPECT_EQ(stage_run.frame_counter, 11);
    EXPECT_EQ(diamond_count, 0);  // the Escape frame ran the first death step
}

TEST_F(StageLoop, EndSkipsTheStageOnlyInCheatMode)
{
    StageFixture f;
    f.ground(0, 30);
    auto keys = [](uint64_t read, uint8_t k[256]) {
        if (read >= 20 && read < 25)
            k[KeyEnd] = 0x80;
        if (read == 200)
            k[KeyEscape] = 0x80;
        k[KeySpace] = 0x80;
    };
    game.cheat_mode = 0;
    EXPECT_EQ(play(f, keys), StageResult::Aborted);

    game.cheat_mode = 1;
    game.stage_time = 2;
    int score = game.score;
    EXPECT_EQ(play(f, keys), StageResult::StageCleared);
    EXPECT_EQ(stage_run.frame_counter, 21);
    EXPECT_GT(game.score, score);  // the normal tally
}

TEST_F(StageLoop, LastLifeShowsGameOverFor425Frames)
{
    StageFixture f;
    f.ground(0, 30);
    game.lives = 1;
    quiet_hall_of_fame();
    uint64_t flips_before = headless_frame_count();
    int subtune_in_game_over = -1;
    StageResult r = play(f, [&](uint64_t read, uint8_t keys[256]) {
        if (read == 10)
            keys[KeyDelete] = 0x80;
        if (stage_run.finished)
            subtune_in_game_over = current_subtune();
    });
    EXPECT_EQ(r, StageResult::LifeLost);
    EXPECT_EQ(subtune_in_game_over, 7);
    uint64_t stage_flips = static_cast<uint64_t>(stage_run.frame_counter);
    EXPECT_EQ(headless_frame_count() - flips_before, stage_flips + 425);
}

TEST_F(StageLoop, EscapeCutsTheGameOverShort)
{
    StageFixture f;
    f.ground(0, 30);
    game.lives = 1;
    quiet_hall_of_fame();
    uint64_t flips_before = headless_frame_count();
    uint64_t escape_at = 0;
    play(f, [&](uint64_t read, uint8_t keys[256]) {
        if (read == 10)
            keys[KeyDelete] = 0x80;
        if (stage_run.finished && escape_at == 0)
            escape_at = read + 5;
        if (escape_at && read == escape_at)
            keys[KeyEscape] = 0x80;
    });
    EXPECT_LT(headless_frame_count() - flips_before, static_cast<uint64_t>(stage_run.frame_counter) + 20);
}

// Nobody is at the keys while a demo plays: a lost life ends the demo, with
// no game over and no name entry, whatever lives and score the last game
// left behind.
TEST_F(StageLoop, PlaybackLostLifeEndsTheDemoWithoutGameOver)
{
    struct Case {
        const char* what;
        int lives;
        int diamonds;     // taken before this stage
        bool diamond;     // one more in her fall, the hundredth
        int lives_after;  // when the stage ends; the life is not taken here
    };
    const Case cases[] = {
        {"left with one life by the last game", 1, 0, false, 1},
        {"an extra life gained from 0, then lost", 0, 99, true, 1},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        write_bytes("demo.dmo", std::string("\x00\x01", 2) + std::string(4 * 600, '\0'));
        StageFixture f;  // no ground: she falls out of the picture
        if (c.diamond)
            f.diamond(1, 3);
        reset_program_state();
        game.lives = c.lives;
        game.score = 50000;  // enough for the table
        diamond_count = c.diamonds;
        default_high_scores();
        HighScoreTable before = high_scores;
        quiet_hall_of_fame();
        demo_mode = DemoMode::Playback;
        snprintf(demo_path, sizeof demo_path, "%s", "demo.dmo");
        uint64_t flips_before = headless_frame_count();
        // Return held throughout, so a name entry would end at once.
        StageResult r = play(f, [](uint64_t, uint8_t keys[256]) { keys[KeyReturn] = 0x80; });
        EXPECT_EQ(r, StageResult::LifeLost) << c.what;
        EXPECT_EQ(game.lives, c.lives_after) << c.what;
        EXPECT_EQ(headless_frame_count() - flips_before, static_cast<uint64_t>(stage_run.frame_counter))
            << c.what << ": frames after the stage's own";
        EXPECT_EQ(memcmp(&high_scores, &before, sizeof before), 0) << c.what << ": the table changed";
        EXPECT_FALSE(std::filesystem::exists(HighScoreFileName)) << c.what;
    }
}

// A small stage with a walker, a diamond, a block and a gap; the script
// walks and jumps until the stage ends.
StageFixture busy_stage()
{
    StageFixture f;
    f.ground(0, 30);
    f.ground(34, 60);
    f.diamond(12, 19);
    f.block(20, 15);
    f.object(0, 0, 25, 20);
    f.object(1, 4, 45, 12);
    for (int c = 50; c < 52; c++)
        for (int r = 20; r < 23; r++)
            f.tile(c, r, 255);
    f.stop_column(70);
    return f;
}

void walker_script(uint64_t read, uint8_t keys[256])
{
    keys[KeyRight] = 0x80;
    if ((read / 40) % 3 == 1)
        keys[KeyUp] = 0x80;
    keys[KeySpace] = 0x80;
}

TEST_F(StageLoop, RecordedDemoPlaysBackTheSameRun)
{
    ScratchDir dir;
    StageFixture f = busy_stage();

    game.lives = 3;
    game.stage_number = 4;
    game.world = WorldTheme::Cave;
    demo_mode = DemoMode::Recording;
    snprintf(demo_path, sizeof demo_path, "RECORD.DMO");
    StageResult recorded = play(f, walker_script);
    int frames = stage_run.frame_counter;
    int score = game.score;
    std::string file = read_bytes("RECORD.DMO");
    ASSERT_EQ(file.size(), 2u + 4u * static_cast<size_t>(frames));
    EXPECT_EQ(file[0], 2);
    EXPECT_EQ(file[1], 4);

    reset_program_state();
    game.lives = 3;
    demo_mode = DemoMode::Playback;
    snprintf(demo_path, sizeof demo_path, "record.dmo");
    StageResult played = play(f, [](uint64_t, uint8_t keys[256]) { keys[KeySpace] = 0x80; });
    EXPECT_EQ(played, recorded);
    EXPECT_EQ(stage_run.frame_counter, frames);
    EXPECT_EQ(game.score, score);
    EXPECT_NE(recorded, StageResult::Aborted);
}

// The player's Escape during a demo (tapped or held) leaves the demo for the
// title, which runs on: only a fresh Escape there quits.
TEST_F(StageLoop, EscapeDuringADemoLandsOnTheTitle)
{
    struct Case {
        const char* what;
        uint64_t held;  // reads with Escape down, from read 10
        bool press_again;
        TitleChoice choice;
    };
    const Case cases[] = {
        {"tapped, then 1 on the title", 7, false, TitleChoice::StartGame},
        {"held a while, then 1 on the title", 26, false, TitleChoice::StartGame},
        {"held, then pressed again on the title", 26, true, TitleChoice::Quit},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        write_bytes("demo.dmo", std::string("\x00\x01", 2) + std::string(4 * 2000, '\0'));
        demo_mode = DemoMode::Playback;
        snprintf(demo_path, sizeof demo_path, "%s", "demo.dmo");
        StageFixture f;
        f.ground(0, 30);
        uint64_t title_from = 0;
        KeyScript keys = [&](uint64_t read, uint8_t k[256]) {
            if (read >= 10 && read < 10 + c.held)
                k[KeyEscape] = 0x80;
            if (title_from && read >= title_from + 5)
                k[c.press_again ? KeyEscape : Key1] = 0x80;
        };
        EXPECT_EQ(play(f, keys), StageResult::Aborted) << c.what;
        EXPECT_LT(stage_run.frame_counter, 40) << c.what;
        demo_mode = DemoMode::Off;
        title_from = headless_keyboard_reads() - first_read;
        EXPECT_EQ(run_title_screen(title_map, TitleMapLength), c.choice) << c.what;
    }
}

// A pause (by key, pad or focus) stops the stage between two frames: the
// recording holds only the stage's frames and plays back to the same end,
// while the pause's own pictures were shown all the same.
TEST_F(StageLoop, RecordedGameWithPausesReplaysToTheSameEnd)
{
    enum class Source { KeyP, PauseKey, PadStart, FocusLost };
    struct Case {
        const char* what;
        Source source;
        bool escape_in_pause;  // leave the stage from the pause
    };
    const Case cases[] = {
        {"P", Source::KeyP, false},
        {"the Pause key", Source::PauseKey, false},
        {"the pad's Start", Source::PadStart, false},
        {"the window losing the focus", Source::FocusLost, false},
        {"P, then Escape while paused", Source::KeyP, true},
    };
    StageFixture f = busy_stage();
    for (const Case& c : cases) {
        ScratchDir dir;
        reset_program_state();
        game.lives = 3;
        game.stage_number = 4;
        game.world = WorldTheme::Cave;
        demo_mode = DemoMode::Recording;
        snprintf(demo_path, sizeof demo_path, "RECORD.DMO");
        uint64_t flips_before = headless_frame_count();
        StageResult recorded = play(f, [&](uint64_t read, uint8_t keys[256]) {
            walker_script(read, keys);
            PlatformPad pad;
            // Pause at reads 50 to 52; go on (or leave) at 80 to 82; a second
            // pause at 150 to 152, gone on from at 170 to 172.
            bool press = (read >= 50 && read < 53) || (read >= 150 && read < 153);
            bool again = (read >= 80 && read < 83) || (read >= 170 && read < 173);
            if (again && c.escape_in_pause)
                keys[KeyEscape] = 0x80;
            else if (again || (press && c.source == Source::KeyP))
                keys[c.source == Source::PadStart ? 0 : KeyP] = 0x80;
            if (press && c.source == Source::PauseKey)
                keys[KeyPause] = 0x80;
            if (c.source == Source::PadStart && (press || again))
                pad.buttons[PadStartButton] = 0x80;
            headless_set_pad(c.source == Source::PadStart, pad);
            if (c.source == Source::FocusLost && (read == 50 || read == 150)) {
                headless_push_active(false);
                headless_push_active(true);
            }
        });
        headless_set_pad(false, PlatformPad{});
        int frames = stage_run.frame_counter;
        int score = game.score;
        uint64_t flips = headless_frame_count() - flips_before;
        ASSERT_EQ(read_bytes("RECORD.DMO").size(), 2u + 4u * static_cast<size_t>(frames)) << c.what;
        // About 30 pictures of each pause on top of the stage's own frames.
        EXPECT_GE(flips, static_cast<uint64_t>(frames) + (c.escape_in_pause ? 25u : 50u)) << c.what;
        if (c.escape_in_pause)
            EXPECT_EQ(recorded, StageResult::Aborted) << c.what;
        else
            EXPECT_NE(recorded, StageResult::Aborted) << c.what;

        reset_program_state();
        game.lives = 3;
        demo_mode = DemoMode::Playback;
        snprintf(demo_path, sizeof demo_path, "record.dmo");
        StageResult played = play(f, [](uint64_t, uint8_t keys[256]) { keys[KeySpace] = 0x80; });
        EXPECT_EQ(played, recorded) << c.what;
        EXPECT_EQ(stage_run.frame_counter, frames) << c.what;
        EXPECT_EQ(game.score, score) << c.what;
    }
}

// The pad's Back leaves a stage as Escape does, and a recording keeps it as
// Escape, so the replay ends the same way.
TEST_F(StageLoop, PadBackLeavesTheStageAndIsRecordedAsEscape)
{
    ScratchDir dir;
    demo_mode = DemoMode::Recording;
    snprintf(demo_path, sizeof demo_path, "RECORD.DMO");
    StageFixture f;
    f.ground(0, 30);
    StageResult r = play(f, [](uint64_t read, uint8_t keys[256]) {
        PlatformPad pad;
        if (read >= 20 && read < 30)
            pad.buttons[PadBackButton] = 0x80;
        headless_set_pad(true, pad);
        keys[KeyRight] = 0x80;
    });
    headless_set_pad(false, PlatformPad{});
    EXPECT_EQ(r, StageResult::Aborted);
    EXPECT_EQ(stage_run.frame_counter, 21);
    std::string file = read_bytes("RECORD.DMO");
    ASSERT_EQ(file.size(), 2u + 4u * 21u);
    EXPECT_EQ(static_cast<uint8_t>(file.back()), 0x80);  // Escape in the last frame
    EXPECT_FALSE(key_down(KeyEscape) || pad_button_down(PadBackButton));  // let go before the title

    demo_mode = DemoMode::Playback;
    snprintf(demo_path, sizeof demo_path, "record.dmo");
    EXPECT_EQ(play(f, [](uint64_t, uint8_t[256]) {}), StageResult::Aborted);
    EXPECT_EQ(stage_run.frame_counter, 21);
}

TEST_F(StageLoop, TruncatedDemoEndsAsEscapeAtTheCut)
{
    ScratchDir dir;
    std::string bytes("\x00\x01", 2);
    for (int i = 0; i < 30; i++)
        bytes += std::string("\x00\x80\x00\x00", 4);
    bytes += "\x80";  // a partial frame
    write_bytes("cut.dmo", bytes);
    demo_mode = DemoMode::Playback;
    snprintf(demo_path, sizeof demo_path, "cut.dmo");
    StageFixture f;
    f.ground(0, 30);
    EXPECT_EQ(play(f, [](uint64_t, uint8_t[256]) {}), StageResult::Aborted);
    EXPECT_EQ(stage_run.frame_counter, 31);
    EXPECT_GT(heroine.screen_x, 0);
}

TEST_F(StageLoop, RecordingThatCannotBeCreatedRecordsNothing)
{
    ScratchDir dir;
    demo_mode = DemoMode::Recording;
    snprintf(demo_path, sizeof demo_path, "no/such/dir/RECORD.DMO");
    StageFixture f;
    f.ground(0, 30);
    EXPECT_EQ(play(f, [](uint64_t read, uint8_t keys[256]) {
                  if (read == 5)
                      keys[KeyEscape] = 0x80;
              }),
              StageResult::Aborted);
}

TEST_F(StageLoop, SnapshotRestoresTheWholeRun)
{
    start(busy_stage());
    run(100, StepRight);
    StageSnapshot* saved = new StageSnapshot;
    save_stage_state(saved);
    auto play_on = [&] {
        for (int i = 0; i < 300; i++)
            if (!step_stage_frame(static_cast<uint8_t>(StepRight | ((i / 30) % 2 ? StepUp : 0))))
                break;
        return std::make_tuple(heroine.screen_x, heroine.y, camera.scroll_x, game.score, stage_run.frame_counter,
                               stage_run.dead, creature(0).x, creature_clock, tile_page);
    };
    auto first = play_on();
    restore_stage_state(*saved);
    auto second = play_on();
    EXPECT_EQ(first, second);
    delete saved;
}

}  // namespace
