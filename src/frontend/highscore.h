// highscore.h: the hall of fame and its file "ZerlaRealms.hi".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int HighScoreRows = 15;
constexpr int NameEntryLimit = 17;
constexpr const char* HighScoreFileName = "ZerlaRealms.hi";

struct HighScoreEntry {
    char name[256];
    int32_t score;
    int32_t level;
    int32_t check;
};

struct HighScoreTable {
    HighScoreEntry entries[HighScoreRows];
};

extern HighScoreTable high_scores;

// Tamper test value of one entry.
int32_t check_value(const char* name, int32_t score, int32_t level);

// The row as the title overlay and the hall of fame show it: "%2d %s" of
// level and name, a leading blank made '0', padded or cut to 20 characters,
// then "%8d" of the score.
std::string high_score_row(const HighScoreEntry& entry);

void default_high_scores();
// Reads the file; missing gives the defaults, a failed check is fatal.
void read_high_scores();
// The file's text into table, entry by entry; false at the first entry
// whose check value fails (the entries before it are already replaced).
bool high_scores_from_bytes(const uint8_t* data, size_t size, HighScoreTable* table);
// The text of the file for the table as it stands (CR LF line ends).
std::string high_score_file_text();
// Writes the file through a temporary one; false when it cannot be written
// (the previous file then stays as it was).
bool write_high_scores(std::string* error = nullptr);

// Where a score would enter the table, or -1 when it does not.
int high_score_position(int32_t score);

// The hall of fame: inserts the current game's score and takes a name,
// confirmed with Return or keypad Enter.
void enter_high_score();
// When the program has to end during the name entry: saves the entry with
// the name typed so far. Does nothing at any other time.
void save_unfinished_name_entry();
