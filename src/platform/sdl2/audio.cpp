// audio.cpp: the SDL2 sound device. SDL's audio thread calls our mixer
// whenever the device wants the next buffer, so the sound goes on however
// late the game's own thread is.
#include <SDL.h>

#include <cstdlib>

#include "platform/common/audio_period.h"
#include "platform/platform.h"

namespace {

SDL_AudioDeviceID device = 0;
int period = 0;
PlatformAudioPull pull = nullptr;
void* pull_context = nullptr;

void SDLCALL fill(void*, Uint8* stream, int bytes)
{
    pull(reinterpret_cast<int16_t*>(stream), bytes / 4, pull_context);
}

// A fatal error ends the program without closing the sound: the device
// must stop pulling before the mixer's state is torn down.
void close_at_exit() { platform_audio_close(); }

}  // namespace

bool platform_audio_open(int rate, PlatformAudioPull p, void* context)
{
    static bool exit_handler = std::atexit(close_at_exit) == 0;
    (void)exit_handler;
    platform_audio_close();
    if (!p || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    pull = p;
    pull_context = context;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(audio_period_frames(rate));
    want.callback = fill;
    // No changes allowed: SDL converts for a device that differs, and the
    // callback always gets the buffer asked for.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device)
        return false;
    period = have.samples;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void platform_audio_close()
{
    // Returns once the audio thread has stopped.
    if (device)
        SDL_CloseAudioDevice(device);
    device = 0;
    period = 0;
}

int platform_audio_period_frames() { return period; }
