// window_messages.cpp: the window's events and the quit state. Sits below
// the screens (flip_display calls in here), so shutting down goes through
// the calls start-up handed down.
#include "shell/window_messages.h"

#include <cstdlib>

#include "platform/platform.h"
#include "shell/fatal.h"

int32_t app_active = 0;

namespace {

bool quit_posted = false;
int quit_code = 0;
bool window_destroyed = false;

void post_quit(int code)
{
    quit_posted = true;
    quit_code = code;
}

}  // namespace

void reset_window_messages()
{
    quit_posted = false;
    quit_code = 0;
    window_destroyed = false;
    app_active = 0;
}

void destroy_window()
{
    if (window_destroyed)
        return;
    window_destroyed = true;
    if (shutdown_calls.release_display)
        shutdown_calls.release_display();
    post_quit(0);
}

void window_procedure(const PlatformEvent& event)
{
    switch (event.kind) {
    case PlatformEventKind::ActiveChanged:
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
int quit_exit_code() { return quit_code; }

int process_pending_messages()
{
    for (int pass = 0; pass < 255; pass++) {
        if (!platform_peek_event())
            break;
        PlatformEvent event;
        if (!platform_poll_event(&event))
            break;
        window_procedure(event);
        if (quit_posted)
            break;
    }
    return quit_posted ? 1 : 0;
}

void handle_close_request_during_frame()
{
    PlatformEvent event;
    while (!quit_posted && platform_poll_event(&event))
        window_procedure(event);
    if (!quit_posted)
        return;
    // The window is gone: keep what the player earned, close what the flow
    // would have closed and end with the quit code, as the outer loop would.
    if (shutdown_calls.save_player_data)
        shutdown_calls.save_player_data();
    if (shutdown_calls.close_devices)
        shutdown_calls.close_devices();
    std::exit(quit_code);
}
