// The stage file named on the command line.
#include "stage/stage_data.h"

#include <cstdio>

#include "base/fatal.h"
#include "base/files.h"
#include "stage/game_progress.h"

uint8_t external_stage[ExternalStageLength];

namespace {

[[noreturn]] void refuse_external_stage(const char* path)
{
    char text[1200];
    snprintf(text, sizeof text, "Unable to load external level: %s\r\nPress OK to exit game", path);
    end_program(-1, "Fatal Error", text);
}

}  // namespace

void read_external_stage(const char* path)
{
    FILE* f = open_given_file(path, "rb");
    if (!f)
        refuse_external_stage(path);
    // Read one byte more than fits: a longer map cannot be played whole, so
    // it is refused rather than cut.
    static uint8_t buffer[ExternalStageLength + 1];
    size_t n = fread(buffer, 1, sizeof buffer, f);
    // A folder opens but cannot be read: refused like a missing file, not
    // played as an empty stage.
    bool unreadable = ferror(f) != 0;
    fclose(f);
    if (unreadable || n > static_cast<size_t>(ExternalStageLength))
        refuse_external_stage(path);
    for (size_t i = 0; i < static_cast<size_t>(ExternalStageLength); i++)
        external_stage[i] = i < n ? buffer[i] : 0;
    game.external_stage_loaded = 1;
}

StageSequenceEntry builtin_stage_sequence(int stage_number)
{
    if (stage_number < 1 || stage_number > LastStage)
        return {nullptr, 0};
    return {builtin_stage(stage_number), StageLengths[stage_number]};
}

StageSequenceEntry stage_sequence(int stage_number)
{
    if (stage_number == 1 && game.external_stage_loaded)
        return {external_stage, ExternalStageLength};
    return builtin_stage_sequence(stage_number);
}
