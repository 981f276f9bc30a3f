/*
 * Checks, once SDL's video subsystem is up, whether SDL fell back on its own to the offscreen or
 * dummy driver. If it did, it says on standard error which display variable could not be opened,
 * or that neither was set.
 */
#include "platform/sdl2/display_check.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// True only for a variable that exists and is not empty.
bool set(const char* name)
{
    const char* value = getenv(name);
    return value && *value;
}

}  // namespace

bool invisible_display()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (set("SDL_VIDEODRIVER") || !driver || (strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0))
        return false;
    if (set("DISPLAY") || set("WAYLAND_DISPLAY"))
        fprintf(stderr, "no display found: the display named by %s cannot be opened\n",
                set("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY");
    else
        fprintf(stderr, "no display found: neither DISPLAY nor WAYLAND_DISPLAY is set; start the game on a "
                        "desktop, or name a video driver in SDL_VIDEODRIVER\n");
    return true;
}
