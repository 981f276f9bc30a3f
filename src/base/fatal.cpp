// fatal.cpp: the way out. It lets go of nothing itself: whoever catches
// ProgramEnd does that, and then shows the box kept here.
#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace {

bool unwinding = false;
// The text may live in the stack frame that is being unwound: keep a copy.
char end_caption[64];
char end_text[1600];
bool end_has_box = false;
bool end_had_window = false;

}  // namespace

void end_by_unwinding(bool on) { unwinding = on; }

void show_end_message()
{
    if (!end_has_box)
        return;
    end_has_box = false;
    platform_message_box(end_caption, end_text, end_had_window);
}

[[noreturn]] void end_program(int exit_code, const char* caption, const char* text)
{
    end_has_box = caption != nullptr;
    if (end_has_box) {
        snprintf(end_caption, sizeof end_caption, "%s", caption);
        snprintf(end_text, sizeof end_text, "%s", text ? text : "");
        end_had_window = platform_window_exists();
    }
    if (unwinding)
        throw ProgramEnd{exit_code, end_has_box};
    show_end_message();
    std::exit(exit_code);
}

// Status 1: a launcher or script must see that the game failed; 0 stays
// for a quit by the player.
[[noreturn]] void fatal_error(const char* text) { end_program(FatalExitStatus, "Zerla DirectX Beta", text); }
