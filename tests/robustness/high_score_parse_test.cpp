// The high-score file's parser on its own: what read_high_scores checks
// before its fatal message, callable without ending the program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/highscore.h"

namespace {

bool parse(const std::string& text, HighScoreTable* table)
{
    return high_scores_from_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), table);
}

TEST(HighScoreParse, WrittenTableReadsBackAndATamperedEntryStopsTheParse)
{
    default_high_scores();
    high_scores.entries[2].score = 1234567;
    high_scores.entries[2].check = check_value(high_scores.entries[2].name, 1234567, 0);
    const std::string text = high_score_file_text();

    HighScoreTable table{};
    ASSERT_TRUE(parse(text, &table));
    for (int i = 0; i < HighScoreRows; i++) {
        EXPECT_STREQ(table.entries[i].name, high_scores.entries[i].name);
        EXPECT_EQ(table.entries[i].score, high_scores.entries[i].score);
    }

    // A letter of the third entry's name changed by hand: its check fails,
    // the parse stops there and the entries after it are left as they were.
    std::string tampered = text;
    tampered.replace(tampered.find("ZERLA TEAM"), 10, "ZERLA TEAN");
    HighScoreTable other{};
    strcpy(other.entries[3].name, "UNTOUCHED");
    EXPECT_FALSE(parse(tampered, &other));
    EXPECT_STREQ(other.entries[1].name, high_scores.entries[1].name);
    EXPECT_STREQ(other.entries[3].name, "UNTOUCHED");
}

TEST(HighScoreParse, EmptyAndShortFilesFailWithoutReadingPastTheirEnd)
{
    HighScoreTable table{};
    EXPECT_FALSE(high_scores_from_bytes(nullptr, 0, &table));
    EXPECT_FALSE(parse("NAME\r\n100\r\n", &table));
}

}  // namespace
