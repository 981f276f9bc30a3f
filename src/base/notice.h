// notice.h: a line the player must read at once, such as a save that
// failed. It goes to standard error in full and stays on screen, in short,
// for a few seconds while the game goes on.
#pragma once

constexpr int NoticeFrames = 85 * 5;
constexpr int NoticeLineLength = 40;  // characters the picture is wide

// screen: one or two lines of at most 40 characters, split at '\n';
// full: the whole message for standard error.
void post_notice(const char* screen, const char* full);
// The screen line 0 or 1 of the notice being shown, or nullptr.
const char* notice_line(int line);
// One frame of the notice shown has passed.
void notice_frame_done();
void clear_notice();

// The last path components of path that fit in width characters, for a
// line on screen ("...": cut at the front).
void fit_path(const char* path, int width, char* out, int out_size);
