// headless.h: controls of the headless backend, for tests and tools.
// No window: pictures stay in memory, keys come from a script, sound goes
// to memory or a WAV file.
//
// The pretend sound device pulls the mixer, as a real one does. By default
// it takes 1/85 s of sound at every flip, on the game's thread, so a run
// sounds the same every time. With real_time_audio it pulls on a thread
// of its own at the pace of a sound card, and counts the times it found
// nothing ready (what a listener hears as a gap).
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
    bool real_time_audio = false;
    int audio_period_frames = 0;  // real time: frames a pull, 0 as the SDL2 backend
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
// Interleaved stereo; with real_time_audio read it after closing the output.
const std::vector<int16_t>& headless_audio();
int headless_audio_rate();
// Pulls frames now, on the caller's thread: for tests, and for tools that
// render faster than real time. Not with real_time_audio.
void headless_audio_pull(int frames);
// Real time: frames of silence the device had to play for want of sound.
uint64_t headless_audio_gap_frames();
const std::string& headless_last_message(); // caption + "\n" + text
void headless_reset_counters();
