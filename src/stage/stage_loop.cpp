// One stage: its start, the frame loop in its fixed order, the death
// fall, and the closing sequences (tally, game over).
#include "stage/stage_loop.h"

#include <cstdio>
#include <cstring>

#include "audio/sid_player.h"
#include "audio/sound.h"
#include "base/settings.h"
#include "platform/platform.h"
#include "render/blit.h"
#include "resources/screenshot.h"
#include "resources/world_graphics.h"
#include "base/display.h"
#include "base/files.h"
#include "base/notice.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "stage/creatures.h"
#include "stage/heroine.h"
#include "stage/items.h"
#include "stage/stage_picture.h"
#include "stage/stage_world.h"

bool draw_pictures = true;

namespace {

void death_step()
{
    StageRun& r = stage_run;
    if (!r.death_started) {
        r.death_started = 1;
        diamond_count = 0;
        extra_life_threshold = 100;
        heroine.hero_frame = 25;
        heroine.vx = 0;
        heroine.vy = -3.0;
        play_effect(SoundEffect::Cry, 28);
        play_effect(SoundEffect::Cry, 30);
    }
    if (r.gravity_clock % 7 == 0)
        heroine.vy += 0.5;
    if (heroine.y > 230)
        r.finished = 1;
}

// x -255 asks draw_text to centre the line.
void draw_centred(const char* text, int y) { draw_text(text, -255, y, text_colour); }

}  // namespace

void begin_stage(const uint8_t* data, int length)
{
    stage_run = StageRun{};
    stage_run.f1_released = 1;
    reset_heroine();
    sensed = {TileClass::Empty, TileClass::Empty, TileClass::Empty, TileClass::Empty};
    load_stage(data, length);
    render_status_labels();
}

bool stage_frame(const FrameDriver& driver)
{
    StageRun& r = stage_run;
    if (r.dead && r.finished)
        return false;

    if (r.frame_counter % FrameTimeSlots == 0) {
        int64_t sum = 0;
        for (int t : r.frame_times)
            sum += t;
        r.average_frame_time = static_cast<float>(static_cast<double>(sum) * 0.005);
    }
    r.frame_counter++;
    const int slot = r.frame_counter % FrameTimeSlots;
    if (driver.present)
        r.frame_start = platform_ticks_ms();

    if (key_down(KeyF1)) {
        if (r.f1_released) {
            r.f1_released = 0;
            overlay_shown = !overlay_shown;
        }
    } else {
        r.f1_released = 1;
    }

    if (driver.present) {
        if (draw_pictures) {
            draw_stage_frame(camera.scroll_x);
            draw_status_line();
            if (overlay_shown)
                draw_performance_overlay(r.average_frame_time);
            for (int line = 0; line < 2; line++)
                if (notice_line(line))
                    draw_text(notice_line(line), -255, 200 + 9 * line, text_colour);
        }
        notice_frame_done();
        copy_frame_to_display();
    }

    if (driver.live_input)
        read_input();
    if (key_down(KeyEscape))
        r.dead = r.finished = 1;
    demo_frame_keys(input.keys);
    if (key_down(KeyEscape))
        r.dead = r.finished = 1;

    if (driver.live_input && key_down(KeyPadMultiply))
        save_screenshot();

    restart_paces();
    sense_surroundings();

    if (sensed.below == TileClass::Exit || sensed.above == TileClass::Exit)
        return false;
    if (game.cheat_mode && key_down(KeyEnd)) {
        if (driver.live_input)
            wait_for_release(KeyEnd);
        return false;
    }

    if (key_down(KeyDelete)) {
        if (driver.live_input)
            wait_for_release(KeyDelete);
        r.dead = 1;
    } else if (!r.dead && r.move_clock % 8 == 0) {
        steer_heroine();
    }

    if (r.stage_clock % 85 == 0 && game.stage_time > 0)
        game.stage_time--;
    if (!key_down(KeyUp))
        release_jump();
    if (!r.dead)
        apply_gravity_and_walls();
    move_heroine();
    animate_heroine();
    collect_items();
    check_deadly_tiles();
    if (!r.dead)
        touch_creatures();
    animate_items();
    move_pop_diamonds();

    if (heroine.y > 180)
        r.dead = 1;
    if (r.dead)
        death_step();

    r.move_clock++;
    r.stage_clock++;
    r.gravity_clock++;
    r.walk_clock++;
    update_creatures();
    camera.cloud_x[0] += 0.5;
    camera.cloud_x[1] += 0.25;

    if (driver.present) {
        r.frame_times[slot] = static_cast<int32_t>(platform_ticks_ms() - r.frame_start);
        flip_display();
    }
    return true;
}

bool step_stage_frame(uint8_t keys)
{
    memset(input.keys, 0, sizeof input.keys);
    input.keys[KeyLeft] = (keys & StepLeft) ? 0x80 : 0;
    input.keys[KeyRight] = (keys & StepRight) ? 0x80 : 0;
    input.keys[KeyUp] = (keys & StepUp) ? 0x80 : 0;
    input.keys[KeyEscape] = (keys & StepEscape) ? 0x80 : 0;
    return stage_frame(FrameDriver{false, false});
}

StageResult stage_outcome()
{
    if (key_down(KeyEscape))
        return StageResult::Aborted;
    if (stage_run.dead)
        return StageResult::LifeLost;
    return StageResult::StageCleared;
}

namespace {

// One frame of a closing sequence: the stage behind the picture laid over
// it at half strength, and whatever the sequence writes on top. The keys
// are read after the flip; false when Escape cut the sequence short.
template <typename Overlay>
bool closing_frame(const uint16_t* picture, Overlay write_on_top)
{
    copy_frame_to_display();
    if (draw_pictures) {
        draw_stage_frame(camera.scroll_x);
        blend_screen(picture, PictureWidth);
    }
    write_on_top();
    flip_display();
    read_input();
    if (key_down(KeyEscape)) {
        wait_for_release(KeyEscape);
        return false;
    }
    return true;
}

}  // namespace

void play_tally()
{
    int n = 0;
    int idle_ticks = 0;
    for (;;) {
        n++;
        bool went_on = closing_frame(LevelCompletedPicture, [&] {
            if (n % 4 == 0) {
                if (game.stage_time > 0) {
                    game.stage_time--;
                    game.score += 40;
                    play_effect(SoundEffect::Star, 29);
                } else {
                    idle_ticks++;
                }
            }
            if (draw_pictures) {
                char line[64];
                draw_centred("TIME    BONUS   SCORE", 70);
                snprintf(line, sizeof line, "%2d   x    40 = %6d", game.stage_time, game.score);
                if (line[0] == ' ')
                    line[0] = '0';
                draw_centred(line, 80);
            }
        });
        if (!went_on) {
            game.score += game.stage_time * 50;
            return;
        }
        if (idle_ticks > 15) {
            if (draw_pictures) {
                char line[64];
                draw_centred("ZERLA GET READY", 130);
                snprintf(line, sizeof line, "STAGE %d", game.stage_number + 1);
                draw_centred(line, 140);
            }
            if (idle_ticks == 30) {
                // Nobody is at the keys while a demo plays: after one showing
                // of the next stage's name, attract mode goes on by itself.
                if (demo_mode == DemoMode::Playback)
                    return;
                idle_ticks = 0;
                continue;
            }
        }
        if (idle_ticks > 0 && (key_down(KeySpace) || key_down(KeyRightCtrl)))
            return;
    }
}

void play_game_over()
{
    if (settings.hardsid_output)
        select_subtune(7);
    for (int i = 0; i < 425; i++) {
        if (!closing_frame(GameOverPicture, [] { update_creatures(); }))
            break;
    }
}

StageResult play_stage(const uint8_t* data, int length)
{
    begin_stage(data, length);
    open_stage_demo(game.world, game.stage_number);
    const FrameDriver driver{true, true};
    while (stage_frame(driver)) {
    }
    close_stage_demo();

    if (key_down(KeyEscape)) {
        wait_for_release(KeyEscape);
        return StageResult::Aborted;
    }
    if (stage_run.dead) {
        // A demo's lost life ends the demo: no game over, and no name entry
        // waiting for a player who is not there. Lives and score at playback
        // are whatever the last game left.
        if (game.lives == 1 && demo_mode != DemoMode::Playback)
            play_game_over();
        return StageResult::LifeLost;
    }
    play_tally();
    return StageResult::StageCleared;
}
