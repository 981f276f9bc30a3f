// highscore.cpp: the table of the fifteen best, its file with a check value
// per entry, and the hall of fame where a name is typed.
#include "frontend/highscore.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "audio/sid_player.h"
#include "audio/sound.h"
#include "base/settings.h"
#include "render/blit.h"
#include "resources/world_graphics.h"
#include "base/display.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/notice.h"
#include "stage/game_progress.h"
#include "base/input.h"

HighScoreTable high_scores;

namespace {

// The check value's constants; reading and writing share them.
// Large enough that a single point more or less changes the value for any
// score a game can reach.
constexpr double CheckScoreMultiplier = 4099.0;
constexpr double CheckScoreAddend = 1234.5;
constexpr int32_t CheckLevelFactor = 7;

// Our notice, one short line per default entry.
const char* const DefaultNames[HighScoreRows] = {
    "  ZERLA REALMS",
    "  (C) 2026 THE",
    "  ZERLA TEAM",
    "",
    "",
    " FREE SOFTWARE,",
    " GPL 2 OR LATER.",
    "",
    " SHARE IT, GIVE",
    " IT AWAY, PUT IT",
    " ON ANY DISC OR",
    " SITE YOU LIKE.",
    "",
    " SEE README.TXT",
    "",
};

// Truncation toward zero as the processor does it: anything that does not
// fit (or is not a number) becomes the lowest value instead of undefined
// behaviour.
int32_t truncate_to_int32(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Reads lines the way the old text-mode reader did: CR LF counts as one line
// end, a line is at most `limit` characters including its line end, and the
// last character read is dropped as if it were the line end.
struct LineReader {
    std::vector<char> data;
    size_t pos = 0;

    std::string next(size_t limit)
    {
        std::string line;
        while (pos < data.size() && line.size() < limit) {
            char c = data[pos++];
            if (c == '\r' && pos < data.size() && data[pos] == '\n')
                continue;
            line += c;
            if (c == '\n')
                break;
        }
        return line;
    }
};

int32_t number_from(const std::string& text)
{
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        p++;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
    }
    uint32_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10u + static_cast<uint32_t>(*p - '0');
        p++;
    }
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

// Scan order of the name entry: first column top to bottom, then the
// second, then the third.
struct EntryKey {
    char character;
    uint8_t code;
};

const EntryKey EntryKeys[] = {
    {'A', 0x1E}, {'B', 0x30}, {'C', 0x2E}, {'D', 0x20}, {'E', 0x12}, {'F', 0x21}, {'G', 0x22},
    {'H', 0x23}, {'I', 0x17}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {'M', 0x32},
    {'N', 0x31}, {'O', 0x18}, {'P', 0x19}, {'Q', 0x10}, {'R', 0x13}, {'S', 0x1F}, {'T', 0x14},
    {'U', 0x16}, {'V', 0x2F}, {'W', 0x11}, {'X', 0x2D}, {'Y', 0x15}, {'Z', 0x2C},
    {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07}, {'7', 0x08},
    {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {',', 0x33}, {'.', 0x34}, {' ', 0x39},
};

// Set while a name is being typed: a close request or a fatal error then
// saves the entry as it stands rather than losing the score.
bool name_entry_open = false;

// Check values for the table as it stands, then the file. A file that
// cannot be written leaves the old one, the table stays in memory, and the
// player is told where it could not be saved.
bool store_high_scores()
{
    for (HighScoreEntry& e : high_scores.entries)
        e.check = check_value(e.name, e.score, e.level);
    std::string reason;
    if (write_high_scores(&reason))
        return true;
    report_failed_save("YOUR ENTRY WAS", HighScoreFileName, reason);
    return false;
}

bool confirm_key_down() { return key_down(KeyReturn) || key_down(KeyPadEnter) || pad_button_down(PadStartButton); }

// A name by pad: up and down choose the letter, right or South takes it,
// left or East rubs one out (Start confirms, as Return).
enum class PadEntry { None, Previous, Next, Take, RubOut };

constexpr int EntryKeyCount = static_cast<int>(sizeof EntryKeys / sizeof EntryKeys[0]);

PadEntry pad_entry()
{
    if (!input.pad_present)
        return PadEntry::None;
    if (input.pad.y < -500)
        return PadEntry::Previous;
    if (input.pad.y > 500)
        return PadEntry::Next;
    if (input.pad.x > 500 || pad_button_down(PadSouthButton))
        return PadEntry::Take;
    if (input.pad.x < -500 || pad_button_down(PadEastButton))
        return PadEntry::RubOut;
    return PadEntry::None;
}

// South takes the pad's letter here: what it folds into (jump, Space, 1)
// must not type as well.
void unfold_south()
{
    if (pad_button_down(PadSouthButton) && !pad_button_down(PadThirdButton)) {
        input.keys[KeySpace] = 0;
        input.keys[Key1] = 0;
    }
}

// The table with the new entry, and in place of the prompt the notice that
// it could not be saved, until Return is pressed again or the notice ends.
void show_unsaved_entry(int position)
{
    bool released = false;
    while (notice_line(0)) {
        copy_screen(BackgroundFrames[0] + 50, BackgroundWidth);
        blend_screen(HallOfFamePicture, 320);
        read_input();
        draw_text("LEVEL      NAME        SCORE", -255, 50, text_colour);
        for (int row = 0; row < HighScoreRows; row++)
            draw_text(high_score_row(high_scores.entries[row]).c_str(), -255, 60 + 9 * row,
                      row == position ? text_colour : dim_text_colour);
        draw_text(notice_line(0), -255, 205, text_colour);
        if (notice_line(1))
            draw_text(notice_line(1), -255, 215, text_colour);
        copy_frame_to_display();
        flip_display();
        notice_frame_done();
        if (!confirm_key_down())
            released = true;
        else if (released)
            break;
    }
}

}  // namespace

int32_t check_value(const char* name, int32_t score, int32_t level)
{
    uint32_t sum = 0;
    for (const char* p = name; *p; p++)
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    sum += static_cast<uint32_t>(truncate_to_int32(std::sqrt(static_cast<double>(score)) * CheckScoreMultiplier +
                                                   CheckScoreAddend));
    sum += static_cast<uint32_t>(level) * static_cast<uint32_t>(CheckLevelFactor);
    return static_cast<int32_t>(sum);
}

std::string high_score_row(const HighScoreEntry& entry)
{
    char head[300];
    snprintf(head, sizeof head, "%2d %s", entry.level, entry.name);
    std::string row(head);
    if (!row.empty() && row[0] == ' ')
        row[0] = '0';
    row.resize(20, ' ');
    char tail[16];
    snprintf(tail, sizeof tail, "%8d", entry.score);
    return row + tail;
}

void default_high_scores()
{
    for (int i = 0; i < HighScoreRows; i++) {
        HighScoreEntry& e = high_scores.entries[i];
        memset(e.name, 0, sizeof e.name);
        strncpy(e.name, DefaultNames[i], sizeof e.name - 1);
        e.score = 2000 - 100 * i;
        e.level = 0;
        e.check = check_value(e.name, e.score, e.level);
    }
}

bool high_scores_from_bytes(const uint8_t* data, size_t size, HighScoreTable* table)
{
    LineReader reader;
    reader.data.assign(data, data + size);
    for (int i = 0; i < HighScoreRows; i++) {
        HighScoreEntry& e = table->entries[i];
        std::string name = reader.next(254);
        if (!name.empty())
            name.pop_back();
        memset(e.name, 0, sizeof e.name);
        name.copy(e.name, sizeof e.name - 1);
        e.score = number_from(reader.next(254));
        e.level = number_from(reader.next(254));
        e.check = number_from(reader.next(254));
        if (check_value(e.name, e.score, e.level) != e.check)
            return false;
    }
    return true;
}

void read_high_scores()
{
    FILE* f = open_game_file(HighScoreFileName, "rb");
    if (!f) {
        default_high_scores();
        return;
    }
    std::vector<uint8_t> data;
    uint8_t chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0 && data.size() < (1u << 20))
        data.insert(data.end(), chunk, chunk + n);
    fclose(f);

    if (!high_scores_from_bytes(data.data(), data.size(), &high_scores)) {
        // Where the file is: installed, it lies in the player's folder.
        std::string text = "Error: Highscore seems to be manipulated!\r\rPlease delete \"" +
                           game_file_full_path(HighScoreFileName) + "\"";
        fatal_error(text.c_str());
    }
}

std::string high_score_file_text()
{
    std::string text;
    char line[300];
    for (const HighScoreEntry& e : high_scores.entries) {
        text += e.name;
        text += "\r\n";
        snprintf(line, sizeof line, "%d\r\n%d\r\n%d\r\n", e.score, e.level, e.check);
        text += line;
    }
    return text;
}

bool write_high_scores(std::string* error)
{
    std::string text = high_score_file_text();
    return replace_game_file(HighScoreFileName, text.data(), text.size(), error);
}

int high_score_position(int32_t score)
{
    for (int i = 0; i < HighScoreRows; i++)
        if (high_scores.entries[i].score < score)
            return i;
    return -1;
}

void enter_high_score()
{
    if (!settings.hardsid_output) {
        stop_music();
        start_music("Data\\ENDPART.XM", "Fatal error:\r\nUnable to load Music ENDPART.XM");
    } else {
        select_subtune(0);
    }

    int position = high_score_position(game.score);
    if (position < 0)
        return;
    for (int i = HighScoreRows - 1; i > position; i--)
        high_scores.entries[i] = high_scores.entries[i - 1];
    HighScoreEntry& entry = high_scores.entries[position];
    memset(entry.name, 0, sizeof entry.name);
    entry.score = game.score;
    entry.level = game.stage_number;
    name_entry_open = true;

    int blink = 0;
    int pad_letter = 0;  // A
    for (;;) {
        copy_screen(BackgroundFrames[0] + 50, BackgroundWidth);
        blend_screen(HallOfFamePicture, 320);
        read_input();
        unfold_south();

        int candidate = -1;
        for (int k = 0; k < static_cast<int>(sizeof EntryKeys / sizeof EntryKeys[0]); k++)
            if (key_down(EntryKeys[k].code))
                candidate = k;

        int taken = -1;
        size_t length = strlen(entry.name);
        if (key_down(KeyBackspace)) {
            if (length > 0)
                entry.name[length - 1] = 0;
            taken = KeyBackspace;
        } else if (candidate >= 0) {
            if (length < static_cast<size_t>(NameEntryLimit)) {
                entry.name[length] = EntryKeys[candidate].character;
                entry.name[length + 1] = 0;
            }
            taken = EntryKeys[candidate].code;
        }
        PadEntry by_pad = taken < 0 ? pad_entry() : PadEntry::None;
        switch (by_pad) {
        case PadEntry::Previous:
            pad_letter = (pad_letter + EntryKeyCount - 1) % EntryKeyCount;
            break;
        case PadEntry::Next:
            pad_letter = (pad_letter + 1) % EntryKeyCount;
            break;
        case PadEntry::Take:
            if (length < static_cast<size_t>(NameEntryLimit)) {
                entry.name[length] = EntryKeys[pad_letter].character;
                entry.name[length + 1] = 0;
            }
            break;
        case PadEntry::RubOut:
            if (length > 0)
                entry.name[length - 1] = 0;
            break;
        case PadEntry::None:
            break;
        }

        draw_text("LEVEL      NAME        SCORE", -255, 50, text_colour);
        draw_text("PLEASE ENTER YOUR NAME", -255, 205, text_colour);
        draw_text("PRESS \"S\" DURING TITLE FOR HIGHSCORE", -255, 215, text_colour);
        for (int row = 0; row < HighScoreRows; row++)
            draw_text(high_score_row(high_scores.entries[row]).c_str(), -255, 60 + 9 * row,
                      row == position ? text_colour : dim_text_colour);
        int old_blink = blink++;
        const int cursor_x = 73 + 8 * static_cast<int>(strlen(entry.name));
        if (old_blink > 50) {
            fill_block(cursor_x, 60 + 9 * position, text_colour);
            if (blink > 100)
                blink = 0;
        } else if (input.pad_present && strlen(entry.name) < static_cast<size_t>(NameEntryLimit)) {
            // Between the cursor's blinks, the letter the pad would take.
            const char letter[2] = {EntryKeys[pad_letter].character, 0};
            draw_text(letter, cursor_x, 60 + 9 * position, text_colour);
        }
        copy_frame_to_display();
        flip_display();

        if (taken >= 0) {
            wait_for_release(static_cast<uint8_t>(taken));
            blink = 50;
        }
        // One push of the pad, one step: wait until it is let go.
        if (by_pad != PadEntry::None) {
            do {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                read_input();
            } while (pad_entry() != PadEntry::None);
            blink = by_pad == PadEntry::Take || by_pad == PadEntry::RubOut ? 50 : 0;
        }
        if (confirm_key_down())
            break;
    }

    name_entry_open = false;
    if (!store_high_scores())
        show_unsaved_entry(position);
}

void save_unfinished_name_entry()
{
    if (!name_entry_open)
        return;
    name_entry_open = false;
    // Closing the window: said on standard error, no frame is left to show it.
    store_high_scores();
}
