/*
 * Holds one notice at a time. post_notice stores and prints it, notice_line serves it to the
 * screen, and notice_frame_done counts it down from NoticeFrames, that is 425 frames.
 */
#include "base/notice.h"

#include <cstdio>
#include <cstring>

namespace {

char notice_lines[2][NoticeLineLength + 1];
char last_full[1200];
int frames_left = 0;

}  // namespace

void post_notice(const char* screen, const char* full)
{
    // Said once on standard error, however many frames a held key asks.
    if (frames_left == 0 || strcmp(last_full, full) != 0)
        fprintf(stderr, "Zerla Realms: %s\n", full);
    snprintf(last_full, sizeof last_full, "%s", full);
    const char* split = strchr(screen, '\n');
    size_t first = split ? static_cast<size_t>(split - screen) : strlen(screen);
    snprintf(notice_lines[0], sizeof notice_lines[0], "%.*s", static_cast<int>(first), screen);
    snprintf(notice_lines[1], sizeof notice_lines[1], "%s", split ? split + 1 : "");
    frames_left = NoticeFrames;
}

const char* notice_line(int line)
{
    if (frames_left == 0 || line < 0 || line > 1 || !notice_lines[line][0])
        return nullptr;
    return notice_lines[line];
}

void notice_frame_done()
{
    if (frames_left > 0)
        frames_left--;
}

void clear_notice()
{
    frames_left = 0;
    // Forgetting the text makes the next notice print to standard error even when it repeats.
    last_full[0] = 0;
}

void fit_path(const char* path, int width, char* out, int out_size)
{
    size_t n = strlen(path);
    if (static_cast<int>(n) <= width) {
        snprintf(out, static_cast<size_t>(out_size), "%s", path);
        return;
    }
    // A 50-character path at width 40 gives "..." plus its last 37 characters, exactly 40.
    snprintf(out, static_cast<size_t>(out_size), "...%s", path + n - static_cast<size_t>(width - 3));
}
