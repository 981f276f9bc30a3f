/*
 * Reads and writes the continue file as a "stage = N" text line, and accepts only a stage that
 * starts a world after the first.
 */
#include "frontend/continue_point.h"

#include <cstdio>

#include "base/files.h"
#include "base/preferences.h"
#include "stage/game_progress.h"

int world_start_stage(int stage_number)
{
    if (stage_number > LastStage)
        stage_number = LastStage;
    // Walks down to the nearest stage where world_change_for_stage reports a change; stage 1 when
    // none does.
    for (int s = stage_number; s > 1; s--)
        if (world_change_for_stage(s) >= 0)
            return s;
    return 1;
}

int continue_stage_from_text(const std::string& text)
{
    int stage = 0;
    for_each_key_value(text, [&](const std::string& key, const std::string& value) {
        if (key != "stage")
            return;
        // A later "stage" key replaces an earlier one, and a malformed value resets the result to
        // none.
        stage = 0;
        // At most two digits, so stoi cannot overflow or throw.
        if (value.size() <= 2 && !value.empty() && value.find_first_not_of("0123456789") == std::string::npos)
            stage = std::stoi(value);
    });
    if (stage <= 1 || stage > LastStage || world_start_stage(stage) != stage)
        return 0;
    return stage;
}

std::string continue_text(int stage)
{
    return "# Zerla Realms: the stage a game may continue from\nstage = " + std::to_string(stage) + "\n";
}

int read_continue_stage()
{
    FILE* f = open_game_file(ContinueFileName, "rb");
    if (!f)
        return 0;
    std::string text;
    char chunk[512];
    size_t n;
    // Stops once 4096 bytes are held, so at most one more 512-byte chunk is appended.
    while (text.size() < 4096 && (n = fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    fclose(f);
    return continue_stage_from_text(text);
}

bool save_continue_stage(int stage)
{
    std::string text = continue_text(stage);
    return replace_game_file(ContinueFileName, text.data(), text.size());
}
