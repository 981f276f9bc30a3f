#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/files.h"
#include "base/notice.h"
#include "frontend/highscore.h"
#include "base/settings.h"
#include "platform/headless/headless.h"
#include "base/display.h"
#include "stage/game_progress.h"
#include "test_support.h"

namespace {

HighScoreEntry entry(const char* name, int score, int level)
{
    HighScoreEntry e{};
    strncpy(e.name, name, sizeof e.name - 1);
    e.score = score;
    e.level = level;
    return e;
}

}  // namespace

TEST(HighScoreRow, FormatsLevelNameAndScore)
{
    struct Case { HighScoreEntry e; const char* row; };
    const Case cases[] = {
        {entry("ANNA", 1234, 5), "05 ANNA                 1234"},
        {entry("BEN", 99999, 20), "20 BEN                 99999"},
        {entry("", 600, 0), "00                       600"},
        {entry("A VERY LONG NAME INDEED", 5, 3), "03 A VERY LONG NAME        5"},
        {entry("NEG", -5, -1), "-1 NEG                    -5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(high_score_row(c.e), c.row);
        EXPECT_EQ(high_score_row(c.e).size(), 28u);
    }
}

TEST(HighScores, DefaultsAreANoticeWithDescendingScores)
{
    ScratchDir dir;
    read_high_scores();
    for (int i = 0; i < HighScoreRows; i++) {
        EXPECT_EQ(high_scores.entries[i].score, 2000 - 100 * i);
        EXPECT_EQ(high_scores.entries[i].level, 0);
        EXPECT_LE(strlen(high_scores.entries[i].name), 17u);
    }
    EXPECT_STREQ(high_scores.entries[3].name, "");
    EXPECT_FALSE(std::filesystem::exists(HighScoreFileName));
    // The notice sends the player to the README the build puts beside the
    // game (the table shows capitals only, so the name matches in any case).
    std::string see = high_scores.entries[13].name;
    ASSERT_NE(see.find("SEE "), std::string::npos) << see;
    std::string named = see.substr(see.find("SEE ") + 4);
    bool found = false;
    for (const auto& file : std::filesystem::directory_iterator(ZERLA_GAME_DIR))
        found |= strcasecmp(file.path().filename().c_str(), named.c_str()) == 0 && file.file_size() > 0;
    EXPECT_TRUE(found) << named << " is not beside the game";
}

TEST(HighScores, WrittenFilePassesTheCheckAndUsesCrLf)
{
    ScratchDir dir;
    default_high_scores();
    high_scores.entries[0] = entry("ZED", 5000, 7);
    high_scores.entries[0].check = check_value("ZED", 5000, 7);
    ASSERT_TRUE(write_high_scores());
    std::string text = read_bytes(HighScoreFileName);
    EXPECT_EQ(text.rfind("ZED\r\n5000\r\n7\r\n", 0), 0u);
    size_t lines = 0;
    for (size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2)
        lines++;
    EXPECT_EQ(lines, 60u);

    default_high_scores();
    read_high_scores();
    EXPECT_STREQ(high_scores.entries[0].name, "ZED");
    EXPECT_EQ(high_scores.entries[0].score, 5000);
    EXPECT_EQ(high_scores.entries[0].level, 7);
}

TEST(HighScores, PlainLineFeedsAreAcceptedToo)
{
    ScratchDir dir;
    default_high_scores();
    std::string text = high_score_file_text();
    std::string lf;
    for (char c : text)
        if (c != '\r')
            lf += c;
    write_bytes(HighScoreFileName, lf);
    read_high_scores();
    EXPECT_STREQ(high_scores.entries[1].name, "  (C) 2026 THE");
}

TEST(HighScoresDeathTest, AChangedCharacterIsCaught)
{
    ScratchDir dir;
    default_high_scores();
    high_scores.entries[2] = entry("MIA", 1800, 4);
    high_scores.entries[2].check = check_value("MIA", 1800, 4);
    std::string text = high_score_file_text();
    size_t at = text.find("MIA");
    text[at] = 'N';
    write_bytes(HighScoreFileName, text);
    EXPECT_EXIT(read_high_scores(), testing::ExitedWithCode(FatalExitStatus), "Highscore seems to be manipulated");
    // The file is not touched.
    EXPECT_EQ(read_bytes(HighScoreFileName), text);
}

TEST(HighScoresDeathTest, AChangedLevelIsCaught)
{
    ScratchDir dir;
    default_high_scores();
    std::string text = high_score_file_text();
    size_t at = text.find("\r\n0\r\n");  // the first level line
    text.replace(at, 5, "\r\n9\r\n");
    write_bytes(HighScoreFileName, text);
    // The full path: installed, the file is not where the game was started.
    EXPECT_EXIT(read_high_scores(), testing::ExitedWithCode(FatalExitStatus),
                testing::HasSubstr("manipulated!\n\nPlease delete \"" + dir.path() + "/ZerlaRealms.hi\""));
}

TEST(HighScores, LongNameLineSpillsIntoTheScoreLine)
{
    ScratchDir dir;
    // 300 characters: the first 253 become the name, the 254th is dropped as
    // if it were the line end, and the rest is read as the score line.
    std::string name(253, 'N');
    std::string line = name + "X" + "777" + "\r\n";
    int32_t level = 2;
    int32_t check = check_value(name.c_str(), 777, level);
    std::string text = line + std::to_string(level) + "\r\n" + std::to_string(check) + "\r\n";
    default_high_scores();
    std::string rest = high_score_file_text();
    // Drop the first entry's four lines from the defaults and put ours first.
    size_t cut = 0;
    for (int i = 0; i < 4; i++)
        cut = rest.find("\r\n", cut) + 2;
    write_bytes(HighScoreFileName, text + rest.substr(cut));
    read_high_scores();
    EXPECT_EQ(std::string(high_scores.entries[0].name), name);
    EXPECT_EQ(high_scores.entries[0].score, 777);
}

TEST(HighScores, PositionGoesBelowEqualScores)
{
    default_high_scores();
    EXPECT_EQ(high_score_position(1700), 4);  // equal to entry 3: below it
    EXPECT_EQ(high_score_position(1701), 3);
    EXPECT_EQ(high_score_position(600), -1);
    EXPECT_EQ(high_score_position(100), -1);
    EXPECT_EQ(high_score_position(601), 14);
    EXPECT_EQ(high_score_position(999999), 0);
}

// ---------------------------------------------------------------------------
// The name entry, driven by a key script: one list of held keys per read.

namespace {

std::vector<std::vector<int>> key_script;

KeyboardRead scripted_keys(uint64_t index, uint8_t keys[256], void*)
{
    if (index < key_script.size()) {
        for (int k : key_script[index])
            keys[k] = 0x80;
    } else {
        keys[0x1C] = 0x80;  // Return ends the entry
    }
    return KeyboardRead::Ok;
}

// Each press is held for one read and released for the next.
void press(std::initializer_list<int> held)
{
    key_script.push_back(held);
    key_script.push_back({});
}

class NameEntry : public testing::Test {
protected:
    void SetUp() override
    {
        headless_configure(HeadlessConfig{});
        headless_reset_counters();
        headless_set_key_source(scripted_keys, nullptr);
        create_window_and_display();
        settings = GameSettings{};
        settings.hardsid_output = true;  // no module needed for the ending tune
        key_script.clear();
        default_high_scores();
        game = GameProgress{};
        game.score = 1750;
        game.stage_number = 9;
    }
    void TearDown() override
    {
        headless_set_key_source(nullptr, nullptr);
        settings = GameSettings{};
    }
    ScratchDir dir;
};

}  // namespace

TEST_F(NameEntry, TypesOneCharacterPerPressAndSaves)
{
    press({0x23});  // H
    press({0x17});  // I
    enter_high_score();
    EXPECT_STREQ(high_scores.entries[3].name, "HI");
    EXPECT_EQ(high_scores.entries[3].score, 1750);
    EXPECT_EQ(high_scores.entries[3].level, 9);
    EXPECT_EQ(high_scores.entries[4].score, 1700);  // moved down
    EXPECT_EQ(high_scores.entries[14].score, 700);   // 600 dropped out
    // The file passes the check on the next start.
    default_high_scores();
    read_high_scores();
    EXPECT_STREQ(high_scores.entries[3].name, "HI");
}

TEST_F(NameEntry, ReturnOrKeypadEnterConfirms)
{
    for (int confirm : {0x1C, 0x9C}) {
        default_high_scores();
        key_script.clear();
        press({0x23});  // H
        press({0x17});  // I
        press({confirm});
        press({0x1E});  // an A that only an unconfirmed entry would take
        enter_high_score();
        EXPECT_STREQ(high_scores.entries[3].name, "HI") << "confirmed with " << confirm;
        headless_reset_counters();
    }
}

TEST_F(NameEntry, LatestKeyInScanOrderWins)
{
    press({0x1E, 0x2C});  // A and Z together type Z
    press({0x0B, 0x34});  // 0 and . together type .
    enter_high_score();
    EXPECT_STREQ(high_scores.entries[3].name, "Z.");
}

TEST_F(NameEntry, SeventeenCharactersAtMostAndBackspace)
{
    press({0x0E});  // Backspace on an empty name does nothing
    for (int i = 0; i < 18; i++)
        press({0x1E});
    press({0x0E});
    press({0x39});  // space
    enter_high_score();
    EXPECT_STREQ(high_scores.entries[3].name, "AAAAAAAAAAAAAAAA ");
}

TEST_F(NameEntry, HeldKeyTypesOnceUntilReleased)
{
    key_script = {{0x1E}, {0x1E}, {0x1E}, {}, {0x30}, {}};
    enter_high_score();
    EXPECT_STREQ(high_scores.entries[3].name, "AB");
}

TEST_F(NameEntry, ScoreBelowTheTableShowsNothingAndWritesNothing)
{
    game.score = 600;
    uint64_t frames = headless_frame_count();
    enter_high_score();
    EXPECT_EQ(headless_frame_count(), frames);
    EXPECT_FALSE(std::filesystem::exists(HighScoreFileName));
}

TEST_F(NameEntry, UnwritableFileKeepsTheOldOneAndTheTable)
{
    write_bytes(HighScoreFileName, "old");
    std::filesystem::create_directory(std::string(HighScoreFileName) + ".tmp");
    press({0x32});  // M
    enter_high_score();
    EXPECT_STREQ(high_scores.entries[3].name, "M");
    EXPECT_EQ(read_bytes(HighScoreFileName), "old");
}

// A player's folder that cannot be written: the entry stays on show with
// the line that it was not saved and where, the same on standard error,
// and the game goes on.
TEST_F(NameEntry, AReadOnlyFolderIsSaidOnScreenAndOnStandardError)
{
    // A file where the folder should be: unwritable even for root.
    write_bytes("locked", "");
    game_folders.user_dir = dir.path() + "/locked/zerla-realms";
    press({0x32});  // M
    uint64_t frames = headless_frame_count();
    testing::internal::CaptureStderr();
    enter_high_score();
    std::string err = testing::internal::GetCapturedStderr();
    uint64_t shown = headless_frame_count() - frames;
    game_folders = GameFolders{};
    EXPECT_STREQ(high_scores.entries[3].name, "M");
    EXPECT_NE(err.find("could not be saved in " + dir.path() + "/locked/zerla-realms: cannot make the folder"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Not a directory"), std::string::npos) << err;
    EXPECT_GE(shown, static_cast<uint64_t>(NoticeFrames)) << "the hall of fame did not stay to say so";
    EXPECT_EQ(notice_line(0), nullptr) << "the notice outlived its time";
}

namespace {

// The pad by read, beside the key script: one pad record per read.
std::vector<PlatformPad> pad_script;

KeyboardRead scripted_keys_and_pad(uint64_t index, uint8_t keys[256], void* context)
{
    headless_set_pad(true, index < pad_script.size() ? pad_script[index] : PlatformPad{});
    return scripted_keys(index, keys, context);
}

PlatformPad pad_with(int x, int y, int button = -1)
{
    PlatformPad p;
    p.x = x;
    p.y = y;
    if (button >= 0)
        p.buttons[button] = 0x80;
    return p;
}

}  // namespace

// With only a pad: up and down choose the letter, right or South takes it,
// left or East rubs one out, Start confirms. Each push is one step.
TEST_F(NameEntry, APadAloneEntersAName)
{
    const PlatformPad idle;
    struct Case {
        const char* what;
        std::vector<PlatformPad> pushes;
        const char* name;
    };
    const Case cases[] = {
        {"down twice, South", {pad_with(0, 1000), pad_with(0, 1000), pad_with(0, 0, PadSouthButton)}, "C"},
        {"up from A wraps to the blank, then right",
         {pad_with(0, -1000), pad_with(0, -1000), pad_with(1000, 0)},
         "."},
        {"take A twice, East rubs one out, left the other, take again",
         {pad_with(0, 0, PadSouthButton), pad_with(1000, 0), pad_with(0, 0, PadEastButton), pad_with(-1000, 0),
          pad_with(0, 1000), pad_with(0, 0, PadSouthButton)},
         "B"},
    };
    for (const Case& c : cases) {
        default_high_scores();
        key_script.clear();
        pad_script.clear();
        // Read 0 is the first frame's; each push is held for two reads
        // and let go for one.
        pad_script.push_back(idle);
        for (const PlatformPad& p : c.pushes) {
            pad_script.push_back(p);
            pad_script.push_back(p);
            pad_script.push_back(idle);
        }
        pad_script.push_back(pad_with(0, 0, PadStartButton));
        // No key at all until well after Start.
        key_script.assign(pad_script.size() + 50, {});
        headless_reset_counters();
        headless_set_key_source(scripted_keys_and_pad, nullptr);
        enter_high_score();
        EXPECT_STREQ(high_scores.entries[3].name, c.name) << c.what;
        EXPECT_LE(headless_keyboard_reads(), pad_script.size() + 1) << c.what << ": Start did not confirm";
    }
    headless_set_pad(false, PlatformPad{});
}
