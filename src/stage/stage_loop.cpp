// Placeholder until the stage loop lands: a stage ends as soon as a key
// says so.
#include "stage/stage_loop.h"

#include "shell/display.h"
#include "shell/input.h"
#include "audio/sound.h"

int32_t diamond_count = 0;
int32_t extra_life_threshold = 100;

StageResult play_stage(const uint8_t*, int)
{
    for (;;) {
        copy_frame_to_display();
        read_input();
        if (key_down(KeyEscape))
            return StageResult::Aborted;
        if (key_down(KeyDelete))
            return StageResult::LifeLost;
        if (key_down(KeyEnd))
            return StageResult::StageCleared;
        flip_display();
        sound_poll();
    }
}
