// display.cpp: the BackBuffer, colours and presentation.
#include "base/display.h"

#include "base/settings.h"
#include "platform/platform.h"
#include "base/fatal.h"
#include "base/volume.h"
#include "base/window_events.h"

namespace {

// Kept for the whole run; its address never changes, so the blitters need
// no lock per frame.
alignas(64) uint16_t back_pixels[BackBufferWidth * BackBufferHeight];
bool display_ready = false;

}  // namespace

PixelBuffer back_buffer = {back_pixels, BackBufferWidth, BackBufferHeight, BackBufferWidth * 2};
uint16_t half_mask = 0;
uint32_t half_mask_pair = 0;
int simd_available = 0;
uint16_t text_colour = 0;
uint16_t dim_text_colour = 0;

int count_trailing_zero_bits(uint32_t mask)
{
    int n = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        n++;
    }
    return n;
}

PixelFormat pixel_format_from_masks(uint16_t red_mask, uint16_t green_mask, uint16_t blue_mask)
{
    PixelFormat f{};
    f.red_shift = count_trailing_zero_bits(red_mask);
    f.green_shift = count_trailing_zero_bits(green_mask);
    f.blue_shift = count_trailing_zero_bits(blue_mask);
    f.red_scale = (red_mask >> f.red_shift) > 31 ? 2 : 1;
    f.green_scale = (green_mask >> f.green_shift) > 31 ? 2 : 1;
    f.blue_scale = (blue_mask >> f.blue_shift) > 31 ? 2 : 1;
    // Each channel one bit narrower, at the channel's place.
    auto half = [](int scale, int shift) { return static_cast<uint16_t>(((scale == 2 ? 31 : 15)) << shift); };
    f.half_mask = static_cast<uint16_t>(half(f.red_scale, f.red_shift) | half(f.green_scale, f.green_shift) |
                                        half(f.blue_scale, f.blue_shift));
    return f;
}

PixelFormat pixel_format()
{
    PlatformPixelMasks m = platform_pixel_masks();
    return pixel_format_from_masks(m.red_mask, m.green_mask, m.blue_mask);
}

uint16_t make_colour_in(const PixelFormat& f, int red, int green, int blue)
{
    return static_cast<uint16_t>((((red / 2) * f.red_scale) << f.red_shift) +
                                 (((green / 2) * f.green_scale) << f.green_shift) +
                                 (((blue / 2) * f.blue_scale) << f.blue_shift));
}

uint16_t make_colour(int red, int green, int blue) { return make_colour_in(pixel_format(), red, green, blue); }

int create_window_and_display()
{
    if (!platform_open_window(settings.high_res_override))
        return 0;
    display_ready = true;
    simd_available = platform_cpu_has_simd() ? 1 : 0;
    return 1;
}

void make_named_colours()
{
    text_colour = make_colour(57, 57, 25);
    dim_text_colour = make_colour(50, 50, 30);
}

void copy_frame_to_display()
{
    if (!display_ready)
        return;
    uint16_t* picture = back_buffer.pixels + ViewTop * (back_buffer.pitch / 2) + ViewLeft;
    bool panel = volume_panel_frames_left() > 0 &&
                 draw_volume_panel(picture, back_buffer.pitch / 2, text_colour, make_colour(20, 20, 16), make_colour(0, 0, 0));
    platform_copy_frame(picture, back_buffer.pitch);
    if (panel)
        undraw_volume_panel(picture, back_buffer.pitch / 2);
}

void flip_display()
{
    if (!display_ready || !platform_flip())
        fatal_error("Fatal error while double-buffering!\n");
    // A close request (close box, F12) ends the program between two frames,
    // so no further frame is presented.
    handle_close_request_during_frame();
}

uint16_t* lock_front_surface(int* pitch_bytes)
{
    return platform_lock_front(pitch_bytes);
}

void unlock_front_surface() { platform_unlock_front(); }

void release_display_surfaces()
{
    if (!display_ready)
        return;
    display_ready = false;
    platform_close_window();
}
