// One whole game on the headless program: the title screen starts it, every
// stage from 1 to 19 is played from its proof run, the main flow carries
// lives, score and power level from stage to stage, and the game ends in
// the hall of fame with the name typed in.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/highscore.h"
#include "platform/headless/headless.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "shell/game_main.h"
#include "stage/stage_loop.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int StageFramesBeyondProof = 600;  // then the run is given up with Escape
constexpr uint64_t ReadLimit = 400000;       // the whole game takes about 60000

// A proof's keys, one Left/Right/Up/Escape set per frame.
std::vector<uint8_t> proof_keys(int stage)
{
    char name[64];
    snprintf(name, sizeof name, "/content/proofs/stage%02d.dmo", stage);
    std::string bytes = read_bytes(std::string(ZERLA_SOURCE_DIR) + name);
    std::vector<uint8_t> keys;
    for (size_t at = 2; at + 3 < bytes.size(); at += 4) {
        uint8_t k = 0;
        for (int i = 0; i < 4; i++)
            if (static_cast<uint8_t>(bytes[at + i]) & 0x80)
                k |= static_cast<uint8_t>(1 << i);
        keys.push_back(k);
    }
    return keys;
}

struct StageEntry {
    int stage;
    int lives;
    int score;
    int power_level;
};

// The player: proof keys while a stage runs (a stage frame is a read with a
// new frame counter), Space through the tallies, a name in the hall of
// fame, Escape on the title screen afterwards.
struct Player {
    std::vector<uint8_t> proofs[LastStage + 1];
    enum class Phase { Title, Playing, HallOfFame, Leaving } phase = Phase::Title;
    int32_t last_frame = 0;
    int hall_reads = 0;
    std::vector<StageEntry> entries;
    std::vector<int> power_after;  // power level at each tally
    int final_score = -1;
};

KeyboardRead play(uint64_t read_index, uint8_t keys[256], void* context)
{
    Player& p = *static_cast<Player*>(context);
    if (read_index > ReadLimit) {
        keys[KeyEscape] = 0x80;
        return KeyboardRead::Ok;
    }
    const int32_t frame = stage_run.frame_counter;
    if (frame != p.last_frame && game.stage_number >= 1 && game.stage_number <= LastStage) {
        // A frame of a stage.
        p.last_frame = frame;
        p.phase = Player::Phase::Playing;
        if (frame == 1)
            p.entries.push_back({game.stage_number, game.lives, game.score, game.power_level});
        const std::vector<uint8_t>& proof = p.proofs[game.stage_number];
        if (frame <= static_cast<int32_t>(proof.size())) {
            const uint8_t k = proof[frame - 1];
            keys[KeyLeft] = (k & StepLeft) ? 0x80 : 0;
            keys[KeyRight] = (k & StepRight) ? 0x80 : 0;
            keys[KeyUp] = (k & StepUp) ? 0x80 : 0;
        } else if (frame > static_cast<int32_t>(proof.size()) + StageFramesBeyondProof) {
            keys[KeyEscape] = 0x80;
        }
        return KeyboardRead::Ok;
    }
    switch (p.phase) {
    case Player::Phase::Title:
        keys[Key1] = 0x80;
        break;
    case Player::Phase::Playing:
        if (game.stage_number == EndingStage) {
            p.phase = Player::Phase::HallOfFame;
            p.final_score = game.score;
        } else {
            if (p.power_after.size() < p.entries.size())
                p.power_after.push_back(game.power_level);
            keys[KeySpace] = 0x80;  // past the tally
        }
        break;
    case Player::Phase::HallOfFame: {
        // Each letter is let go before the next; Return ends the entry.
        const uint8_t typed[] = {0x11, 0, 0x22, 0, KeyReturn};  // W, G
        if (p.hall_reads < static_cast<int>(sizeof typed))
            keys[typed[p.hall_reads]] = typed[p.hall_reads] ? 0x80 : 0;
        if (++p.hall_reads >= static_cast<int>(sizeof typed))
            p.phase = Player::Phase::Leaving;
        break;
    }
    case Player::Phase::Leaving:
        keys[KeyEscape] = 0x80;  // harmless in the hall of fame, quits on the title screen
        break;
    }
    return KeyboardRead::Ok;
}

}  // namespace

TEST(WholeGameFromProofs, EveryStageIntoTheHallOfFame)
{
    for (const char* f : {"data.lzs", "Data/TITLE.XM", "Data/ENDPART.XM", "Data/LAVA.XM"})
        if (!fs::exists(fs::path(ZERLA_GAME_DIR) / f))
            GTEST_SKIP() << "the game's content is not built: " << f;

    ScratchDir dir;
    fs::create_symlink(fs::path(ZERLA_GAME_DIR) / "data.lzs", "data.lzs");
    fs::create_symlink(fs::path(ZERLA_GAME_DIR) / "Data", "Data");

    Player player;
    for (int n = 1; n <= LastStage; n++) {
        player.proofs[n] = proof_keys(n);
        ASSERT_FALSE(player.proofs[n].empty()) << "stage " << n;
    }
    HeadlessConfig config;
    config.keep_audio = false;
    headless_configure(config);
    // A stage played by an earlier test leaves its frame counter behind,
    // which the player would take for a stage running on the title screen.
    stage_run = StageRun{};
    headless_set_key_source(play, &player);
    const int code = game_main("");
    headless_set_key_source(nullptr, nullptr);
    EXPECT_EQ(code, 0);

    // Each stage once, in order, without a life lost; the power level
    // each one starts with is the one the stage before it ended with.
    ASSERT_EQ(player.entries.size(), static_cast<size_t>(LastStage));
    ASSERT_EQ(player.power_after.size(), static_cast<size_t>(LastStage));
    int powered = 0;
    for (int i = 0; i < LastStage; i++) {
        const StageEntry& e = player.entries[i];
        EXPECT_EQ(e.stage, i + 1);
        if (i == 0) {
            EXPECT_EQ(e.lives, 4);
            EXPECT_EQ(e.power_level, 0);
        } else {
            EXPECT_GE(e.lives, player.entries[i - 1].lives) << "a life lost on stage " << i;
            EXPECT_GT(e.score, player.entries[i - 1].score);
            EXPECT_EQ(e.power_level, player.power_after[i - 1]) << "stage " << e.stage;
        }
        powered += e.power_level > 0;
    }
    EXPECT_GT(powered, LastStage / 2) << "most stages are entered powered up";

    // The ending's hall of fame has the name, the score and stage 20.
    ASSERT_TRUE(fs::exists(HighScoreFileName));
    read_high_scores();
    bool found = false;
    for (const HighScoreEntry& h : high_scores.entries)
        if (std::string(h.name) == "WG") {
            found = true;
            EXPECT_EQ(h.score, player.final_score);
            EXPECT_EQ(h.level, EndingStage);
        }
    EXPECT_TRUE(found) << "the name is not in the hall of fame";
}
