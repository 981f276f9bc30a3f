/*
 * Tests set1_code_for_scancode, which turns SDL scancodes into the one-byte Set 1 codes the game
 * reads, with 0 for a scancode without a code. Keys that share a base code carry 0x80 on top:
 * Return is 0x1C and keypad Enter is 0x9C.
 */
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include "platform/sdl2/keymap.h"

TEST(KeyMap, GivesTheSet1CodesTheGameReads)
{
    struct Case { SDL_Scancode s; int code; };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03},
        {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_R, 0x13},
        {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_K, 0x25},
        {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DELETE, 0xD3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set1_code_for_scancode(c.s), c.code) << "scancode " << c.s;
}

// Walks every scancode; a nonzero code already owned by an earlier scancode means two keys would
// read as one.
TEST(KeyMap, EveryCodeBelongsToOneKeyOnly)
{
    int owner[256] = {};
    for (int s = 0; s < SDL_NUM_SCANCODES; s++) {
        int code = set1_code_for_scancode(s);
        if (!code)
            continue;
        EXPECT_EQ(owner[code], 0) << "code " << code << " twice";
        owner[code] = s;
    }
}
