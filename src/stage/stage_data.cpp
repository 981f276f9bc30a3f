// The stage file named on the command line.
#include "stage/stage_data.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/files.h"
#include "stage/game_progress.h"

// Filled by read_stage_file; stage_sequence hands it out as stage 1 once it has loaded.
uint8_t external_stage[ExternalStageLength];

namespace {

// A word counts only when whitespace or the line end follows it, so a line starting "stages" or
// "mapping" does not match.
bool source_word(const uint8_t* p, const uint8_t* end)
{
    static const char* const Words[] = {"stage", "title", "world", "length", "object", "map"};
    for (const char* w : Words) {
        size_t n = strlen(w);
        if (static_cast<size_t>(end - p) >= n && memcmp(p, w, n) == 0 &&
            (p + n == end || p[n] == ' ' || p[n] == '\t' || p[n] == '\r' || p[n] == '\n'))
            return true;
    }
    return false;
}

}  // namespace

bool looks_like_stage_source(const uint8_t* data, size_t size)
{
    const uint8_t* end = data + size;
    if (memchr(data, 0, size))
        return false;  // every stage zerla-stagec writes starts with a zero byte
    const uint8_t* p = data;
    // Skips a UTF-8 byte order mark before looking at the first line.
    if (size >= 3 && memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;
    while (p < end) {
        const uint8_t* line_end = static_cast<const uint8_t*>(memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!line_end)
            line_end = end;
        const uint8_t* q = p;
        while (q < line_end && (*q == ' ' || *q == '\t' || *q == '\r'))
            q++;
        // The decision rests on the first line that is neither blank nor starts with '#'; a text
        // made only of such lines is not taken for a source.
        if (q < line_end && *q != '#')
            return source_word(q, line_end);
        p = line_end + 1;
    }
    return false;
}

StageFileProblem read_stage_file(const char* path, uint8_t* buffer, std::string* reason)
{
    // Writes the reason only when the caller asked for one, and returns the problem either way.
    auto refuse = [&](StageFileProblem problem, const std::string& why) {
        if (reason)
            *reason = why;
        return problem;
    };
    std::string found = resolve_path(path);
    struct stat st;
    // errno is read straight after stat, before any other call can change it: a missing file gives
    // Missing, any other failure gives Unreadable.
    if (stat(found.c_str(), &st) != 0)
        return errno == ENOENT ? refuse(StageFileProblem::Missing, "There is no such file.")
                               : refuse(StageFileProblem::Unreadable, std::string("It cannot be read: ") + strerror(errno) + ".");
    if (S_ISDIR(st.st_mode))
        return refuse(StageFileProblem::Folder, "It is a folder, not a stage file.");
    FILE* f = fopen(found.c_str(), "rb");
    if (!f)
        return refuse(StageFileProblem::Unreadable, std::string("It cannot be read: ") + strerror(errno) + ".");
    // One byte more than fits: a longer map cannot be played whole, so it
    // is refused rather than cut.
    static uint8_t data[ExternalStageLength + 1];
    size_t n = fread(data, 1, sizeof data, f);
    // errno is taken before fclose, so the reason names the read failure and not anything fclose
    // may leave.
    int read_errno = ferror(f) ? errno : 0;
    fclose(f);
    if (read_errno)
        return refuse(StageFileProblem::Unreadable, std::string("It cannot be read: ") + strerror(read_errno) + ".");
    // Only a file longer than the buffer can fill the extra byte, so n beyond the length means too
    // big.
    if (n > static_cast<size_t>(ExternalStageLength))
        return refuse(StageFileProblem::TooBig, "It is too big: a stage file holds at most 10129 bytes.");
    if (n == 0)
        return refuse(StageFileProblem::Empty, "The file is empty. Give the stage file that zerla-stagec wrote.");
    // The checks run in a fixed order (missing, folder, unreadable, too big, empty, source), so
    // each file gets the first reason that applies.
    if (looks_like_stage_source(data, n))
        return refuse(StageFileProblem::Source, std::string("It is a stage source. Compile it first:\r\n  zerla-stagec ") +
                                                    path + " -o my.lvl\r\nthen play my.lvl.");
    // The rest is zero-filled: a 5000-byte file leaves bytes 5000 to 10128 as 0, and no old data
    // from the buffer stays.
    for (size_t i = 0; i < static_cast<size_t>(ExternalStageLength); i++)
        buffer[i] = i < n ? data[i] : 0;
    return StageFileProblem::None;
}

void read_external_stage(const char* path)
{
    std::string reason;
    // Any problem ends the program here, so the flag below is set only for a file that loaded.
    if (read_stage_file(path, external_stage, &reason) != StageFileProblem::None) {
        // The box text goes to standard error as well.
        std::string text = std::string("Unable to load external level: ") + path + "\r\n" + reason +
                           "\r\nPress OK to exit game";
        end_program(RefusedStartStatus, "Zerla Realms - Fatal Error", text.c_str());
    }
    game.external_stage_loaded = 1;
}

StageSequenceEntry builtin_stage_sequence(int stage_number)
{
    // An out-of-range number gives a null pointer with length 0 instead of reading past the table.
    if (stage_number < 1 || stage_number > LastStage)
        return {nullptr, 0};
    return {builtin_stage(stage_number), StageLengths[stage_number]};
}

StageSequenceEntry stage_sequence(int stage_number)
{
    // Only stage 1 is replaced; stages 2 to 19 always come from the built-in table.
    if (stage_number == 1 && game.external_stage_loaded)
        return {external_stage, ExternalStageLength};
    return builtin_stage_sequence(stage_number);
}
