// sound.h: the sound kit (our own mixer over libopenmpt) and the game's
// music and effects on top of it.
#pragma once

#include <cstdint>

enum class SoundEffect { Star, Jump, Smash, Cry, Upgrade, Crumble };

// Kit options by their old numbers.
enum : int {
    SoundOptionMixRate = 1,
    SoundOptionOutputMode = 2,
    SoundOptionBufferLength = 3,
    SoundOptionWindow = 6,
    SoundOptionMixQuality = 11,
};

constexpr int SoundChannelsMax = 32;

void sound_startup();
void sound_set_option(int option, intptr_t value);
// Opens the output; without an audio device the kit plays into silence
// and still reports success.
bool sound_init();
void sound_open_channels(int count);
uint32_t load_raw_sample(const char* path, int sample_type, int loop_flag);
void play_sample(uint32_t sample, int channel, int priority, int rate, int volume, int panning);
uint32_t load_module(const char* path);
uint32_t play_module(uint32_t module, int loop_flag);
void stop_module(uint32_t playback);
void free_module(uint32_t module);
// Safe without sound_init and more than once.
void sound_close();

// Start-up step: the six effect samples, fatal when one is missing.
void load_effect_samples();

void start_music(const char* path, const char* failure_message);
void stop_music();
void play_effect(SoundEffect effect, int channel);
// While paused the output is silence: the music waits where it stood and
// the effects playing at the pause are dropped. (A SID tune is paused on
// its own, with pause_sid_player.)
void pause_sound(bool paused);

// ---------------------------------------------------------------------------
// For tools, tests and benchmarks.

// The rate the kit mixes at (the option until sound_init opens it).
int sound_output_rate();
// True when sound_init found an audio device.
bool sound_device_open();
// Mixes frames of interleaved stereo into out, advancing everything that
// plays: what the output device calls for each buffer. Any thread.
void sound_mix(int16_t* out, int frames);
// Whether a sample still plays on the channel.
bool sound_channel_busy(int channel);
// Where a loaded module's playback stands (seconds into the song, order);
// false for an unknown handle.
bool sound_module_position(uint32_t module, double* seconds, int* order);
double sound_module_duration(uint32_t module);
int sound_module_channels(uint32_t module);
