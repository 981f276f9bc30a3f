// platform.h: the one narrow door between the game and the machine.
//
// The game never talks to SDL or the kernel directly. Two backends implement
// this interface: sdl2/ for players, headless/ for tests and tools. Helpers
// shared by both (ticks, timer thread, I/O ports, processor features) live
// in common/.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Lifetime and messages

// What the window system has to tell the game between frames.
enum class PlatformEventKind { None, CloseRequested, ActiveChanged };

struct PlatformEvent {
    PlatformEventKind kind = PlatformEventKind::None;
    bool active = false;  // ActiveChanged: the new state
};

// Takes the next waiting event without blocking; false when none waits.
bool platform_poll_event(PlatformEvent* event);
// Looks whether an event waits, leaving it queued.
bool platform_peek_event();
// Blocks until an event arrives and takes it.
void platform_wait_event(PlatformEvent* event);

// A message box; the same text always goes to standard error as well.
// with_window: owned by the game window when one exists. Carriage returns
// break lines, as they did in the old message boxes.
void platform_message_box(const char* caption, const char* text, bool with_window);

// From now on SIGTERM and SIGINT arrive as close requests through the event
// pump, wherever the game is. A second one ends the program the usual way.
void platform_catch_close_signals();

// Milliseconds since some fixed moment; wraps like the old tick counter.
uint32_t platform_ticks_ms();

// ---------------------------------------------------------------------------
// Display. The game hands over finished 320x240 pictures of 16-bit pixels.

constexpr int PictureWidth = 320;
constexpr int PictureHeight = 240;

struct PlatformPixelMasks {
    uint16_t red_mask;
    uint16_t green_mask;
    uint16_t blue_mask;
};

// Opens the game window. high_res_override asks for the 2x (640x480)
// picture. False when no window can be made.
bool platform_open_window(bool high_res_override);
void platform_close_window();
bool platform_window_exists();

PlatformPixelMasks platform_pixel_masks();

// Takes a copy of the picture whose top-left pixel is at pixels and whose
// rows are pitch_bytes apart; it becomes visible at the next flip.
void platform_copy_frame(const uint16_t* pixels, int pitch_bytes);
// Shows the copied picture and waits for the next 85 Hz deadline.
// False when the display is gone.
bool platform_flip();

// The visible picture (the last one shown), for drawing onto it or reading
// it. Unlocking shows it again at once, without pacing.
uint16_t* platform_lock_front(int* pitch_bytes);
void platform_unlock_front();

// ---------------------------------------------------------------------------
// Input

enum class KeyboardRead { Ok, Lost, Failed };

// Fills keys[256] by PC set-1 scan code (extended keys + 0x80), 0x80 = held.
KeyboardRead platform_read_keyboard(uint8_t keys[256]);
bool platform_acquire_keyboard();
void platform_release_keyboard();

struct PlatformPad {
    int32_t x = 0;        // -1000..1000
    int32_t y = 0;        // -1000..1000 (the d-pad reads as the stick)
    // 0x80 = held. A pad SDL knows: index 0 the South button (A, cross),
    // 2 the West one (X, square), the third face button. A pad it does not
    // know: the buttons in the order the device numbers them.
    uint8_t buttons[32] = {};
};

constexpr int PadSouthButton = 0;
constexpr int PadThirdButton = 2;
// Further buttons in SDL's order; only a pad SDL knows has them in place.
constexpr int PadEastButton = 1;
constexpr int PadBackButton = 4;
constexpr int PadStartButton = 6;
constexpr int PadRightShoulderButton = 10;

bool platform_pad_present();
bool platform_read_pad(PlatformPad* pad);

// ---------------------------------------------------------------------------
// Audio output: 16-bit signed interleaved stereo, pulled by the device.

// Fills frames of interleaved stereo at out. The device calls it whenever
// it needs more, on a thread of its own (the headless one by default on
// the game's thread, at each flip).
using PlatformAudioPull = void (*)(int16_t* out, int frames, void* context);

// Opens the output at rate Hz; pull may be called before this returns.
bool platform_audio_open(int rate, PlatformAudioPull pull, void* context);
// Once this returns pull is not running and is not called again.
void platform_audio_close();
// Frames the device takes at each pull (its buffer); 0 when closed.
int platform_audio_period_frames();

// ---------------------------------------------------------------------------
// Periodic timer on a thread of its own, with absolute deadlines.

using PlatformTimerRoutine = void (*)(void* context);
// Returns a non-zero handle, 0 when no timer could be started.
int platform_timer_start(int period_ms, PlatformTimerRoutine routine, void* context);
// Stops the timer and waits until its routine is no longer running.
void platform_timer_stop(int handle);

// ---------------------------------------------------------------------------
// I/O ports (x86 Linux with ioperm), for the HardSID card.

bool platform_port_access(uint16_t first_port, int count);
void platform_port_out(uint16_t port, uint8_t value);

// ---------------------------------------------------------------------------
// Processor: true when the packed-pixel blitters may be used.
bool platform_cpu_has_simd();
