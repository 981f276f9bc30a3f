// volume.h: music and effect volume and mute as the game plays them, the
// keys that change them on any screen, and the level shown for a moment
// after a key.
#pragma once

#include <cstdint>

#include "base/preferences.h"

// F6 mutes and unmutes; F7/F8 turn the music down/up, F9/F10 the effects.
// No screen of the game reads these keys for anything else.
enum : uint8_t {
    KeyF6 = 0x40,
    KeyF7 = 0x41,
    KeyF8 = 0x42,
    KeyF9 = 0x43,
    KeyF10 = 0x44,
};

// Frames the level stays on screen after the last volume key.
constexpr int VolumePanelFrames = 128;

// The levels the mixer plays at (game thread); start-up sets the file's.
// Nothing is shown or saved for them.
void set_volume(const Preferences& prefs);
Preferences current_volume();

// Gain for a level 0..10 in 256ths: the square of the level, so each
// step sounds about as big as the last.
int volume_gain(int level);
// What the mixer multiplies by, in 256ths, mute included. Any thread.
int music_gain();
int effect_gain();

// Called with each fresh read of the keys: a volume key going down
// changes its level once (a change of volume also ends a mute).
void take_volume_keys(const uint8_t keys[256]);
// Frames the level has still to show.
int volume_panel_frames_left();

// Writes the preferences file when a key changed the levels since the
// last write; called between stages and at shut-down, never in a frame.
void save_volume_if_changed();

// Around the copy of a frame to the display: draws the level into the
// 320x240 picture (its top left pixel, pixels from one row to the next)
// while it shows, and afterwards puts back what was under it, so no
// screen ever finds it in its own picture. The display gives the colours.
bool draw_volume_panel(uint16_t* picture, int pitch, uint16_t bright, uint16_t dim, uint16_t back);
void undraw_volume_panel(uint16_t* picture, int pitch);
