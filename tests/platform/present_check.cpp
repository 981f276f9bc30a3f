// present_check: the SDL2 backend shows a picture in its window, and the
// window is read back from the X server and compared, pixel by pixel, with
// the picture as it must appear: each pixel a factor x factor block, its
// channels widened to the display's, centred, black around it.
//
//   present_check [--two-x] [--toggle] [--resize W H] WIDTH HEIGHT FACTOR
//
// --two-x opens with the 640x480 override, --toggle presses Alt+Enter twice
// (full screen and back), --resize makes the X window W x H behind SDL's
// back. WIDTH HEIGHT FACTOR are what the window must then be and show.
// Before the window is read, a few rows of the picture change for the
// last frames. Prints what it found; exit status 0 when every pixel is
// right.
#include "platform/platform.h"
#include "platform/sdl2/present.h"
#include "platform/sdl2/scale_picture.h"

#include <SDL.h>
// After our own headers: Xlib defines None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

uint16_t picture[PictureWidth * PictureHeight];

// Every one of the 65536 pixel values appears, and neighbours differ.
void make_picture()
{
    for (int i = 0; i < PictureWidth * PictureHeight; i++)
        picture[i] = static_cast<uint16_t>(i * 40503u);
}

// A few scattered rows change, as from one frame to the next: near ones
// go out together, far ones apart, the last row too.
void change_some_rows()
{
    for (int y : {0, 5, 6, 7, 9, 60, 120, 121, 239})
        for (int x = 0; x < PictureWidth; x++)
            picture[y * PictureWidth + x] = static_cast<uint16_t>(~picture[y * PictureWidth + x] + x);
}

void show_frames(int n)
{
    for (int i = 0; i < n; i++) {
        platform_copy_frame(picture, PictureWidth * 2);
        platform_flip();
    }
}

void press_alt_enter()
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&e);
}

Window find_window(Display* d, Window w)
{
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        bool found = strcmp(name, "Zerla Realms") == 0;
        XFree(name);
        if (found)
            return w;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window hit = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !hit; i++)
            hit = find_window(d, children[i]);
        if (children)
            XFree(children);
    }
    return hit;
}

// A channel of a read pixel against the 8-bit value it should hold,
// compared at the channel's own width.
bool channel_matches(unsigned long pixel, unsigned long mask, uint32_t want8)
{
    if (mask == 0)
        return false;
    int width = __builtin_popcountl(mask);
    unsigned long got = (pixel & mask) >> __builtin_ctzl(mask);
    return got == (want8 >> (8 - width));
}

}  // namespace

int main(int argc, char** argv)
{
    bool two_x = false, toggle = false;
    int resize_w = 0, resize_h = 0;
    int a = 1;
    for (; a < argc && argv[a][0] == '-'; a++) {
        if (!strcmp(argv[a], "--two-x"))
            two_x = true;
        else if (!strcmp(argv[a], "--toggle"))
            toggle = true;
        else if (!strcmp(argv[a], "--resize") && a + 2 < argc) {
            resize_w = atoi(argv[++a]);
            resize_h = atoi(argv[++a]);
        }
    }
    if (argc - a != 3) {
        fprintf(stderr, "usage: present_check [--two-x] [--toggle] [--resize W H] WIDTH HEIGHT FACTOR\n");
        return 2;
    }
    const int want_w = atoi(argv[a]), want_h = atoi(argv[a + 1]), want_factor = atoi(argv[a + 2]);

    setenv("ZERLA_WINDOWED", "1", 1);
    setenv("ZERLA_NO_MESSAGE_BOX", "1", 1);
    if (!platform_open_window(two_x)) {
        fprintf(stderr, "present_check: no window\n");
        return 1;
    }
    make_picture();
    show_frames(10);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        fprintf(stderr, "present_check: no display\n");
        return 1;
    }
    if (toggle) {
        press_alt_enter();
        show_frames(20);
        press_alt_enter();
        show_frames(20);
    }
    if (resize_w > 0) {
        XResizeWindow(d, find_window(d, DefaultRootWindow(d)), static_cast<unsigned>(resize_w),
                      static_cast<unsigned>(resize_h));
        XSync(d, False);
        show_frames(20);
    }
    change_some_rows();
    show_frames(3);
    XSync(d, False);

    Window w = find_window(d, DefaultRootWindow(d));
    XWindowAttributes attributes;
    if (!w || !XGetWindowAttributes(d, w, &attributes)) {
        fprintf(stderr, "present_check: the window is not to be found\n");
        return 1;
    }
    const int width = attributes.width, height = attributes.height;
    XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                              ZPixmap);
    if (!image) {
        fprintf(stderr, "present_check: cannot read the window\n");
        return 1;
    }
    const int x0 = (width - want_factor * PictureWidth) / 2, y0 = (height - want_factor * PictureHeight) / 2;
    long wrong = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            int px = x - x0, py = y - y0;
            bool inside = px >= 0 && py >= 0 && px < want_factor * PictureWidth && py < want_factor * PictureHeight;
            uint32_t want = inside ? expand_565(picture[py / want_factor * PictureWidth + px / want_factor],
                                                ScaledFormat::Xrgb8888)
                                   : 0;
            unsigned long got = XGetPixel(image, x, y);
            bool ok = channel_matches(got, image->red_mask, (want >> 16) & 0xFF) &&
                      channel_matches(got, image->green_mask, (want >> 8) & 0xFF) &&
                      channel_matches(got, image->blue_mask, want & 0xFF);
            if (!ok && wrong++ < 3)
                fprintf(stderr, "present_check: pixel (%d, %d) is 0x%lx, wanted 0x%06x\n", x, y, got, want & 0xFFFFFF);
        }
    printf("window %dx%d, depth %d, factor %d, %s: %ld pixels wrong\n", width, height, image->depth, want_factor,
           present_way(), wrong);
    XDestroyImage(image);
    XCloseDisplay(d);
    platform_close_window();
    bool size_ok = width == want_w && height == want_h;
    if (!size_ok)
        fprintf(stderr, "present_check: the window should be %dx%d\n", want_w, want_h);
    return size_ok && wrong == 0 ? 0 : 1;
}
