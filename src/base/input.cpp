// input.cpp: the keyboard and the gamepad, read once a frame.
#include "base/input.h"

#include <chrono>
#include <thread>

#include "base/volume.h"
#include "base/window_events.h"

InputState input;

namespace {
bool keyboard_acquired = false;
}

void fold_gamepad(uint8_t keys[256], const PlatformPad& pad)
{
    if (pad.x < -500)
        keys[KeyLeft] = 0x80;
    if (pad.x > 500)
        keys[KeyRight] = 0x80;
    if (pad.y < -500)
        keys[KeyUp] = 0x80;
    // The third face button of the old pads, and South, where a thumb
    // looks for jump on today's.
    if ((pad.buttons[PadThirdButton] | pad.buttons[PadSouthButton]) & 0x80) {
        keys[KeyUp] = 0x80;
        keys[KeySpace] = 0x80;
        keys[Key1] = 0x80;
    }
}

void init_input()
{
    keyboard_acquired = platform_acquire_keyboard();
    input.pad_present = platform_pad_present() ? 1 : 0;
}

void read_input()
{
    uint8_t fresh[256];
    for (;;) {
        KeyboardRead r = platform_read_keyboard(fresh);
        if (r == KeyboardRead::Ok) {
            for (int i = 0; i < 256; i++)
                input.keys[i] = fresh[i];
            take_volume_keys(fresh);
            break;
        }
        if (r == KeyboardRead::Failed)
            break;  // keys keep what they held
        // Input was lost (focus went elsewhere): take the keyboard back and
        // read again, or give up for this frame.
        keyboard_acquired = platform_acquire_keyboard();
        if (!keyboard_acquired)
            break;
    }
    // Controllers come and go on a modern desktop; follow them.
    input.pad_present = platform_pad_present() ? 1 : 0;
    if (input.pad_present) {
        platform_read_pad(&input.pad);
        fold_gamepad(input.keys, input.pad);
    }
    // Some loops read keys without presenting (waiting for a key to come
    // up); they too must hear a close request.
    handle_close_request_during_frame();
}

void release_keyboard()
{
    platform_release_keyboard();
    keyboard_acquired = false;
}

void wait_for_release(int code)
{
    for (;;) {
        read_input();
        if (!key_down(code))
            return;
        // Nothing moves while the key is held; spare the processor.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
