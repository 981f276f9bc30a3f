// backend.h: helpers both backends share; the game never includes this.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// True once after SIGTERM or SIGINT arrived; the event pump turns it into
// a close request.
bool take_close_signal();

// Before a modal box: SIGTERM and SIGINT end the program again the usual
// way, since no event pump runs while the box waits for its button. True
// when one already came, and the box had better not be shown at all.
bool close_signals_end_program();

// A message as a box shows it: every CR LF, lone CR or LF one line break,
// no trailing break.
std::string message_box_text(const char* text);

// The picture the game handed over with platform_copy_frame, waiting for
// the next flip.
extern uint16_t back_picture[PictureWidth * PictureHeight];

// Sleeps until the next of the game's 85 frames a second is due, counted
// from absolute deadlines so that short waits do not add up. Far behind (a
// load, a stall) it starts counting again from now instead of rushing
// through the missed frames.
void wait_for_next_frame();
// The next wait starts counting from then.
void restart_frame_clock();
