// display.h: the picture every screen composes, its pixel layout, colours
// and presentation.
#pragma once

#include <cstdint>

struct PixelFormat {
    int red_shift, green_shift, blue_shift;
    int red_scale, green_scale, blue_scale;
    uint16_t half_mask;
};

struct PixelBuffer {
    uint16_t* pixels;
    int width;
    int height;
    int pitch;  // bytes between row starts
};

constexpr int BackBufferWidth = 640;
constexpr int BackBufferHeight = 480;
constexpr int ViewLeft = 160;  // the visible picture's place in the BackBuffer
constexpr int ViewTop = 120;

// The 640x480 picture whose window (160,120)-(480,360) is what shows.
extern PixelBuffer back_buffer;

// Blend masks (kept up to date by the image loader), and whether the
// blitters take their packed (SSE2) forms.
extern uint16_t half_mask;
extern uint32_t half_mask_pair;
extern int simd_available;

extern uint16_t text_colour;
extern uint16_t dim_text_colour;

int count_trailing_zero_bits(uint32_t mask);
// Layout of the display's pixels, derived from its channel masks.
PixelFormat pixel_format();
PixelFormat pixel_format_from_masks(uint16_t red_mask, uint16_t green_mask, uint16_t blue_mask);
uint16_t make_colour(int red, int green, int blue);
uint16_t make_colour_in(const PixelFormat& format, int red, int green, int blue);

// 1 on success, 0 when the window cannot be created; display failures are
// fatal inside.
int create_window_and_display();
void make_named_colours();

void copy_frame_to_display();
void flip_display();

// The visible picture, for the LOADING text and the screenshot.
uint16_t* lock_front_surface(int* pitch_bytes);
void unlock_front_surface();

// Lets go of the display; after this nothing may be presented. Safe to
// call more than once.
void release_display_surfaces();
