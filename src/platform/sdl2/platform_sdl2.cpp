// The SDL2 backend: a window (its picture shown by present.cpp), 85 Hz
// pacing of our own, keyboard and the first game controller. The sound
// device is in audio.cpp.
#include "platform/platform.h"
#include "platform/sdl2/keymap.h"
#include "platform/sdl2/present.h"

#include <SDL.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>

namespace {

SDL_Window* window = nullptr;
bool fullscreen = true;
bool two_x_only = false;  // the 640x480 override: show the picture at 2x

uint16_t back_picture[PictureWidth * PictureHeight];
uint16_t front_picture[PictureWidth * PictureHeight];

std::deque<PlatformEvent> events;

uint8_t set1_of_scancode[SDL_NUM_SCANCODES];
bool keymap_ready = false;

SDL_GameController* controller = nullptr;
SDL_JoystickID controller_id = -1;

timespec next_deadline{};
bool deadline_set = false;

// ZERLA_FPS_REPORT=1: say at exit how many frames were shown in how long.
uint64_t flips = 0;
uint64_t first_flip_ns = 0;
uint64_t last_flip_ns = 0;

uint64_t now_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000ULL + static_cast<uint64_t>(t.tv_nsec);
}

void report_frame_rate()
{
    if (flips < 2)
        return;
    double seconds = static_cast<double>(last_flip_ns - first_flip_ns) / 1e9;
    fprintf(stderr, "frames: %llu in %.3f s, %.3f per second\n", static_cast<unsigned long long>(flips - 1), seconds,
            static_cast<double>(flips - 1) / seconds);
    fprintf(stderr, "picture shown through: %s\n", present_way());
}
constexpr long FrameNs = 1000000000L / 85;

bool message_boxes_allowed()
{
    const char* off = getenv("ZERLA_NO_MESSAGE_BOX");
    return !(off && *off && *off != '0');
}

void build_keymap()
{
    for (int s = 0; s < SDL_NUM_SCANCODES; s++)
        set1_of_scancode[s] = static_cast<uint8_t>(set1_code_for_scancode(s));
    keymap_ready = true;
}

void open_first_controller()
{
    if (controller)
        return;
    for (int i = 0; i < SDL_NumJoysticks(); i++) {
        if (!SDL_IsGameController(i))
            continue;
        controller = SDL_GameControllerOpen(i);
        if (controller) {
            controller_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            return;
        }
    }
}

int windowed_scale()
{
    if (two_x_only)
        return 2;
    SDL_Rect usable;
    int scale = 3;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale = 1;
        while ((scale + 1) * PictureWidth <= usable.w * 9 / 10 && (scale + 1) * PictureHeight <= usable.h * 9 / 10)
            scale++;
    }
    return scale;
}

void set_fullscreen(bool on)
{
    fullscreen = on;
    if (on) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        int s = windowed_scale();
        SDL_SetWindowSize(window, PictureWidth * s, PictureHeight * s);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    present_picture(front_picture);
}

// Moves what SDL has to say into our own small queue; keys are read from
// SDL's state, so only window matters end up here.
void pump_events()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            events.push_back({PlatformEventKind::CloseRequested, false});
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat)
                break;
            if (e.key.keysym.scancode == SDL_SCANCODE_F12)
                events.push_back({PlatformEventKind::CloseRequested, false});
            else if (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT) && window)
                set_fullscreen(!fullscreen);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                events.push_back({PlatformEventKind::ActiveChanged, true});
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                events.push_back({PlatformEventKind::ActiveChanged, false});
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                present_window_changed();
                present_picture(front_picture);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            open_first_controller();
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller && e.cdevice.which == controller_id) {
                SDL_GameControllerClose(controller);
                controller = nullptr;
                controller_id = -1;
                open_first_controller();
            }
            break;
        default:
            break;
        }
    }
}

void wait_for_deadline()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto ns = [](const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
    // Far behind (a load, a stall): start counting again from now instead of
    // rushing through the missed frames.
    if (!deadline_set || ns(now) - ns(next_deadline) > 4 * FrameNs) {
        next_deadline = now;
        deadline_set = true;
    }
    next_deadline.tv_nsec += FrameNs;
    while (next_deadline.tv_nsec >= 1000000000L) {
        next_deadline.tv_nsec -= 1000000000L;
        next_deadline.tv_sec++;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next_deadline, nullptr) == EINTR) {
    }
}

}  // namespace

bool platform_poll_event(PlatformEvent* event)
{
    if (SDL_WasInit(SDL_INIT_EVENTS))
        pump_events();
    if (events.empty())
        return false;
    *event = events.front();
    events.pop_front();
    return true;
}

bool platform_peek_event()
{
    if (SDL_WasInit(SDL_INIT_EVENTS))
        pump_events();
    return !events.empty();
}

void platform_wait_event(PlatformEvent* event)
{
    while (!platform_poll_event(event)) {
        if (!SDL_WasInit(SDL_INIT_EVENTS)) {
            *event = {PlatformEventKind::CloseRequested, false};
            return;
        }
        SDL_WaitEventTimeout(nullptr, 100);
    }
}

void platform_message_box(const char* caption, const char* text, bool with_window)
{
    fprintf(stderr, "%s: %s\n", caption, text);
    if (!message_boxes_allowed())
        return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption, text, with_window ? window : nullptr);
}

bool platform_open_window(bool high_res_override)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return false;
    }
    two_x_only = high_res_override;
    const char* windowed = getenv("ZERLA_WINDOWED");
    fullscreen = !(windowed && *windowed && *windowed != '0');
    int s = fullscreen ? 1 : windowed_scale();
    Uint32 flags = fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    window = SDL_CreateWindow("Zerla Realms", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              PictureWidth * s, PictureHeight * s, flags);
    if (!window) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return false;
    }
    if (!present_open(window, two_x_only)) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);
    memset(front_picture, 0, sizeof front_picture);
    present_picture(front_picture);
    // Showing a top-most window makes the application active at once.
    events.push_back({PlatformEventKind::ActiveChanged, true});
    return true;
}

void platform_close_window()
{
    present_close();
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
}

bool platform_window_exists() { return window != nullptr; }

PlatformPixelMasks platform_pixel_masks() { return {0xF800, 0x07E0, 0x001F}; }

void platform_copy_frame(const uint16_t* pixels, int pitch_bytes)
{
    for (int y = 0; y < PictureHeight; y++)
        memcpy(back_picture + y * PictureWidth,
               reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch_bytes,
               PictureWidth * 2);
}

bool platform_flip()
{
    if (!window)
        return false;
    memcpy(front_picture, back_picture, sizeof front_picture);
    present_picture(front_picture);
    pump_events();
    wait_for_deadline();
    last_flip_ns = now_ns();
    if (flips++ == 0) {
        first_flip_ns = last_flip_ns;
        const char* report = getenv("ZERLA_FPS_REPORT");
        if (report && *report && *report != '0')
            atexit(report_frame_rate);
    }
    return true;
}

uint16_t* platform_lock_front(int* pitch_bytes)
{
    *pitch_bytes = PictureWidth * 2;
    return front_picture;
}

void platform_unlock_front()
{
    present_picture(front_picture);
    if (SDL_WasInit(SDL_INIT_EVENTS))
        pump_events();
}

KeyboardRead platform_read_keyboard(uint8_t keys[256])
{
    if (!keymap_ready)
        build_keymap();
    memset(keys, 0, 256);
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return KeyboardRead::Failed;
    pump_events();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int s = 0; s < count && s < SDL_NUM_SCANCODES; s++)
        if (state[s] && set1_of_scancode[s])
            keys[set1_of_scancode[s]] = 0x80;
    return KeyboardRead::Ok;
}

bool platform_acquire_keyboard() { return window != nullptr; }
void platform_release_keyboard() {}

bool platform_pad_present()
{
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            return false;
        open_first_controller();
    }
    return controller != nullptr;
}

bool platform_read_pad(PlatformPad* pad)
{
    if (!controller)
        return false;
    SDL_GameControllerUpdate();
    auto scale = [](Sint16 v) {
        int s = static_cast<int>(v) * 1000 / 32767;
        return s < -1000 ? -1000 : (s > 1000 ? 1000 : s);
    };
    pad->x = scale(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX));
    pad->y = scale(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    memset(pad->buttons, 0, sizeof pad->buttons);
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; b++)
        if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)))
            pad->buttons[b] = 0x80;
    // The d-pad steers as the stick does.
    if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT))
        pad->x = -1000;
    if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
        pad->x = 1000;
    if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP))
        pad->y = -1000;
    return true;
}
