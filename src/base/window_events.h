// window_events.h: what the window system tells the game (activation,
// close requests) and the quit state that follows from it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern int32_t app_active;

// How often the window has lost the focus (or its page was hidden) since
// start-up; a stage pauses when this moves.
int32_t window_focus_losses();

// Forgets any earlier quit; start-up calls it once.
void reset_window_events();

// One event in, the quit state and app_active out.
void take_window_event(const PlatformEvent& event);

// Takes up to 255 waiting events; 1 when the program is to end.
int take_waiting_window_events();

// The window went away: the flow is to end.
void destroy_window();

bool quit_requested();
int quit_exit_code();

// Called at every flip and keyboard read, so that no loop runs without
// taking window events: a close request (close box, F12, SIGTERM, SIGINT)
// ends the program before another frame is shown.
void handle_close_request_during_frame();
