// input.h: the keys of this frame, with the gamepad folded in.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct InputState {
    uint8_t keys[256];
    PlatformPad pad;
    int32_t pad_present;
};

extern InputState input;

// Scan codes the game reads (PC set 1, extended keys + 0x80).
enum : uint8_t {
    KeyEscape = 0x01,
    Key1 = 0x02,
    Key2 = 0x03,
    KeyBackspace = 0x0E,
    KeyR = 0x13,
    KeyU = 0x16,
    KeyP = 0x19,
    KeyReturn = 0x1C,
    KeyS = 0x1F,
    KeyD = 0x20,
    KeyK = 0x25,
    KeyV = 0x2F,
    KeyM = 0x32,
    KeyComma = 0x33,
    KeyPeriod = 0x34,
    KeyPadMultiply = 0x37,
    KeySpace = 0x39,
    KeyF1 = 0x3B,
    KeyF12 = 0x58,
    KeyPadEnter = 0x9C,
    KeyRightCtrl = 0x9D,
    KeyPause = 0xC5,
    KeyUp = 0xC8,
    KeyLeft = 0xCB,
    KeyRight = 0xCD,
    KeyEnd = 0xCF,
    KeyDelete = 0xD3,
};

inline bool key_down(int code) { return (input.keys[code & 0xFF] & 0x80) != 0; }
// A button of the pad as last read; false without a pad.
inline bool pad_button_down(int button)
{
    return input.pad_present && button >= 0 && button < 32 && (input.pad.buttons[button] & 0x80) != 0;
}

void init_input();
void read_input();
// Reads the keys until `code` is let go, sleeping between reads.
void wait_for_release(int code);
void release_keyboard();

// The gamepad folding: sets keys for the stick, the third face button and
// the South button, never clears one.
void fold_gamepad(uint8_t keys[256], const PlatformPad& pad);
