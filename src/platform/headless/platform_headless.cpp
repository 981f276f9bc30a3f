// The headless backend: same contract as the SDL2 one, nothing on screen.
#include "platform/headless/headless.h"
#include "platform/common/backend.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/common/audio_period.h"

namespace {

HeadlessConfig config;
HeadlessKeySource key_source = nullptr;
void* key_context = nullptr;
HeadlessFrameSink frame_sink = nullptr;
void* frame_context = nullptr;

bool window_open = false;
uint16_t front_picture[PictureWidth * PictureHeight];
uint64_t frames = 0;
uint64_t keyboard_reads = 0;
uint64_t keyboard_acquires = 0;
std::deque<PlatformEvent> events;
std::string last_message;

bool pad_is_present = false;
PlatformPad pad_state;

bool audio_open = false;
int audio_rate = 0;
int audio_period = 0;
PlatformAudioPull audio_pull = nullptr;
void* audio_context = nullptr;
// Fractional frames carry over between flips: at 44100 Hz each flip owes 518.82 frames, so the
// first pulls 518 and keeps 0.82, and the second pulls 519 and keeps 0.65.
double flip_frames_owed = 0;  // by default the device takes rate/85 frames a flip
constexpr int PullFramesMax = 4096;
// Used only by pull_now on the caller's thread; the real-time device pulls into buffers of its
// own.
int16_t pull_buffer[2 * PullFramesMax];

// What the device has played, filled by whichever thread pulls.
std::mutex audio_lock;
bool keep_audio = true;
std::vector<int16_t> audio_samples;
FILE* wav_file = nullptr;
// Data bytes written so far; the header is rewritten with this count.
uint32_t wav_bytes = 0;

std::thread device_thread;
std::atomic<bool> device_running{false};
std::atomic<uint64_t> gap_frames{0};


void put_le32(uint8_t* p, uint32_t v)
{
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
    p[2] = (v >> 16) & 0xFF;
    p[3] = (v >> 24) & 0xFF;
}

void write_wav_header()
{
    // The 44-byte PCM WAV header: format 1, two channels, with the sizes patched in below.
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0};
    put_le32(h + 4, 36 + wav_bytes);
    put_le32(h + 24, static_cast<uint32_t>(audio_rate));
    // Byte rate and block align count two 16-bit channels, which is 4 bytes a frame.
    put_le32(h + 28, static_cast<uint32_t>(audio_rate) * 4);
    h[32] = 4;
    h[34] = 16;
    memcpy(h + 36, "data", 4);
    put_le32(h + 40, wav_bytes);
    // Rewritten in place, then back to the end so that later samples append.
    fseek(wav_file, 0, SEEK_SET);
    fwrite(h, 1, sizeof h, wav_file);
    fseek(wav_file, 0, SEEK_END);
}

void record_audio(const int16_t* samples, int frames)
{
    std::lock_guard<std::mutex> guard(audio_lock);
    // Interleaved stereo: two values a frame.
    if (keep_audio)
        audio_samples.insert(audio_samples.end(), samples, samples + 2 * frames);
    if (wav_file) {
        fwrite(samples, sizeof(int16_t), 2 * static_cast<size_t>(frames), wav_file);
        wav_bytes += static_cast<uint32_t>(4 * frames);
    }
}

void pull_now(int frames)
{
    while (frames > 0) {
        // Chunks no larger than pull_buffer: 10000 frames go as 4096, 4096 and 1808.
        int n = frames < PullFramesMax ? frames : PullFramesMax;
        audio_pull(pull_buffer, n, audio_context);
        record_audio(pull_buffer, n);
        frames -= n;
    }
}

// A sound card with two buffers of audio_period frames: it plays at the
// rate by the clock and asks for the next buffer when one is left. When it
// reaches the end of what it was given it plays silence, a gap.
void real_time_device(int rate, int period)
{
    using Clock = std::chrono::steady_clock;
    std::vector<int16_t> buffer(2 * static_cast<size_t>(period));
    std::vector<int16_t> silence(2 * static_cast<size_t>(period));
    const Clock::time_point start = Clock::now();
    auto played_by_now = [&] {
        // Frames that a card at this rate would have played since the device started.
        return static_cast<uint64_t>(std::chrono::duration<double>(Clock::now() - start).count() * rate);
    };
    uint64_t handed = 0;
    while (device_running.load()) {
        uint64_t played = played_by_now();
        // The clock has passed everything handed over: the shortfall counts as a gap, is recorded
        // as silence, and handed catches up so that it is counted once.
        if (played > handed) {
            gap_frames += played - handed;
            for (uint64_t left = played - handed; left > 0;) {
                int n = left < static_cast<uint64_t>(period) ? static_cast<int>(left) : period;
                record_audio(silence.data(), n);
                left -= static_cast<uint64_t>(n);
            }
            handed = played;
        }
        // Stays at most two periods ahead of playback: with a period of 256 it pulls while handed
        // is below played plus 512.
        if (handed < played + 2 * static_cast<uint64_t>(period)) {
            audio_pull(buffer.data(), period, audio_context);
            record_audio(buffer.data(), period);
            handed += static_cast<uint64_t>(period);
            continue;
        }
        // Sleeps until only one buffer is left unplayed, which the check above then refills.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                                  static_cast<double>(handed - period) / rate)));
    }
}

// As the SDL2 device: stopped before anything it pulls from is torn down,
// however the program ends.
void close_at_exit() { platform_audio_close(); }

}  // namespace

// The frame clock restarts, so pacing under the new settings counts from the next flip.
void headless_configure(const HeadlessConfig& c) { config = c; restart_frame_clock(); }
const HeadlessConfig& headless_config() { return config; }
void headless_set_key_source(HeadlessKeySource source, void* context) { key_source = source; key_context = context; }
void headless_set_frame_sink(HeadlessFrameSink sink, void* context) { frame_sink = sink; frame_context = context; }
void headless_set_pad(bool present, const PlatformPad& pad) { pad_is_present = present; pad_state = pad; }
void headless_push_close_request() { events.push_back({PlatformEventKind::CloseRequested, false}); }
void headless_push_active(bool active) { events.push_back({PlatformEventKind::ActiveChanged, active}); }
uint64_t headless_frame_count() { return frames; }
uint64_t headless_keyboard_reads() { return keyboard_reads; }
uint64_t headless_keyboard_acquires() { return keyboard_acquires; }
const uint16_t* headless_front_picture() { return front_picture; }
const std::vector<int16_t>& headless_audio() { return audio_samples; }
int headless_audio_rate() { return audio_rate; }
uint64_t headless_audio_gap_frames() { return gap_frames.load(); }

void headless_audio_pull(int frames)
{
    // Ignored while the real-time thread runs, so only one thread ever pulls.
    if (audio_open && audio_pull && !device_running.load())
        pull_now(frames);
}
const std::string& headless_last_message() { return last_message; }
void headless_reset_counters()
{
    frames = 0;
    keyboard_reads = 0;
    keyboard_acquires = 0;
    events.clear();
    // The sample vector is cleared under the lock because the device thread may be appending to
    // it.
    std::lock_guard<std::mutex> guard(audio_lock);
    audio_samples.clear();
    last_message.clear();
}

namespace {

void take_signals()
{
    if (take_close_signal())
        events.push_back({PlatformEventKind::CloseRequested, false});
}

}  // namespace

bool platform_poll_event(PlatformEvent* event)
{
    // Signals become events at each poll, queued behind whatever is already waiting.
    take_signals();
    if (events.empty())
        return false;
    *event = events.front();
    events.pop_front();
    return true;
}

bool platform_peek_event()
{
    take_signals();
    return !events.empty();
}

void platform_wait_event(PlatformEvent* event)
{
    // Nobody else can post here: a wait with nothing queued would never end,
    // so it answers as if the window system had closed the window.
    if (!platform_poll_event(event))
        *event = {PlatformEventKind::CloseRequested, false};
}

void platform_message_box(const char* caption, const char* text, bool)
{
    std::string lines = message_box_text(text);
    // Kept for tests and printed to stderr; nothing waits for a button.
    last_message = std::string(caption) + "\n" + lines;
    fprintf(stderr, "%s: %s\n", caption, lines.c_str());
}

bool platform_open_window(bool)
{
    if (config.window_fails)
        return false;
    window_open = true;
    // Both pictures start zeroed, which is black in either pixel layout.
    memset(back_picture, 0, sizeof back_picture);
    memset(front_picture, 0, sizeof front_picture);
    // As on a desktop: a new top-most window makes the application active.
    events.push_back({PlatformEventKind::ActiveChanged, true});
    return true;
}

void platform_close_window() { window_open = false; }
bool platform_window_exists() { return window_open; }

PlatformPixelMasks platform_pixel_masks()
{
    // The 5-5-5 and 5-6-5 channel masks for red, green and blue.
    if (config.pixels_555)
        return {0x7C00, 0x03E0, 0x001F};
    return {0xF800, 0x07E0, 0x001F};
}

bool platform_flip()
{
    if (!window_open)
        return false;
    // Shows what platform_copy_frame last put into back_picture.
    memcpy(front_picture, back_picture, sizeof front_picture);
    if (config.pace_85hz)
        wait_for_next_frame();
    // Skipped when no device is open or when the real-time thread pulls instead.
    if (audio_open && audio_pull && !device_running.load()) {
        flip_frames_owed += audio_rate / 85.0;
        int n = static_cast<int>(flip_frames_owed);
        flip_frames_owed -= n;
        pull_now(n);
    }
    // The sink gets the number before it is counted, so the first flip is 0.
    if (frame_sink)
        frame_sink(frames, front_picture, frame_context);
    frames++;
    return true;
}

uint16_t* platform_lock_front(int* pitch_bytes)
{
    *pitch_bytes = PictureWidth * 2;
    // The game can draw here directly; rows are packed, PictureWidth * 2 bytes apart.
    return front_picture;
}

void platform_unlock_front() {}

KeyboardRead platform_read_keyboard(uint8_t keys[256])
{
    // The source sees the count of earlier reads, which is 0 for the first.
    uint64_t index = keyboard_reads++;
    memset(keys, 0, 256);
    // With no source, every key reads as up.
    if (!key_source)
        return KeyboardRead::Ok;
    return key_source(index, keys, key_context);
}

bool platform_acquire_keyboard()
{
    keyboard_acquires++;
    return true;
}

void platform_release_keyboard() {}

bool platform_pad_present() { return pad_is_present; }

bool platform_read_pad(PlatformPad* pad)
{
    if (!pad_is_present)
        return false;
    *pad = pad_state;
    return true;
}

bool platform_audio_open(int rate, PlatformAudioPull pull, void* context)
{
    // A static local, so the exit handler is registered once per process, on the first open.
    static bool exit_handler = std::atexit(close_at_exit) == 0;
    (void)exit_handler;
    // Reopening closes the previous device first, together with its thread and WAV file.
    platform_audio_close();
    // A rejected open leaves the device closed.
    if (!pull || rate <= 0)
        return false;
    audio_open = true;
    audio_rate = rate;
    audio_pull = pull;
    audio_context = context;
    flip_frames_owed = 0;
    gap_frames = 0;
    {
        std::lock_guard<std::mutex> guard(audio_lock);
        keep_audio = config.keep_audio;
        audio_samples.clear();
        if (!config.wav_path.empty()) {
            wav_file = fopen(config.wav_path.c_str(), "wb");
            wav_bytes = 0;
            // When the file cannot be opened, sound goes to memory only and the open still
            // succeeds.
            if (wav_file)
                write_wav_header();
        }
    }
    if (config.real_time_audio) {
        // For example, 48000 Hz gives 256 frames a pull unless the config sets its own period.
        audio_period = config.audio_period_frames > 0 ? config.audio_period_frames : audio_period_frames(rate);
        device_running = true;
        // Started after every field it reads has been set.
        device_thread = std::thread(real_time_device, rate, audio_period);
    } else {
        // Frames a flip, rounded: (44100 + 42) / 85 gives 519.
        audio_period = (rate + 42) / 85;
    }
    return true;
}

void platform_audio_close()
{
    // The thread is joined before the header rewrite, so no pull records anything once closing has
    // begun.
    if (device_running.load()) {
        device_running = false;
        device_thread.join();
    }
    std::lock_guard<std::mutex> guard(audio_lock);
    if (wav_file) {
        // The header is rewritten with the final sizes before the file is closed.
        write_wav_header();
        fclose(wav_file);
        wav_file = nullptr;
    }
    audio_open = false;
    audio_pull = nullptr;
    audio_period = 0;
}

int platform_audio_period_frames() { return audio_period; }
