// present.cpp: the picture into the window, scaled by our own packed code.
//
// Scaling 320x240 to a large window is most of what showing a frame costs.
// Without a graphics processor (a virtual machine, a remote desktop, a
// missing driver) every renderer SDL offers draws in software, slower than
// our own scaler writing straight into the window surface, which the
// window system then takes as it is. With one, the picture goes up as a
// streaming texture of its own size in the display's layout, and the
// processor enlarges it by the same whole factor, each texel the nearest:
// a ninth of the bytes a 3x texture would take, and the same pixels.
#include "platform/sdl2/present.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/platform.h"
#include "platform/sdl2/scale_picture.h"

namespace {

constexpr int PicturePitch = PictureWidth * 2;
constexpr unsigned GlRendererName = 0x1F01;  // GL_RENDERER
constexpr int BandsMax = 16;
constexpr int BridgedRows = 4;  // unchanged rows between two bands cheaper to send than split

struct Layout {
    int factor = 1;
    SDL_Rect place = {0, 0, PictureWidth, PictureHeight};
};

// Picture rows first .. first + rows - 1.
struct Band {
    int first;
    int rows;
};

SDL_Window* window = nullptr;
bool two_x_only = false;
char way[64] = "none";
bool redraw_all = true;  // the window is new, resized or uncovered

// The picture the target holds. Most frames change only part of it (the
// title screen about 60 % of its rows): only the changed rows are scaled
// and handed on.
uint16_t shown[PictureWidth * PictureHeight];
bool shown_valid = false;

// The window surface, where there is no graphics processor.
bool use_surface = false;
SDL_Surface* last_surface = nullptr;
int last_surface_w = 0;
int last_surface_h = 0;
// For a surface layout we do not write ourselves, or a window smaller than
// the picture: scaled here first, then blitted (and clipped) by SDL.
SDL_Surface* staging = nullptr;

// The streaming texture, where there is one.
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
Uint32 texture_pixel_format = SDL_PIXELFORMAT_ARGB8888;
ScaledFormat texture_format = ScaledFormat::Xrgb8888;

Layout layout_for(int out_w, int out_h)
{
    Layout l;
    while (l.factor < ScaleFactorMax && (l.factor + 1) * PictureWidth <= out_w &&
           (l.factor + 1) * PictureHeight <= out_h)
        l.factor++;
    if (two_x_only && l.factor > 2)
        l.factor = 2;
    l.place.w = l.factor * PictureWidth;
    l.place.h = l.factor * PictureHeight;
    l.place.x = (out_w - l.place.w) / 2;
    l.place.y = (out_h - l.place.h) / 2;
    return l;
}

bool scaled_format_of(Uint32 pixel_format, ScaledFormat* format)
{
    switch (pixel_format) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888: *format = ScaledFormat::Xrgb8888; return true;
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ABGR8888: *format = ScaledFormat::Xbgr8888; return true;
    case SDL_PIXELFORMAT_RGB565: *format = ScaledFormat::Rgb565; return true;
    default: return false;
    }
}

// A renderer that claims acceleration may still draw on the processor:
// Mesa's llvmpipe and its kin behind OpenGL.
bool draws_in_software(SDL_Renderer* r)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED) ||
        strcmp(info.name, "software") == 0)
        return true;
    if (strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = get_string ? reinterpret_cast<const char*>(get_string(GlRendererName)) : nullptr;
    if (!name)
        return false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"})
        if (strstr(name, soft))
            return true;
    return false;
}

void choose_texture_format()
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0)
        return;
    for (Uint32 wanted : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888,
                          SDL_PIXELFORMAT_ABGR8888})
        for (Uint32 i = 0; i < info.num_texture_formats; i++)
            if (info.texture_formats[i] == wanted) {
                texture_pixel_format = wanted;
                scaled_format_of(wanted, &texture_format);
                snprintf(way, sizeof way, "streaming texture (%s)", info.name);
                return;
            }
    snprintf(way, sizeof way, "streaming texture (%s)", info.name);
}

void drop_texture()
{
    if (texture)
        SDL_DestroyTexture(texture);
    texture = nullptr;
}

void drop_staging()
{
    if (staging)
        SDL_FreeSurface(staging);
    staging = nullptr;
}

// Scales into the staging surface (made again when the factor changes).
SDL_Surface* staged(const uint16_t* picture, const Layout& l)
{
    if (staging && staging->w != l.place.w)
        drop_staging();
    if (!staging)
        staging = SDL_CreateRGBSurfaceWithFormat(0, l.place.w, l.place.h, 32, SDL_PIXELFORMAT_RGB888);
    if (staging)
        scale_picture(picture, PicturePitch, l.factor, staging->pixels, staging->pitch, ScaledFormat::Xrgb8888);
    return staging;
}

// The rows of picture that differ from shown, as at most BandsMax bands,
// and shown brought up to date. All of it when shown is not valid.
int changed_bands(const uint16_t* picture, Band* bands)
{
    int n = 0;
    for (int y = 0; y < PictureHeight; y++) {
        const uint16_t* row = picture + y * PictureWidth;
        uint16_t* old = shown + y * PictureWidth;
        if (shown_valid && memcmp(row, old, PicturePitch) == 0)
            continue;
        memcpy(old, row, PicturePitch);
        if (n > 0 && (y - (bands[n - 1].first + bands[n - 1].rows) <= BridgedRows || n == BandsMax))
            bands[n - 1].rows = y + 1 - bands[n - 1].first;
        else
            bands[n++] = {y, 1};
    }
    shown_valid = true;
    return n;
}

void present_on_surface(const uint16_t* picture)
{
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s)
        return;
    // A resize hands us a new surface, uncleared.
    if (s != last_surface || s->w != last_surface_w || s->h != last_surface_h) {
        last_surface = s;
        last_surface_w = s->w;
        last_surface_h = s->h;
        redraw_all = true;
    }
    Layout l = layout_for(s->w, s->h);
    if (redraw_all) {
        SDL_FillRect(s, nullptr, 0);
        shown_valid = false;
    }
    ScaledFormat format;
    if (!scaled_format_of(s->format->format, &format) || l.place.x < 0 || l.place.y < 0) {
        // Rare enough to go out whole every time.
        if (SDL_Surface* from = staged(picture, l)) {
            SDL_Rect place = l.place;
            SDL_BlitSurface(from, nullptr, s, &place);
        }
        SDL_UpdateWindowSurface(window);
        shown_valid = false;
        redraw_all = false;
        return;
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)
        return;
    Band bands[BandsMax];
    int n = changed_bands(picture, bands);
    SDL_Rect rects[BandsMax];
    for (int i = 0; i < n; i++) {
        int top = l.place.y + bands[i].first * l.factor;
        auto* at = static_cast<uint8_t*>(s->pixels) + top * s->pitch + l.place.x * s->format->BytesPerPixel;
        scale_picture_rows(picture + bands[i].first * PictureWidth, PicturePitch, bands[i].rows, l.factor, at, s->pitch,
                           format);
        rects[i] = {l.place.x, top, l.place.w, bands[i].rows * l.factor};
    }
    if (SDL_MUSTLOCK(s))
        SDL_UnlockSurface(s);
    // The black around the picture goes out again only when the window is
    // new or was uncovered.
    if (redraw_all)
        SDL_UpdateWindowSurface(window);
    else if (n > 0)
        SDL_UpdateWindowSurfaceRects(window, rects, n);
    redraw_all = false;
}

void present_on_texture(const uint16_t* picture)
{
    if (!texture) {
        texture = SDL_CreateTexture(renderer, texture_pixel_format, SDL_TEXTUREACCESS_STREAMING, PictureWidth,
                                    PictureHeight);
        shown_valid = false;
        if (!texture)
            return;
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    Band bands[BandsMax];
    int n = changed_bands(picture, bands);
    if (n == 0 && !redraw_all)
        return;  // the screen already shows it
    // One band from the first changed row to the last goes to the driver.
    if (n > 0) {
        const int first = bands[0].first, rows = bands[n - 1].first + bands[n - 1].rows - first;
        SDL_Rect band = {0, first, PictureWidth, rows};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, &band, &pixels, &pitch) == 0) {
            scale_picture_rows(picture + first * PictureWidth, PicturePitch, rows, 1, pixels, pitch, texture_format);
            SDL_UnlockTexture(texture);
        } else {
            shown_valid = false;
        }
    }
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    Layout l = layout_for(out_w, out_h);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &l.place);
    SDL_RenderPresent(renderer);
    redraw_all = false;
}

}  // namespace

bool present_open(SDL_Window* w, bool two_x)
{
    present_close();
    window = w;
    two_x_only = two_x;
    redraw_all = true;
    // A renderer named in SDL_RENDER_DRIVER is taken as asked, except the
    // software one, which the window surface does better.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool named = asked && *asked;
    if (!(named && SDL_strcasecmp(asked, "software") == 0)) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer && !named && draws_in_software(renderer)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    }
    if (!renderer) {
        // SDL would otherwise put its own renderer behind the surface.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_GetWindowSurface(window)) {
            use_surface = true;
            snprintf(way, sizeof way, "window surface");
            return true;
        }
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer)
            return false;
    }
    choose_texture_format();
    return true;
}

void present_close()
{
    drop_texture();
    drop_staging();
    if (renderer)
        SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    use_surface = false;
    last_surface = nullptr;
    shown_valid = false;
    window = nullptr;
}

void present_picture(const uint16_t* picture)
{
    if (!window)
        return;
    if (use_surface)
        present_on_surface(picture);
    else if (renderer)
        present_on_texture(picture);
}

void present_window_changed() { redraw_all = true; }

const char* present_way() { return way; }
