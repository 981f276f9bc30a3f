// title.cpp: the title screen: a gliding view of the title map, the credits
// scroller, the high-score overlay and the menu keys.
#include "frontend/title.h"

#include <cstdio>
#include <cstring>

#include "audio/sound.h"
#include "frontend/continue_point.h"
#include "stage/demo_file.h"
#include "install_layout.h"
#include "frontend/highscore.h"
#include "base/notice.h"
#include "render/blit.h"
#include "resources/screenshot.h"
#include "resources/world_graphics.h"
#include "base/display.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "stage/heroine.h"
#include "stage/items.h"
#include "stage/stage_loop.h"
#include "stage/stage_picture.h"
#include "stage/stage_world.h"

namespace {

// The keys come first: the scroller is all a newcomer reads on this screen.
constexpr char CreditsLine[] =
    "ZERLA REALMS V0.83 LINUX - ARROWS WALK, UP JUMPS - P PAUSES - ESC LEAVES A STAGE - SPACE GOES ON AFTER A STAGE "
    "- S SCORES - D DEMO - R RECORDS, U REPLAYS - MUSIC, LEVELS, CODE AND ART: THE ZERLA TEAM 2026";
static_assert(sizeof CreditsLine - 1 == 204, "the credits line is 204 characters");

constexpr unsigned char ScrollerEnd = 0xA7;
constexpr int ScrollerLeadingBlanks = 46;
constexpr int ScrollerTrailingBlanks = 37;
constexpr int ScrollerLength = ScrollerLeadingBlanks + 204 + 1 + ScrollerTrailingBlanks;  // 288

char scroller_text[ScrollerLength + 1];

void build_scroller()
{
    memset(scroller_text, ' ', ScrollerLength);
    memcpy(scroller_text + ScrollerLeadingBlanks, CreditsLine, 204);
    scroller_text[ScrollerLeadingBlanks + 204] = static_cast<char>(ScrollerEnd);
    scroller_text[ScrollerLength] = 0;
}

constexpr int AttractFrames = 11000;
constexpr int OverlayCycle = 3000;
constexpr int OverlayFrom = 2000;

// Title state of one visit.
struct TitleState {
    bool leave;
    bool diamond_reset_done;
    bool demo_keys_released;  // D and U both up since the title came
    int frame_counter;
    int overlay_counter;
    int scroller_index;
    double scroller_offset;
    double camera_speed;
};

TitleState title;

// Continuing: C or the pad's North button (Y, triangle) while the line
// offers a stage. Kept apart from the rest of the title's keys.
constexpr int TitleContinueButton = 3;
constexpr uint8_t KeyC = 0x2E;
struct TitleContinue {
    int stage;        // 0: nothing to continue
    bool chosen;
    char line[40];
};
TitleContinue title_continue;

void offer_continue()
{
    title_continue = TitleContinue{read_continue_stage(), false, {}};
    snprintf(title_continue.line, sizeof title_continue.line, "C: CONTINUE FROM STAGE %d", title_continue.stage);
}

bool continue_key_down()
{
    bool pad = input.pad_present && (input.pad.buttons[TitleContinueButton] & 0x80);
    return title_continue.stage > 0 && (key_down(KeyC) || pad);
}

// A notice for the title, and how many more frames it shows.
char notice_lines[2][41];
int notice_frames = 0;

// On a dark band, so it reads over whatever part of the map glides by.
void draw_notice()
{
    for (int y = 104; y < 128; y += 8)
        for (int x = 0; x < 320; x += 8)
            fill_block(x, y, 0);
    draw_text(notice_lines[0], -255, 108, text_colour);
    draw_text(notice_lines[1], -255, 117, text_colour);
}

// "VISIT US AT" and the homepage without its scheme and last slash, in
// capitals: the font has no small letters past o.
char visit_line[64];

void build_visit_line()
{
    const char* address = GameHomepage;
    if (const char* p = strstr(address, "://"))
        address = p + 3;
    snprintf(visit_line, sizeof visit_line, "VISIT US AT %s", address);
    size_t n = strlen(visit_line);
    if (n > 0 && visit_line[n - 1] == '/')
        visit_line[n - 1] = 0;
    for (char* p = visit_line; *p; p++)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
}

// The hall of fame's heading, rows of the picture laid on unblended: the
// title's clouds drift under the half-strength rest, never through it.
void draw_heading()
{
    for (int y = TitleHeadingTop; y <= TitleHeadingBottom; y++) {
        uint8_t* row = reinterpret_cast<uint8_t*>(back_buffer.pixels) + (ViewTop + y) * back_buffer.pitch;
        memcpy(reinterpret_cast<uint16_t*>(row) + ViewLeft, HallOfFamePicture + y * PictureWidth,
               PictureWidth * sizeof(uint16_t));
    }
}

void draw_overlay()
{
    blend_screen(HallOfFamePicture, 320);
    draw_heading();
    for (int row = 0; row < HighScoreRows; row++)
        draw_text(high_score_row(high_scores.entries[row]).c_str(), -255, 60 + 9 * row, text_colour);
    draw_text(visit_line, -255, 200, text_colour);
    draw_text("AND UPLOAD YOUR SCORE!", -255, 209, text_colour);
}

void advance_scroller()
{
    title.scroller_offset += 0.5;
    if (title.scroller_offset >= 8) {
        title.scroller_offset -= 8;
        unsigned char next = static_cast<unsigned char>(scroller_text[title.scroller_index + 1]);
        title.scroller_index++;
        if (next == ScrollerEnd) {
            title.scroller_index = 0;
            title.scroller_offset = 0;
        }
    }
}

// Glides right until the column past the screen's edge is the stop column,
// back to column 0, and again. The stored position may dip below 0 for a
// frame; the view never does.
double move_title_camera()
{
    int column = static_cast<int>(camera.scroll_x) / 8;
    if (map_cell(column + 40, 0) == StopTile)
        title.camera_speed = -title.camera_speed;
    if (camera.scroll_x < 0) {
        title.camera_speed = 1.0;
        camera.scroll_x = 0.0;
    }
    camera.scroll_x += title.camera_speed;
    return camera.scroll_x < 0 ? 0.0 : camera.scroll_x;
}

// The title's keys, with the pad's two menu buttons read as theirs: East
// shows the scores as S does, the right shoulder plays a demo as D does.
void read_title_input()
{
    read_input();
    if (pad_button_down(PadEastButton))
        input.keys[KeyS] = 0x80;
    if (pad_button_down(PadRightShoulderButton))
        input.keys[KeyD] = 0x80;
}

}  // namespace

void post_title_notice(const char* first, const char* second)
{
    snprintf(notice_lines[0], sizeof notice_lines[0], "%s", first);
    snprintf(notice_lines[1], sizeof notice_lines[1], "%s", second);
    notice_frames = TitleNoticeFrames;
}

TitleChoice run_title_screen(const uint8_t* map, int length)
{
    build_scroller();
    build_visit_line();
    load_title_map(map, length);
    camera.scroll_x = 0.0;
    camera.background_x = 0.0;
    render_status_labels();
    title = TitleState{false, false, false, 0, 0, 0, 0.0, 1.0};
    offer_continue();
    // The keys as they are now, not as the last screen left them; and a
    // demo key still held from before (a demo that played nothing returns
    // at once) must come up first, so one press plays one demo.
    read_title_input();

    for (;;) {
        if (!key_down(KeyD) && !key_down(KeyU))
            title.demo_keys_released = true;
        if (title.leave && key_down(KeyEscape))
            return TitleChoice::Quit;
        if (title.leave)
            return title_continue.chosen ? TitleChoice::ContinueGame : TitleChoice::StartGame;
        if (key_down(KeyEscape) || key_down(Key1) || key_down(Key2))
            title.leave = true;
        if (!title.leave && continue_key_down())
            title.leave = title_continue.chosen = true;

        draw_sprite(version_label, 250, 219, VersionLabelWidth, LabelHeight);
        draw_text("PRESS 1 OR 2 FOR ONE-PLAYER GAME", 20, 12, text_colour);
        if (title_continue.stage > 0)
            draw_text(title_continue.line, 20, 21, text_colour);
        draw_text(scroller_text + title.scroller_index, -static_cast<int>(title.scroller_offset), 30, text_colour);
        if (demo_mode == DemoMode::Recording) {
            draw_text("RECORDING ACTIVE", 20, 210, text_colour);
            char line[300];
            snprintf(line, sizeof line, "FILE: %s", demo_path);
            draw_text(line, 20, 219, text_colour);
        }

        if (title.overlay_counter > OverlayFrom || key_down(KeyS))
            draw_overlay();
        for (int line = 0; line < 2; line++)
            if (notice_line(line))
                draw_text(notice_line(line), -255, 190 + 9 * line, text_colour);
        notice_frame_done();
        if (notice_frames > 0) {
            notice_frames--;
            draw_notice();
        }
        title.overlay_counter = (title.overlay_counter + 1) % OverlayCycle;

        if (key_down(KeyR)) {
            demo_mode = DemoMode::Recording;
            snprintf(demo_path, sizeof demo_path, "%s", "RECORD.DMO");
        }
        if (title.demo_keys_released && key_down(KeyD))
            return TitleChoice::PlayDemo;
        if (title.demo_keys_released && key_down(KeyU))
            return TitleChoice::PlayUserDemo;
        if (title.frame_counter == AttractFrames)
            return TitleChoice::PlayDemo;

        copy_frame_to_display();
        read_title_input();
        if (key_down(KeyPadMultiply))
            save_screenshot();
        if (key_down(KeyK) && key_down(KeyM) && key_down(KeyV)) {
            game.cheat_mode = 1;
            play_effect(SoundEffect::Upgrade, 28);
            play_effect(SoundEffect::Upgrade, 30);
        }

        advance_scroller();
        double view_x = move_title_camera();
        draw_map_view(view_x);
        camera.background_x += title.camera_speed * 0.2;

        animate_items_by(title.frame_counter);
        move_pop_diamonds();

        if (title.leave && !title.diamond_reset_done) {
            diamond_count = 0;
            title.diamond_reset_done = true;
        }
        title.frame_counter++;
        camera.cloud_x[0] += 0.5;
        camera.cloud_x[1] += 0.25;

        flip_display();
    }
}
