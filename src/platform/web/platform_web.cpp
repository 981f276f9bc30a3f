// The browser backend: the picture on a canvas, keys and pads from the
// page, sound pulled by Web Audio. The game's loops stay blocking; every
// flip sleeps to its 85 Hz deadline, and the sleep hands the browser its
// turn (ASYNCIFY unwinds and rewinds the stack around it).
#include "platform/platform.h"
#include "platform/common/backend.h"
#include "platform/web/web.h"

#include <emscripten.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace {

bool window_open = false;
uint16_t front_picture[PictureWidth * PictureHeight];
// What the canvas shows, in 16 bits and as RGBA: only rows that changed
// are converted and handed over.
uint16_t shown[PictureWidth * PictureHeight];
uint32_t rgba[PictureWidth * PictureHeight];
bool shown_valid = false;

uint8_t key_state[256];
std::deque<PlatformEvent> events;

PlatformAudioPull audio_pull = nullptr;
void* audio_context = nullptr;
int audio_rate = 0;
constexpr int PullFramesMax = 4096;
int16_t pull_buffer[2 * PullFramesMax];

double next_deadline = 0;
uint64_t flips = 0;
uint64_t reads_since_flip = 0;
constexpr double FrameMs = 1000.0 / 85.0;

uint32_t rgba_of(uint16_t p)
{
    uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return 0xFF000000u | (b << 16) | (g << 8) | r;  // bytes R, G, B, A in memory
}

void show(const uint16_t* picture)
{
    int first = -1, last = -1;
    for (int y = 0; y < PictureHeight; y++) {
        const uint16_t* row = picture + y * PictureWidth;
        uint16_t* old = shown + y * PictureWidth;
        if (shown_valid && memcmp(row, old, PictureWidth * 2) == 0)
            continue;
        memcpy(old, row, PictureWidth * 2);
        uint32_t* out = rgba + y * PictureWidth;
        for (int x = 0; x < PictureWidth; x++)
            out[x] = rgba_of(row[x]);
        if (first < 0)
            first = y;
        last = y;
    }
    shown_valid = true;
    if (first >= 0)
        web_show_rows(rgba, first, last + 1);
}

void take_page_events()
{
    int kind;
    while ((kind = web_take_event()) != 0) {
        if (kind == 1)
            events.push_back({PlatformEventKind::CloseRequested, false});
        else if (kind == 2 || kind == 3)
            events.push_back({PlatformEventKind::ActiveChanged, kind == 2});
    }
}

// Sleeps until the next 85 Hz deadline, yielding to the browser however
// little is left. Far behind (a hidden tab, a stall): count again from now.
void wait_for_deadline()
{
    double now = emscripten_get_now();
    if (next_deadline == 0 || now - next_deadline > 4 * FrameMs)
        next_deadline = now;
    next_deadline += FrameMs;
    // Whole milliseconds: a frame may come up to one early, the next one
    // then waits that much longer, so the rate stays 85.
    double left = next_deadline - emscripten_get_now();
    emscripten_sleep(left > 0 ? static_cast<unsigned>(left + 0.5) : 0);
}

}  // namespace

// Called by the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE uint8_t* zerla_key_state() { return key_state; }

EMSCRIPTEN_KEEPALIVE int16_t* zerla_audio_pull(int frames)
{
    if (frames > PullFramesMax)
        frames = PullFramesMax;
    if (audio_pull)
        audio_pull(pull_buffer, frames, audio_context);
    else
        memset(pull_buffer, 0, sizeof(int16_t) * 2 * static_cast<size_t>(frames));
    return pull_buffer;
}

EMSCRIPTEN_KEEPALIVE uint16_t* zerla_front_picture() { return front_picture; }
EMSCRIPTEN_KEEPALIVE double zerla_flip_count() { return static_cast<double>(flips); }

}

bool platform_poll_event(PlatformEvent* event)
{
    take_page_events();
    if (events.empty())
        return false;
    *event = events.front();
    events.pop_front();
    return true;
}

bool platform_peek_event()
{
    take_page_events();
    return !events.empty();
}

void platform_wait_event(PlatformEvent* event)
{
    while (!platform_poll_event(event))
        emscripten_sleep(20);
}

void platform_message_box(const char* caption, const char* text, bool)
{
    std::string lines = message_box_text(text);
    fprintf(stderr, "%s: %s\n", caption, lines.c_str());
    web_message(caption, lines.c_str());
}

bool platform_open_window(bool)
{
    memset(back_picture, 0, sizeof back_picture);
    memset(front_picture, 0, sizeof front_picture);
    shown_valid = false;
    window_open = true;
    show(front_picture);
    events.push_back({PlatformEventKind::ActiveChanged, true});
    return true;
}

void platform_close_window() { window_open = false; }
bool platform_window_exists() { return window_open; }

PlatformPixelMasks platform_pixel_masks() { return {0xF800, 0x07E0, 0x001F}; }

bool platform_flip()
{
    if (!window_open)
        return false;
    memcpy(front_picture, back_picture, sizeof front_picture);
    show(front_picture);
    web_frame_shown(static_cast<double>(flips));
    flips++;
    reads_since_flip = 0;
    wait_for_deadline();
    return true;
}

uint16_t* platform_lock_front(int* pitch_bytes)
{
    *pitch_bytes = PictureWidth * 2;
    return front_picture;
}

void platform_unlock_front() { show(front_picture); }

KeyboardRead platform_read_keyboard(uint8_t keys[256])
{
    // A loop that reads keys without presenting (waiting for one to come
    // up) must let the page deliver them.
    if (reads_since_flip++ > 0)
        emscripten_sleep(4);
    memcpy(keys, key_state, 256);
    return KeyboardRead::Ok;
}

bool platform_acquire_keyboard() { return window_open; }
void platform_release_keyboard() {}

bool platform_pad_present() { return web_pad_present() != 0; }

bool platform_read_pad(PlatformPad* pad)
{
    int32_t state[2 + 32];
    if (!web_read_pad(state))
        return false;
    pad->x = state[0];
    pad->y = state[1];
    for (int b = 0; b < 32; b++)
        pad->buttons[b] = state[2 + b] ? 0x80 : 0;
    return true;
}

bool platform_audio_open(int rate, PlatformAudioPull pull, void* context)
{
    platform_audio_close();
    if (!pull || rate <= 0)
        return false;
    audio_rate = rate;
    audio_pull = pull;
    audio_context = context;
    return web_audio_open(rate) != 0;
}

void platform_audio_close()
{
    if (audio_pull)
        web_audio_close();
    audio_pull = nullptr;
    audio_context = nullptr;
    audio_rate = 0;
}

int platform_audio_period_frames() { return audio_pull ? web_audio_period() : 0; }
