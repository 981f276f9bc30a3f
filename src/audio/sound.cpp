// The sound kit: 32 numbered channels of raw 8-bit samples, one XM module
// rendered by libopenmpt, and the emulated SID when it plays, mixed into
// 16-bit stereo. No mixing thread: sound_poll tops up the output queue
// once per frame.
#include "audio/sound.h"

#include <libopenmpt/libopenmpt.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "audio/sid_emu.h"
#include "platform/platform.h"
#include "shell/fatal.h"
#include "shell/files.h"

namespace {

// What the queue is topped up to at each poll: enough to cover a late
// frame at 85 Hz, little enough that an effect started this frame is heard
// within about 50 ms (the device's own buffer comes on top).
constexpr int QueueTargetMs = 36;
constexpr int RateMin = 8000;
constexpr int RateMax = 96000;
constexpr int ChunkFrames = 1024;
constexpr long SampleBytesMax = 16L * 1024 * 1024;
constexpr int ModuleSlots = 4;

struct Options {
    int mix_rate = 44100;
    int output_mode = 10;
    int buffer_ms = 500;
    int mix_quality = 0;
};

struct Sample {
    std::vector<uint8_t> data;
};

struct Channel {
    const Sample* sample = nullptr;
    uint64_t position = 0;  // 32.32 fixed point
    uint64_t step = 0;
    int left = 0;           // gains, 0..64 each
    int right = 0;
};

struct Module {
    openmpt_module* mod = nullptr;
    bool playing = false;
    uint32_t playback = 0;
};

Options options;
bool initialised = false;
bool device_open = false;
int rate = 44100;
int channel_count = 0;
Channel channels[SoundChannelsMax];
std::deque<Sample> samples;  // handle = index + 1; never moves once loaded
Module modules[ModuleSlots];   // handle = index + 1
uint32_t next_playback = 1;

int32_t mix_buffer[2 * ChunkFrames];
int16_t module_buffer[2 * ChunkFrames];
int16_t out_buffer[2 * ChunkFrames];

// The game's music and effects.
uint32_t current_module = 0;
uint32_t current_playback = 0;

struct EffectEntry {
    const char* file;
    const char* failure;
    int rate;
};

constexpr EffectEntry Effects[] = {
    {"Data\\star.raw", "Fatal error:\r\nUnable to load Title-Music Data\\STAR.RAW", 12000},
    {"Data\\Jump.raw", "Fatal error:\r\nUnable to load Title-Music Data\\JUMP.RAW", 6000},
    {"Data\\Smash.raw", "Fatal error:\r\nUnable to load Title-Music Data\\SMASH.RAW", 5000},
    {"Data\\Cry.raw", "Fatal error:\r\nUnable to load Title-Music Data\\Cry.RAW", 8000},
    {"Data\\Upgrade.raw", "Fatal error:\r\nUnable to load Title-Music Data\\Upgrade.RAW", 8000},
    {"Data\\crumble.raw", "Fatal error:\r\nUnable to load Title-Music Data\\Crumble.RAW", 3000},
};
uint32_t effect_handles[6] = {};

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

Module* module_for(uint32_t handle)
{
    if (handle < 1 || handle > ModuleSlots || !modules[handle - 1].mod)
        return nullptr;
    return &modules[handle - 1];
}

void mix_samples(int32_t* mix, int frames)
{
    for (int c = 0; c < channel_count; c++) {
        Channel& ch = channels[c];
        if (!ch.sample)
            continue;
        const uint8_t* data = ch.sample->data.data();
        uint64_t length = ch.sample->data.size();
        uint64_t end = length << 32;
        // A full-scale sample comes out at half of full scale: an effect
        // doubled on two channels, as the game plays some, still fits.
        int left = ch.left * 2;
        int right = ch.right * 2;
        int32_t* out = mix;
        for (int i = 0; i < frames; i++) {
            if (ch.position >= end) {
                ch.sample = nullptr;
                break;
            }
            uint64_t index = ch.position >> 32;
            int v = data[index] - 128;
            if (options.mix_quality == 1 && index + 1 < length) {
                int next = data[index + 1] - 128;
                uint32_t frac = static_cast<uint32_t>(ch.position) >> 16;
                v = v * 256 + static_cast<int>((next - v) * static_cast<int64_t>(frac) >> 8);
            } else {
                v *= 256;
            }
            out[0] += (v * left) >> 8;
            out[1] += (v * right) >> 8;
            out += 2;
            ch.position += ch.step;
        }
    }
}

void mix_modules(int32_t* mix, int frames)
{
    for (Module& m : modules) {
        if (!m.mod || !m.playing)
            continue;
        size_t got = openmpt_module_read_interleaved_stereo(m.mod, rate, static_cast<size_t>(frames), module_buffer);
        for (size_t i = 0; i < 2 * got; i++)
            mix[i] += module_buffer[i];
        if (got < static_cast<size_t>(frames))
            m.playing = false;  // played once to its end
    }
}

void mix_chunk(int16_t* out, int frames)
{
    memset(mix_buffer, 0, sizeof(int32_t) * 2 * static_cast<size_t>(frames));
    mix_modules(mix_buffer, frames);
    mix_samples(mix_buffer, frames);
    if (sid_emu_active())
        sid_emu_mix(mix_buffer, frames);
    for (int i = 0; i < 2 * frames; i++)
        out[i] = static_cast<int16_t>(clamp(mix_buffer[i], -32768, 32767));
}

}  // namespace

void sound_startup()
{
    options = Options{};
}

void sound_set_option(int option, intptr_t value)
{
    switch (option) {
    case SoundOptionMixRate: options.mix_rate = static_cast<int>(value); break;
    case SoundOptionOutputMode: options.output_mode = static_cast<int>(value); break;
    case SoundOptionBufferLength: options.buffer_ms = static_cast<int>(value); break;
    case SoundOptionMixQuality: options.mix_quality = static_cast<int>(value); break;
    default: break;  // the window handle means nothing here
    }
}

bool sound_init()
{
    if (initialised)
        sound_close();
    rate = clamp(options.mix_rate, RateMin, RateMax);
    // The platform output is always 16-bit stereo; the mode option only
    // said what the old kit should make of it.
    device_open = platform_audio_open(rate);
    initialised = true;
    return true;
}

void sound_open_channels(int count)
{
    channel_count = clamp(count, 0, SoundChannelsMax);
    for (Channel& ch : channels)
        ch = Channel{};
}

uint32_t load_raw_sample(const char* path, int sample_type, int loop_flag)
{
    // Only 8-bit unsigned mono, played once, is ever asked for.
    (void)sample_type;
    (void)loop_flag;
    FILE* f = open_game_file(path, "rb");
    if (!f)
        return 0;
    Sample sample;
    bool ok = fseek(f, 0, SEEK_END) == 0;
    long size = ok ? ftell(f) : -1;
    ok = ok && size >= 0 && size <= SampleBytesMax && fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        sample.data.resize(static_cast<size_t>(size));
        ok = fread(sample.data.data(), 1, sample.data.size(), f) == sample.data.size();
    }
    fclose(f);
    if (!ok)
        return 0;
    samples.push_back(std::move(sample));
    return static_cast<uint32_t>(samples.size());
}

void play_sample(uint32_t sample, int channel, int priority, int sample_rate, int volume, int panning)
{
    (void)priority;  // matters only when the kit picks the channel itself
    if (channel < 0 || channel >= channel_count || sample < 1 || sample > samples.size())
        return;
    Channel& ch = channels[channel];
    ch.sample = &samples[sample - 1];
    ch.position = 0;
    int r = clamp(sample_rate, 1, 1000000);
    ch.step = (static_cast<uint64_t>(r) << 32) / static_cast<uint64_t>(rate);
    int v = clamp(volume, 0, 64);
    int pan = clamp(panning, -64, 64);
    ch.left = v * clamp(64 - pan, 0, 64) / 64;
    ch.right = v * clamp(64 + pan, 0, 64) / 64;
}

uint32_t load_module(const char* path)
{
    int slot = -1;
    for (int i = 0; i < ModuleSlots; i++)
        if (!modules[i].mod) {
            slot = i;
            break;
        }
    if (slot < 0)
        return 0;
    FILE* f = open_game_file(path, "rb");
    if (!f)
        return 0;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t got;
    while ((got = fread(block, 1, sizeof block, f)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    fclose(f);
    openmpt_module* mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                             nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                             nullptr, nullptr);
    if (!mod)
        return 0;
    // Ordinary mixing takes the nearest sample point; interpolating uses
    // libopenmpt's own filter.
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                    options.mix_quality == 1 ? 0 : 1);
    modules[slot].mod = mod;
    modules[slot].playing = false;
    modules[slot].playback = 0;
    return static_cast<uint32_t>(slot + 1);
}

uint32_t play_module(uint32_t module, int loop_flag)
{
    Module* m = module_for(module);
    if (!m)
        return 0;
    // Looping goes on from the module's restart position each time.
    openmpt_module_set_repeat_count(m->mod, loop_flag ? -1 : 0);
    openmpt_module_set_position_order_row(m->mod, 0, 0);
    m->playing = true;
    m->playback = next_playback++;
    if (next_playback == 0)
        next_playback = 1;
    return m->playback;
}

void stop_module(uint32_t playback)
{
    for (Module& m : modules)
        if (m.mod && m.playback == playback && playback != 0) {
            m.playing = false;
            m.playback = 0;
        }
}

void free_module(uint32_t module)
{
    Module* m = module_for(module);
    if (!m)
        return;
    openmpt_module_destroy(m->mod);
    *m = Module{};
}

void sound_mix(int16_t* out, int frames)
{
    while (frames > 0) {
        int n = frames < ChunkFrames ? frames : ChunkFrames;
        mix_chunk(out, n);
        out += 2 * n;
        frames -= n;
    }
}

void sound_render(int frames)
{
    while (frames > 0) {
        int n = frames < ChunkFrames ? frames : ChunkFrames;
        mix_chunk(out_buffer, n);
        platform_audio_queue(out_buffer, n);
        frames -= n;
    }
}

void sound_poll()
{
    if (!initialised || !device_open)
        return;
    int most = rate * clamp(options.buffer_ms, 1, 200) / 1000;
    int target = rate * QueueTargetMs / 1000;
    if (target > most)
        target = most;
    int queued = static_cast<int>(platform_audio_queued_frames());
    if (queued < target)
        sound_render(target - queued);
}

void sound_close()
{
    if (!initialised)
        return;
    for (Channel& ch : channels)
        ch = Channel{};
    for (Module& m : modules)
        if (m.mod) {
            openmpt_module_destroy(m.mod);
            m = Module{};
        }
    current_module = 0;
    current_playback = 0;
    if (device_open)
        platform_audio_close();
    device_open = false;
    initialised = false;
}

int sound_output_rate() { return initialised ? rate : clamp(options.mix_rate, RateMin, RateMax); }
bool sound_device_open() { return device_open; }

bool sound_channel_busy(int channel)
{
    return channel >= 0 && channel < SoundChannelsMax && channels[channel].sample != nullptr;
}

bool sound_module_position(uint32_t module, double* seconds, int* order)
{
    Module* m = module_for(module);
    if (!m)
        return false;
    *seconds = openmpt_module_get_position_seconds(m->mod);
    *order = openmpt_module_get_current_order(m->mod);
    return true;
}

double sound_module_duration(uint32_t module)
{
    Module* m = module_for(module);
    return m ? openmpt_module_get_duration_seconds(m->mod) : 0;
}

int sound_module_channels(uint32_t module)
{
    Module* m = module_for(module);
    return m ? openmpt_module_get_num_channels(m->mod) : 0;
}

// ---------------------------------------------------------------------------
// The game's music and effects.

void load_effect_samples()
{
    for (int i = 0; i < 6; i++) {
        effect_handles[i] = load_raw_sample(Effects[i].file, 1, 0);
        if (!effect_handles[i])
            fatal_error(Effects[i].failure);
    }
}

void start_music(const char* path, const char* failure_message)
{
    current_module = load_module(path);
    if (!current_module)
        fatal_error(failure_message);
    current_playback = play_module(current_module, 1);
}

void stop_music()
{
    stop_module(current_playback);
    free_module(current_module);
    current_module = 0;
    current_playback = 0;
}

void play_effect(SoundEffect effect, int channel)
{
    int i = static_cast<int>(effect);
    if (i < 0 || i >= 6)
        return;
    play_sample(effect_handles[i], channel, 255, Effects[i].rate, 64, 0);
}
