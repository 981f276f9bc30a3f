/*
 * Tests how a pad is merged into the 256-entry key table, where 0x80 marks a held key.
 * fold_gamepad only ever sets entries, from a stick beyond a dead zone and from two face buttons.
 * read_input reads the keyboard through the headless key source, acquires again and rereads on
 * KeyboardRead::Lost, and folds in the pad only while one is reported present; the result is read
 * with key_down and the global input.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless/headless.h"
#include "base/input.h"

// The dead zone is 500 each way: ±500 sets nothing, and 501 sets the key. Down sets nothing, and
// the South and third buttons each set Up, Space and Key1 together.
TEST(GamepadFolding, SetsKeysStrictlyBeyondTheDeadZone)
{
    struct Case { int x, y; int button; std::vector<int> held; };
    const Case cases[] = {
        {-500, 0, -1, {}},
        {500, 0, -1, {}},
        {-501, 0, -1, {KeyLeft}},
        {501, 0, -1, {KeyRight}},
        {0, -501, -1, {KeyUp}},
        {0, 1000, -1, {}},  // pushing down does nothing
        {0, 0, PadThirdButton, {KeyUp, KeySpace, Key1}},
        {0, 0, PadSouthButton, {KeyUp, KeySpace, Key1}},
        {0, 0, 1, {}},  // East and the rest do nothing
        {0, 0, 3, {}},
        {-1000, 0, PadSouthButton, {KeyLeft, KeyUp, KeySpace, Key1}},
    };
    for (const Case& c : cases) {
        uint8_t keys[256] = {};
        PlatformPad pad;
        pad.x = c.x;
        pad.y = c.y;
        if (c.button >= 0)
            pad.buttons[c.button] = 0x80;
        fold_gamepad(keys, pad);
        int held = 0;
        // Counting every nonzero entry makes any extra key set by the fold fail the test.
        for (int k = 0; k < 256; k++)
            held += keys[k] ? 1 : 0;
        EXPECT_EQ(held, static_cast<int>(c.held.size())) << c.x << "," << c.y << " button " << c.button;
        for (int k : c.held)
            EXPECT_EQ(keys[k], 0x80) << c.x << "," << c.y << " button " << c.button << " key " << k;
    }
}

TEST(GamepadFolding, NeverClearsAKeyboardKey)
{
    uint8_t keys[256] = {};
    keys[KeyLeft] = 0x80;
    PlatformPad pad;
    pad.x = 1000;
    fold_gamepad(keys, pad);
    EXPECT_EQ(keys[KeyLeft], 0x80);
    EXPECT_EQ(keys[KeyRight], 0x80);
}

namespace {
// The first read reports lost input; every later read holds Space.
KeyboardRead lost_once(uint64_t index, uint8_t keys[256], void*)
{
    if (index == 0)
        return KeyboardRead::Lost;
    keys[KeySpace] = 0x80;
    return KeyboardRead::Ok;
}
}  // namespace

TEST(ReadInput, LostInputIsReacquiredAndReadAgainInTheSameCall)
{
    headless_reset_counters();
    headless_set_pad(false, PlatformPad{});
    headless_set_key_source(lost_once, nullptr);
    uint64_t acquires = headless_keyboard_acquires();
    read_input();
    // Two reads and one extra acquire: the lost read is retried once within the same read_input
    // call.
    EXPECT_EQ(headless_keyboard_reads(), 2u);
    EXPECT_EQ(headless_keyboard_acquires(), acquires + 1);
    EXPECT_TRUE(key_down(KeySpace));
    headless_set_key_source(nullptr, nullptr);
}

TEST(ReadInput, FoldsThePadWhenPresent)
{
    PlatformPad pad;
    pad.buttons[2] = 0x80;
    headless_set_pad(true, pad);
    read_input();
    EXPECT_TRUE(key_down(Key1));
    EXPECT_TRUE(key_down(KeyUp));
    EXPECT_TRUE(key_down(KeySpace));
    EXPECT_EQ(input.pad_present, 1);
    headless_set_pad(false, PlatformPad{});
    // With the pad gone Key1 clears, so read_input rebuilds the table on each call instead of
    // keeping earlier pad keys.
    read_input();
    EXPECT_FALSE(key_down(Key1));
}
