// fatal.cpp: the fatal-error path. Every subsystem may call it, so it calls
// nothing but the platform layer and what start-up handed down.
#include "shell/fatal.h"

#include <cstdlib>

#include "platform/platform.h"

ShutdownCalls shutdown_calls = {nullptr, nullptr, nullptr};

[[noreturn]] void fatal_error(const char* text)
{
    bool had_window = platform_window_exists();
    if (shutdown_calls.save_player_data)
        shutdown_calls.save_player_data();
    if (shutdown_calls.release_display)
        shutdown_calls.release_display();
    platform_message_box("Zerla DirectX Beta", text, had_window);
    std::exit(0);
}
