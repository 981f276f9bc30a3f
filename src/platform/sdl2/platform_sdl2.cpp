// The SDL2 backend: a window (its picture shown by present.cpp), 85 Hz
// pacing of our own, keyboard and the first gamepad. The sound device is in
// audio.cpp.
#include "platform/platform.h"
#include "platform/common/backend.h"
#include "platform/sdl2/display_check.h"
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
#include <string>

namespace {

// Null until platform_open_window succeeds and again after platform_close_window; flip, keyboard
// acquisition and the Alt+Enter toggle all test it.
SDL_Window* window = nullptr;
// Set at each window opening: fullscreen unless the windowed environment variable is non-empty and
// does not start with '0'. Alt+Enter flips it afterwards.
bool fullscreen = true;
bool two_x_only = false;  // the 640x480 override: show the picture at 2x

// The last picture shown. Exposure, resize and the fullscreen toggle present it again, and
// platform_lock_front hands it out with a pitch of 640 bytes.
uint16_t front_picture[PictureWidth * PictureHeight];

// Queue that poll, peek and wait draw from, oldest first; pump_events and the close-signal check
// append to it.
std::deque<PlatformEvent> events;

// Built on the first keyboard read; 0 marks a scancode the game has no code for, and every code
// fits a byte because extended keys stop at 0xFF.
uint8_t set1_of_scancode[SDL_NUM_SCANCODES];
bool keymap_ready = false;

// The first gamepad: through SDL's game controller layer when SDL has a
// mapping for it (its own database, SDL_GAMECONTROLLERCONFIG and
// SDL_GAMECONTROLLERCONFIG_FILE), else read raw as a plain joystick.
SDL_GameController* controller = nullptr;
// At most one of controller and raw_pad is open, because open_first_pad returns at once while
// either is set.
SDL_Joystick* raw_pad = nullptr;
// Instance id of the open pad, -1 when none; removal events are compared with it so that only
// unplugging this pad closes it.
SDL_JoystickID pad_id = -1;

// ZERLA_FPS_REPORT=1: say at exit how many frames were shown in how long.
uint64_t flips = 0;
// Monotonic times of the first and latest flip; the report divides the intervals between flips by
// their span.
uint64_t first_flip_ns = 0;
uint64_t last_flip_ns = 0;

// Monotonic clock in nanoseconds, so wall-clock changes do not disturb the frame report.
uint64_t now_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000ULL + static_cast<uint64_t>(t.tv_nsec);
}

void report_frame_rate()
{
    // Fewer than two flips give no interval and a zero span to divide by.
    if (flips < 2)
        return;
    double seconds = static_cast<double>(last_flip_ns - first_flip_ns) / 1e9;
    // flips - 1 counts intervals: 851 flips spanning 10 s report 850 frames, 85.000 per second.
    fprintf(stderr, "frames: %llu in %.3f s, %.3f per second\n", static_cast<unsigned long long>(flips - 1), seconds,
            static_cast<double>(flips - 1) / seconds);
    fprintf(stderr, "picture shown through: %s\n", present_way());
}

// Boxes are off when the variable is non-empty and its first character is not '0'.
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

void open_first_pad()
{
    // An open pad is kept, so a device added while one is in use is ignored.
    if (controller || raw_pad)
        return;
    // Pads with a mapping first: their buttons have known places.
    for (int i = 0; i < SDL_NumJoysticks(); i++) {
        if (!SDL_IsGameController(i))
            continue;
        controller = SDL_GameControllerOpen(i);
        if (controller) {
            pad_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            return;
        }
    }
    // Otherwise the first device that opens as a plain joystick, its buttons in device order.
    for (int i = 0; i < SDL_NumJoysticks(); i++) {
        raw_pad = SDL_JoystickOpen(i);
        if (raw_pad) {
            pad_id = SDL_JoystickInstanceID(raw_pad);
            return;
        }
    }
}

void close_pad()
{
    if (controller)
        SDL_GameControllerClose(controller);
    if (raw_pad)
        SDL_JoystickClose(raw_pad);
    controller = nullptr;
    raw_pad = nullptr;
    pad_id = -1;
}

// Largest whole factor that fits in nine tenths of the first display's usable area, never below 1.
// For example, usable 1920x1040 gives limits 1728x936, so 4x (960 rows) fails and the scale is 3.
// It is 3 when the bounds cannot be read and 2 under the 640x480 override.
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

// Leaving fullscreen resizes and recentres the window at the windowed scale. Either way the last
// picture is presented again, since the output size has changed.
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
            // Auto-repeat is skipped, so holding F12 or Alt+Enter acts only once.
            if (e.key.repeat)
                break;
            // F12 queues a close request; Alt+Enter toggles fullscreen only while a window exists.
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
                // Exposure or resize leaves the screen stale, so the next present redraws all of
                // it, border included.
                present_window_changed();
                present_picture(front_picture);
            }
            break;
        case SDL_JOYDEVICEADDED:
            open_first_pad();
            break;
        case SDL_JOYDEVICEREMOVED:
            // Only removal of the pad in use matters; another connected pad, if any, then takes
            // over.
            if (e.jdevice.which == pad_id) {
                close_pad();
                open_first_pad();
            }
            break;
        default:
            break;
        }
    }
}

}  // namespace

bool platform_poll_event(PlatformEvent* event)
{
    // A pending close signal is queued ahead of anything SDL reports in this call, so it works
    // even before any window is opened.
    if (take_close_signal())
        events.push_back({PlatformEventKind::CloseRequested, false});
    // Before SDL's event subsystem is up, only the signal check can queue anything.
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
    if (take_close_signal())
        events.push_back({PlatformEventKind::CloseRequested, false});
    if (SDL_WasInit(SDL_INIT_EVENTS))
        pump_events();
    return !events.empty();
}

void platform_wait_event(PlatformEvent* event)
{
    while (!platform_poll_event(event)) {
        // With no event subsystem there is nothing to wait on, so a close request is reported
        // instead of blocking for ever.
        if (!SDL_WasInit(SDL_INIT_EVENTS)) {
            *event = {PlatformEventKind::CloseRequested, false};
            return;
        }
        // Sleeps at most 100 ms between polls, so close signals are still noticed while SDL stays
        // quiet.
        SDL_WaitEventTimeout(nullptr, 100);
    }
}

void platform_message_box(const char* caption, const char* text, bool with_window)
{
    std::string lines = message_box_text(text);
    // Standard error gets the text before any box is considered, so it is recorded even when no
    // box appears.
    fprintf(stderr, "%s: %s\n", caption, lines.c_str());
    if (!message_boxes_allowed() || close_signals_end_program())
        return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption, lines.c_str(), with_window ? window : nullptr);
}

bool platform_open_window(bool high_res_override)
{
    // Close signals are ours (platform_catch_close_signals), not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Video and events start together; invisible_display needs the video subsystem up.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return false;
    }
    if (invisible_display()) {
        // Both subsystems are released again, so the game never plays on in a window nobody sees.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    two_x_only = high_res_override;
    const char* windowed = getenv("ZERLA_WINDOWED");
    fullscreen = !(windowed && *windowed && *windowed != '0');
    // Fullscreen uses the desktop size, so the 320x240 size passed then is only nominal.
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
    // Black is shown until the first flip brings a picture.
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

// Copies the picture given by platform_copy_frame to the front, presents it, handles events, then
// waits for the pacing deadline, so the time recorded falls after the wait.
bool platform_flip()
{
    if (!window)
        return false;
    memcpy(front_picture, back_picture, sizeof front_picture);
    present_picture(front_picture);
    pump_events();
    wait_for_next_frame();
    last_flip_ns = now_ns();
    // The exit report is registered once, on the first flip, and only when its environment
    // variable is non-empty and does not start with '0'.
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
    // Shown at once without pacing. Events are pumped as well, so the window stays responsive
    // while the game draws onto the front picture directly.
    present_picture(front_picture);
    if (SDL_WasInit(SDL_INIT_EVENTS))
        pump_events();
}

KeyboardRead platform_read_keyboard(uint8_t keys[256])
{
    if (!keymap_ready)
        build_keymap();
    // Cleared first, so a failed read reports no key held.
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

// Key state is read from SDL, so acquiring only needs a window and releasing has nothing to undo.
bool platform_acquire_keyboard() { return window != nullptr; }
void platform_release_keyboard() {}

bool platform_pad_present()
{
    // The controller subsystem starts on first use, which also opens the first pad; later plugging
    // and unplugging go through pump_events.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            return false;
        open_first_pad();
    }
    return controller || raw_pad;
}

bool platform_read_pad(PlatformPad* pad)
{
    if (!controller && !raw_pad)
        return false;
    // Maps SDL's range to -1000..1000 by truncating division: 16384 gives 500, and -32768 gives
    // -1000.
    auto scale = [](Sint16 v) {
        int s = static_cast<int>(v) * 1000 / 32767;
        return s < -1000 ? -1000 : (s > 1000 ? 1000 : s);
    };
    // Cleared so that unreported buttons read as released; buttons past index 31 are dropped.
    memset(pad->buttons, 0, sizeof pad->buttons);
    bool left, right, up, down;
    if (controller) {
        // Refreshes SDL's pad state, so the read is current even when no event pump has run since.
        SDL_GameControllerUpdate();
        pad->x = scale(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX));
        pad->y = scale(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
        // SDL's order puts South (A) at 0 and West (X) at 2.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; b++)
            if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)))
                pad->buttons[b] = 0x80;
        left = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        right = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        up = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP);
        down = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    } else {
        SDL_JoystickUpdate();
        // Axes 0 and 1 serve as stick x and y where the device has them, else 0.
        pad->x = SDL_JoystickNumAxes(raw_pad) > 0 ? scale(SDL_JoystickGetAxis(raw_pad, 0)) : 0;
        pad->y = SDL_JoystickNumAxes(raw_pad) > 1 ? scale(SDL_JoystickGetAxis(raw_pad, 1)) : 0;
        for (int b = 0; b < SDL_JoystickNumButtons(raw_pad) && b < 32; b++)
            if (SDL_JoystickGetButton(raw_pad, b))
                pad->buttons[b] = 0x80;
        // Only the first hat acts as the d-pad; a diagonal sets two directions at once.
        Uint8 hat = SDL_JoystickNumHats(raw_pad) > 0 ? SDL_JoystickGetHat(raw_pad, 0) : SDL_HAT_CENTERED;
        left = hat & SDL_HAT_LEFT;
        right = hat & SDL_HAT_RIGHT;
        up = hat & SDL_HAT_UP;
        down = hat & SDL_HAT_DOWN;
    }
    // The d-pad steers as the stick does.
    if (left)
        pad->x = -1000;
    // Right is applied after left, so right wins when both read held; down likewise wins over up.
    if (right)
        pad->x = 1000;
    if (up)
        pad->y = -1000;
    if (down)
        pad->y = 1000;
    return true;
}
