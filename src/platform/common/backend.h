// backend.h: helpers both backends share; the game never includes this.
#pragma once

#include <string>

// True once after SIGTERM or SIGINT arrived; the event pump turns it into
// a close request.
bool take_close_signal();

// A message as a box shows it: every CR LF, lone CR or LF one line break,
// no trailing break.
std::string message_box_text(const char* text);
