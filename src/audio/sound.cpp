// Placeholder until the mixer lands: silent.
#include "audio/sound.h"

void sound_startup() {}
void sound_set_option(int, intptr_t) {}
bool sound_init() { return true; }
void sound_open_channels(int) {}
uint32_t load_raw_sample(const char*, int, int) { return 1; }
void play_sample(uint32_t, int, int, int, int, int) {}
uint32_t load_module(const char*) { return 1; }
uint32_t play_module(uint32_t, int) { return 1; }
void stop_module(uint32_t) {}
void free_module(uint32_t) {}
void sound_poll() {}
void sound_close() {}
void load_effect_samples() {}
void start_music(const char*, const char*) {}
void stop_music() {}
void play_effect(SoundEffect, int) {}
