// web.h: what the browser backend asks of the page (library_zerla.js).
#pragma once

#include <cstdint>

extern "C" {

// Puts rows first..last-1 of the 320x240 RGBA picture on the canvas.
void web_show_rows(const uint32_t* rgba, int first, int last);
// Told after each flip, for the page's frame hooks.
void web_frame_shown(double flip);
// 0 none, 1 close request, 2 focus gained, 3 focus lost.
int web_take_event();
void web_message(const char* caption, const char* text);

int web_pad_present();
// x, y (-1000..1000), then 32 buttons in the desktop's order; 0 without a pad.
int web_read_pad(int32_t* state);

// The page pulls the mix through zerla_audio_pull once sound may start.
int web_audio_open(int rate);
void web_audio_close();
int web_audio_period();

// Music: libopenmpt in the page's AudioWorklet.
void web_music_load(int id, const uint8_t* bytes, int size);
void web_music_play(int id, int repeat_count, int interpolation);
void web_music_stop(int id);
}
