// whole_game.h: the whole program on the headless backend, as the tests of
// a game folder and of an install run it: a stage to lose lives on, a key
// script, and the hall-of-fame row found in a screenshot.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "frontend/highscore.h"
#include "platform/headless/headless.h"
#include "render/blit.h"
#include "base/display.h"
#include "test_support.h"

// A stage where she falls through two columns of diamonds onto flat ground.
inline std::string diamond_shaft_stage()
{
    std::string s(10129, '\0');
    auto cell = [&](int column, int row) -> char& { return s[129 + 25 * column + row]; };
    for (int c = 0; c < 400; c++) {
        cell(c, 23) = 13;
        cell(c, 24) = 16;
    }
    for (int c = 0; c <= 2; c += 2)
        for (int r = 2; r <= 20; r += 2) {
            cell(c, r) = 43;
            cell(c + 1, r) = 44;
            cell(c, r + 1) = 83;
            cell(c + 1, r + 1) = 84;
        }
    cell(100, 0) = static_cast<char>(255);
    return s;
}

// Frames are counted from the program's first picture. Each life ends well
// within the gap between two Delete presses; the game-over picture shows
// for 425 frames before the hall of fame, where "HI" is typed (and then
// confirmed).
inline const std::string LoseEveryLifeAndTypeHi =
    "5 tap 1\n"
    "200 tap DEL\n450 tap DEL\n700 tap DEL\n950 tap DEL\n"
    "2000 tap H\n2010 tap I\n";
inline const std::string LoseEveryLifeAndEnterHi = LoseEveryLifeAndTypeHi + "2050 tap RETURN\n";
// On the title screen: hold S for the high scores and take a screenshot.
constexpr const char* ShowHighScoresAndShoot = "10-14 hold S KPMUL\n40-50 hold ESC\n";

// Runs the headless game (program) in the working directory with a key
// script, for 6000 frames unless args say otherwise; env is put before the
// command (e.g. "HOME=/x "). Output goes to out.txt. Returns the exit
// status: 124 when it had not ended after a minute, -1 when it did not exit.
inline int run_game(const std::string& program, const std::string& keys, const std::string& args,
                    const std::string& env = "")
{
    write_bytes("keys.txt", keys);
    std::string command = env + "timeout 60 " + program + " --keys keys.txt --frames 6000 " + args + " >out.txt 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Draws the high-score row of entry as the title overlay does and compares
// every ink pixel with the screenshot (16-bit TGA, bottom row first).
inline void expect_high_score_row_shown(const std::string& dump, int row)
{
    ASSERT_EQ(dump.size(), 18u + 320u * 240u * 2u);
    headless_configure(HeadlessConfig{});
    create_window_and_display();
    make_named_colours();
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            back_buffer.pixels[y * 640 + x] = 0;
    std::string text = high_score_row(high_scores.entries[row]);
    int y0 = 60 + 9 * row;
    draw_text(text.c_str(), -255, y0, text_colour);
    int ink = 0;
    for (int y = y0; y < y0 + 8; y++)
        for (int x = 0; x < 320; x++) {
            uint16_t p = back_buffer.pixels[(y + 120) * 640 + x + 160];
            if (!p)
                continue;
            ink++;
            size_t at = 18 + 2 * static_cast<size_t>((239 - y) * 320 + x);
            uint16_t shown =
                static_cast<uint16_t>(static_cast<uint8_t>(dump[at]) | static_cast<uint8_t>(dump[at + 1]) << 8);
            uint16_t drawn = static_cast<uint16_t>(((p >> 11) << 10) | (((p >> 6) & 31) << 5) | (p & 31));
            EXPECT_EQ(shown, drawn) << "at " << x << "," << y;
        }
    EXPECT_GT(ink, 100);
}

// The row of the table whose name is name, -1 when none.
inline int high_score_row_named(const char* name)
{
    for (int i = 0; i < HighScoreRows; i++)
        if (std::string(high_scores.entries[i].name) == name)
            return i;
    return -1;
}
