// The game's entry in a browser. The page has put the data under
// /zerla/share/zerla-realms, opened the player's folder in the browser's
// storage at /save and, when a stage file was given, left it in /stage.
#include <sys/stat.h>
#include <unistd.h>

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "frontend/demo_state.h"
#include "frontend/highscore.h"
#include "shell/game_state.h"
#include "shell/shell.h"
#include "stage/heroine.h"
#include "stage/stage_run.h"

// For the browser test: where the game stands.
extern "C" EMSCRIPTEN_KEEPALIVE int zerla_game_state(int what)
{
    switch (what) {
    case 0: return static_cast<int>(game.world);
    case 1: return game.stage_number;
    case 2: return game.score;
    case 3: return game.lives;
    case 4: return stage_run.frame_counter;
    case 5: return static_cast<int>(demo_mode);
    case 6: return high_scores.entries[0].score;
    case 7: return game.external_stage_loaded;
    case 8: return static_cast<int>(camera.scroll_x + heroine.screen_x);
    default: return -1;
    }
}

// For the browser test: a score worth a place in the hall of fame without
// playing for it.
extern "C" EMSCRIPTEN_KEEPALIVE void zerla_set_score(int score) { game.score = score; }

int main(int argc, char** argv)
{
    // The game finds its data beside a program in /zerla/bin, as in an
    // install, and keeps the player's files where XDG_DATA_HOME says.
    mkdir("/zerla", 0755);
    mkdir("/zerla/bin", 0755);
    if (chdir("/zerla/bin") != 0)
        return 1;
    setenv("XDG_DATA_HOME", "/save", 1);
    std::string stage_file;
    for (int i = 1; i < argc; i++) {
        if (!stage_file.empty())
            stage_file += ' ';
        stage_file += argv[i];
    }
    return game_main(stage_file.c_str());
}
