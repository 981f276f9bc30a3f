/*
 * Keeps the music and effect levels and mute, turns volume-key presses into level changes, and
 * publishes the resulting gains through atomics for the mixer thread. set_volume installs levels
 * quietly, while take_volume_keys changes them, marks them for saving and starts the panel
 * countdown that save_volume_if_changed and draw_volume_panel then act on. draw_volume_panel
 * copies the pixels under the panel into under_panel before drawing, so undraw_volume_panel must
 * follow it on the same picture to put them back.
 */
#include "base/volume.h"

#include <atomic>
#include <cstring>

namespace {

// Read by the mixer on its own thread.
std::atomic<int> music_gain_now{256};
std::atomic<int> effect_gain_now{256};

// The game thread's copy of the levels; every change to it is followed by publish so the mixer's
// atomics match.
Preferences levels;
bool changed_since_save = false;
int panel_frames = 0;
// Whether each of VolumeKeys was down at the previous read, so a key held over many reads acts
// only once.
bool key_held[5] = {};

constexpr uint8_t VolumeKeys[5] = {KeyF6, KeyF7, KeyF8, KeyF9, KeyF10};

// While muted both gains are 0, whatever the levels; unmuting restores the gains from the levels,
// which mute leaves untouched.
void publish()
{
    music_gain_now = levels.muted ? 0 : volume_gain(levels.music_volume);
    effect_gain_now = levels.muted ? 0 : volume_gain(levels.effect_volume);
}

int clamp_level(int v) { return v < 0 ? 0 : (v > VolumeMax ? VolumeMax : v); }

// The panel: two rows, a word and ten blocks each, or the word MUTED.
constexpr int PanelWidth = 112;
constexpr int PanelHeight = 26;
// Centres the panel on the 320-wide picture: (320 - 112) / 2 = 104, so it covers x 104..215 and
// rows 200..225.
constexpr int PanelX = (320 - PanelWidth) / 2;
constexpr int PanelY = 200;
constexpr int BarX = 48;
// The pixels the panel covers, PanelWidth per row, refilled at each draw.
uint16_t under_panel[PanelWidth * PanelHeight];

// Five by seven letters, enough for the panel's words.
struct Glyph {
    char letter;
    const char* rows[7];
};

// A letter missing from this table draws nothing, but draw_word still moves on by its width.
const Glyph Glyphs[] = {
    {'M', {"X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"}},
    {'U', {"X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."}},
    {'S', {".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."}},
    {'I', {"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "XXXXX"}},
    {'C', {".XXXX", "X....", "X....", "X....", "X....", "X....", ".XXXX"}},
    {'E', {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"}},
    {'F', {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "X...."}},
    {'T', {"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."}},
    {'D', {"XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."}},
};

struct Picture {
    uint16_t* pixels;
    int pitch;
};

uint16_t* pixel(const Picture& p, int x, int y) { return p.pixels + y * p.pitch + x; }

void fill(const Picture& p, int x, int y, int w, int h, uint16_t colour)
{
    for (int row = 0; row < h; row++)
        for (int col = 0; col < w; col++)
            *pixel(p, x + col, y + row) = colour;
}

void draw_word(const Picture& p, const char* word, int x, int y, uint16_t colour)
{
    // Five pixels of glyph and one of gap: each character takes 6 pixels across.
    for (; *word; word++, x += 6)
        for (const Glyph& g : Glyphs)
            if (g.letter == *word)
                for (int row = 0; row < 7; row++)
                    for (int col = 0; col < 5; col++)
                        if (g.rows[row][col] == 'X')
                            *pixel(p, x + col, y + row) = colour;
}

void draw_row(const Picture& p, const char* word, int level, int y, uint16_t bright, uint16_t dim)
{
    draw_word(p, word, PanelX + 4, y, bright);
    if (levels.muted) {
        draw_word(p, "MUTED", PanelX + BarX + 8, y, bright);
        return;
    }
    // VolumeMax blocks 5 pixels wide at a 6-pixel step; the first `level` of them are bright.
    for (int i = 0; i < VolumeMax; i++)
        fill(p, PanelX + BarX + 6 * i, y, 5, 7, i < level ? bright : dim);
}

}  // namespace

void set_volume(const Preferences& prefs)
{
    levels = prefs;
    levels.music_volume = clamp_level(levels.music_volume);
    levels.effect_volume = clamp_level(levels.effect_volume);
    // Levels given, not changed by a key: nothing to save or show.
    changed_since_save = false;
    panel_frames = 0;
    publish();
}

Preferences current_volume() { return levels; }

int volume_gain(int level)
{
    level = clamp_level(level);
    // Squared against the top level: for a top level of 10, level 5 gives 25 * 256 / 100 = 64 and
    // level 10 gives 256.
    return level * level * 256 / (VolumeMax * VolumeMax);
}

int music_gain() { return music_gain_now; }
int effect_gain() { return effect_gain_now; }

void take_volume_keys(const uint8_t keys[256])
{
    for (int k = 0; k < 5; k++) {
        // The high bit of a key's byte marks it as down.
        bool down = (keys[VolumeKeys[k]] & 0x80) != 0;
        bool pressed = down && !key_held[k];
        key_held[k] = down;
        if (!pressed)
            continue;
        switch (VolumeKeys[k]) {
        // Mute only toggles; any of the four level keys clears it, even when clamping leaves the
        // level unchanged.
        case KeyF6: levels.muted = !levels.muted; break;
        case KeyF7: levels.music_volume = clamp_level(levels.music_volume - 1); levels.muted = false; break;
        case KeyF8: levels.music_volume = clamp_level(levels.music_volume + 1); levels.muted = false; break;
        case KeyF9: levels.effect_volume = clamp_level(levels.effect_volume - 1); levels.muted = false; break;
        case KeyF10: levels.effect_volume = clamp_level(levels.effect_volume + 1); levels.muted = false; break;
        }
        // A press against a limit counts as well: the panel shows and the unchanged levels are
        // marked for saving.
        changed_since_save = true;
        panel_frames = VolumePanelFrames;
        publish();
    }
}

int volume_panel_frames_left() { return panel_frames; }

void save_volume_if_changed()
{
    if (!changed_since_save)
        return;
    // A file that cannot be written keeps the levels for this run only.
    write_preferences(PreferencesFileName, levels);
    changed_since_save = false;
}

bool draw_volume_panel(uint16_t* pixels, int pitch, uint16_t bright, uint16_t dim, uint16_t back)
{
    // The countdown drops once per drawn frame; false means nothing was drawn and so nothing
    // should be undrawn.
    if (panel_frames <= 0 || !pixels)
        return false;
    panel_frames--;
    Picture picture{pixels, pitch};
    for (int row = 0; row < PanelHeight; row++)
        memcpy(under_panel + row * PanelWidth, pixel(picture, PanelX, PanelY + row), PanelWidth * sizeof(uint16_t));
    fill(picture, PanelX, PanelY, PanelWidth, PanelHeight, back);
    draw_row(picture, "MUSIC", levels.music_volume, PanelY + 3, bright, dim);
    draw_row(picture, "EFFECTS", levels.effect_volume, PanelY + 15, bright, dim);
    return true;
}

void undraw_volume_panel(uint16_t* pixels, int pitch)
{
    Picture picture{pixels, pitch};
    for (int row = 0; row < PanelHeight; row++)
        memcpy(pixel(picture, PanelX, PanelY + row), under_panel + row * PanelWidth, PanelWidth * sizeof(uint16_t));
}
