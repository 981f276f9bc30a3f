// present.h: how the SDL2 backend puts a 320x240 picture into the window.
// Where there is no graphics processor we scale it ourselves, by a whole
// factor, straight into the window surface; where there is one it goes up
// as a streaming texture in the display's layout and the processor scales
// it by the same factor.
#pragma once

#include <cstdint>

struct SDL_Window;

// Picks the way for this window; false when none works.
bool present_open(SDL_Window* window, bool two_x_only);
void present_close();

// Shows a picture (320x240, rows 640 bytes apart) centred in the window at
// the largest whole factor that fits, 2 at most with two_x_only, on black.
void present_picture(const uint16_t* picture);

// The window was resized or uncovered: the next picture redraws all of it.
void present_window_changed();

// "window surface" or "streaming texture (<renderer>)", for the frame report.
const char* present_way();
