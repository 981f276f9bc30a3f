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

void sound_startup();
void sound_set_option(int option, intptr_t value);
bool sound_init();
void sound_open_channels(int count);
uint32_t load_raw_sample(const char* path, int sample_type, int loop_flag);
void play_sample(uint32_t sample, int channel, int priority, int rate, int volume, int panning);
uint32_t load_module(const char* path);
uint32_t play_module(uint32_t module, int loop_flag);
void stop_module(uint32_t playback);
void free_module(uint32_t module);
void sound_poll();
void sound_close();

// Start-up step: the six effect samples, fatal when one is missing.
void load_effect_samples();

void start_music(const char* path, const char* failure_message);
void stop_music();
void play_effect(SoundEffect effect, int channel);
