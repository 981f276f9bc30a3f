// One stage: its start, the frame loop in its fixed order, the death
// fall, and the closing sequences (tally, game over).
#include "stage/stage_loop.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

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
#include "base/window_events.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "stage/creatures.h"
#include "stage/heroine.h"
#include "stage/items.h"
#include "stage/stage_picture.h"
#include "stage/stage_world.h"

bool draw_pictures = true;

namespace {

// The player's own Escape in this stage, as the keyboard gave it. During
// playback the recorded byte stands in for it in the key state, but the
// player who pressed it still wants out of the demo.
bool live_escape = false;
// Escape (or the pad's Back) pressed while paused: the next frame leaves.
bool escape_from_pause = false;

// Escape, or Back on the pad: the way out of a stage.
bool leave_held() { return key_down(KeyEscape) || pad_button_down(PadBackButton); }

void wait_leave_released()
{
    for (;;) {
        read_input();
        if (!leave_held())
            return;
        // Nothing moves while the key is held; spare the processor.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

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
    live_escape = false;
    escape_from_pause = false;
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

    if (driver.live_input) {
        read_input();
        // The pad's Back leaves as Escape does, and so is what a recording
        // keeps of it.
        if (pad_button_down(PadBackButton) || escape_from_pause)
            input.keys[KeyEscape] = 0x80;
        escape_from_pause = false;
    }
    if (key_down(KeyEscape)) {
        r.dead = r.finished = 1;
        live_escape = driver.live_input;
    }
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
    if (leave_held()) {
        wait_leave_released();
        return false;
    }
    return true;
}

// Any of the keys a player reaches for to go on: jump, Return, Space,
// Right Ctrl, and the pad's South (folded into jump) and Start.
bool tally_go_on_held()
{
    return key_down(KeySpace) || key_down(KeyRightCtrl) || key_down(KeyUp) || key_down(KeyReturn) ||
           key_down(KeyPadEnter) || pad_button_down(PadStartButton);
}

// Pause: P, the Pause key or the pad's Start, or the window losing the
// focus.
bool pause_keys_were_down = true;
int32_t focus_losses_seen = 0;
uint16_t paused_picture[PictureWidth * PictureHeight];

bool pause_keys_down() { return key_down(KeyP) || key_down(KeyPause) || pad_button_down(PadStartButton); }

bool pause_wanted()
{
    bool down = pause_keys_down();
    bool pressed = down && !pause_keys_were_down;
    pause_keys_were_down = down;
    int32_t losses = window_focus_losses();
    bool focus_lost = losses != focus_losses_seen;
    focus_losses_seen = losses;
    return pressed || focus_lost;
}

// The visible part of the back buffer, out and back in.
void keep_picture(uint16_t* to)
{
    const uint8_t* row = reinterpret_cast<const uint8_t*>(back_buffer.pixels) + ViewTop * back_buffer.pitch;
    for (int y = 0; y < PictureHeight; y++, row += back_buffer.pitch)
        memcpy(to + y * PictureWidth, reinterpret_cast<const uint16_t*>(row) + ViewLeft, PictureWidth * 2);
}

void put_back_picture(const uint16_t* from)
{
    uint8_t* row = reinterpret_cast<uint8_t*>(back_buffer.pixels) + ViewTop * back_buffer.pitch;
    for (int y = 0; y < PictureHeight; y++, row += back_buffer.pitch)
        memcpy(reinterpret_cast<uint16_t*>(row) + ViewLeft, from + y * PictureWidth, PictureWidth * 2);
}

// Shows the last picture with "PAUSED" on a dark band over the play field
// until a pause key is pressed again. Nothing of the stage runs; the sound
// waits. Escape or Back ends the pause and the stage; F12 and a close
// request end the program from inside read_input as anywhere.
void run_pause()
{
    keep_picture(paused_picture);
    pause_sound(true);
    pause_sid_player(true);
    bool released = !pause_keys_down();
    for (;;) {
        put_back_picture(paused_picture);
        for (int x = 128; x < 192; x += 8) {
            fill_block(x, 112, 0);
            fill_block(x, 120, 0);
        }
        draw_centred("PAUSED", 116);
        copy_frame_to_display();
        flip_display();
        read_input();
        if (leave_held()) {
            escape_from_pause = true;
            break;
        }
        if (!pause_keys_down())
            released = true;
        else if (released)
            break;
    }
    put_back_picture(paused_picture);
    pause_sound(false);
    pause_sid_player(false);
    pause_keys_were_down = pause_keys_down();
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
        if (idle_ticks > 0 && tally_go_on_held())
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
    // A pause key held from before must come up first.
    pause_keys_were_down = true;
    focus_losses_seen = window_focus_losses();
    while (stage_frame(driver)) {
        // Between two frames, so a paused stage is the same stage: no frame
        // runs, none is recorded. Demos are watched, not played: no pause.
        if (demo_mode != DemoMode::Playback && pause_wanted())
            run_pause();
    }
    close_stage_demo();

    if (key_down(KeyEscape) || live_escape) {
        wait_leave_released();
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
