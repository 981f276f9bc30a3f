// What the browser test asks of the game it drives: where the game stands,
// and a score worth a place in the hall of fame without playing for it.
#include <emscripten.h>

#include "stage/demo_file.h"
#include "frontend/highscore.h"
#include "stage/game_progress.h"
#include "stage/heroine.h"
#include "stage/stage_state.h"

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

extern "C" EMSCRIPTEN_KEEPALIVE void zerla_set_score(int score) { game.score = score; }
