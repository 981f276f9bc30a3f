// Placeholder until the title screen lands.
#include "frontend/title.h"

#include "audio/sound.h"
#include "shell/display.h"
#include "shell/input.h"

TitleChoice run_title_screen(const uint8_t*, int)
{
    for (;;) {
        copy_frame_to_display();
        read_input();
        if (key_down(KeyEscape))
            return TitleChoice::Quit;
        if (key_down(Key1) || key_down(Key2))
            return TitleChoice::StartGame;
        flip_display();
        sound_poll();
    }
}
