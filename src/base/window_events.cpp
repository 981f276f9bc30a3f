// window_events.cpp: the window's events and the quit state. The flips and
// keyboard reads of every loop come through here, so a close request ends
// the program from inside any frame.
#include "base/window_events.h"

#include "base/fatal.h"
#include "platform/platform.h"

int32_t app_active = 0;

namespace {

bool quit_posted = false;
int32_t focus_losses = 0;
int quit_code = 0;

void post_quit(int code)
{
    quit_posted = true;
    quit_code = code;
}

}  // namespace

void reset_window_events()
{
    quit_posted = false;
    quit_code = 0;
    app_active = 0;
}

void destroy_window()
{
    if (!quit_posted)
        post_quit(0);
}

void take_window_event(const PlatformEvent& event)
{
    switch (event.kind) {
    case PlatformEventKind::ActiveChanged:
        if (!event.active)
            focus_losses++;
        app_active = event.active ? 1 : 0;
        break;
    case PlatformEventKind::CloseRequested:
        destroy_window();
        break;
    default:
        break;
    }
}

bool quit_requested() { return quit_posted; }
int32_t window_focus_losses() { return focus_losses; }
int quit_exit_code() { return quit_code; }

int take_waiting_window_events()
{
    for (int pass = 0; pass < 255; pass++) {
        if (!platform_peek_event())
            break;
        PlatformEvent event;
        if (!platform_poll_event(&event))
            break;
        take_window_event(event);
        if (quit_posted)
            break;
    }
    return quit_posted ? 1 : 0;
}

void handle_close_request_during_frame()
{
    PlatformEvent event;
    while (!quit_posted && platform_poll_event(&event))
        take_window_event(event);
    // The window is gone: the program ends with the quit code, after the
    // same shut-down as a quit from the title.
    if (quit_posted)
        end_program(quit_code);
}
