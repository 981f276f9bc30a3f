// headless.h: controls of the headless backend, for tests and tools.
// No window: pictures stay in memory, keys come from a script, sound goes
// to memory or a WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

struct HeadlessConfig {
    bool pixels_555 = false;   // 5-5-5 layout instead of 5-6-5
    bool pace_85hz = false;    // wait for 85 Hz deadlines at each flip
    bool window_fails = false; // platform_open_window reports failure
    bool keep_audio = true;    // keep everything queued in memory
    std::string wav_path;      // also write the sound to this file
};

void headless_configure(const HeadlessConfig& config);
const HeadlessConfig& headless_config();

// Called at every keyboard read with the number of reads before it; fills
// keys (already cleared) and may return Lost to test re-acquisition.
using HeadlessKeySource = KeyboardRead (*)(uint64_t read_index, uint8_t keys[256], void* context);
void headless_set_key_source(HeadlessKeySource source, void* context);

// Called after every flip with the flip number and the 320x240 picture.
using HeadlessFrameSink = void (*)(uint64_t frame_index, const uint16_t* pixels, void* context);
void headless_set_frame_sink(HeadlessFrameSink sink, void* context);

void headless_set_pad(bool present, const PlatformPad& pad);

// Queue window events as the window system would.
void headless_push_close_request();
void headless_push_active(bool active);

uint64_t headless_frame_count();
uint64_t headless_keyboard_reads();
uint64_t headless_keyboard_acquires();
const uint16_t* headless_front_picture();   // 320x240, last shown
const std::vector<int16_t>& headless_audio(); // interleaved stereo
int headless_audio_rate();
const std::string& headless_last_message(); // caption + "\n" + text
void headless_reset_counters();
