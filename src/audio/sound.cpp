// The sound kit: 32 numbered channels of raw 8-bit samples, one XM module
// rendered by libopenmpt, and the emulated SID when it plays, mixed into
// 16-bit stereo.
//
// The output device pulls the mix on its own thread, buffer by buffer, so
// the sound neither waits for the game's frames nor stops when one is
// late. The game's thread changes what plays under mixer_lock, holding it
// only to set a few fields: reading and parsing files and freeing modules
// happen outside it.
#include "audio/sound.h"

#include <libopenmpt/libopenmpt.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "audio/sid_emu.h"
#include "platform/platform.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/volume.h"

namespace {

constexpr int RateMin = 8000;
constexpr int RateMax = 96000;
constexpr int ChunkFrames = 1024;
constexpr long SampleBytesMax = 16L * 1024 * 1024;
constexpr int ModuleSlots = 4;

// The options the mixer has a use for; the output mode and the buffer
// length meant something only to the old kit's own device code.
struct Options {
    int mix_rate = 44100;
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

// The game's thread only.
Options options;
bool initialised = false;
bool device_open = false;
uint32_t next_playback = 1;

// Set before the device opens, read by the mixer.
int rate = 44100;
int mix_quality = 0;

// Everything the mixer reads or advances.
std::mutex mixer_lock;
bool sound_paused = false;  // under mixer_lock
int channel_count = 0;
Channel channels[SoundChannelsMax];
std::deque<Sample> samples;  // handle = index + 1; never moves once loaded
Module modules[ModuleSlots];   // handle = index + 1
int32_t mix_buffer[2 * ChunkFrames];
int16_t module_buffer[2 * ChunkFrames];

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

// With mixer_lock held.
int free_module_slot()
{
    for (int i = 0; i < ModuleSlots; i++)
        if (!modules[i].mod)
            return i;
    return -1;
}

// With mixer_lock held.
Module* module_for(uint32_t handle)
{
    if (handle < 1 || handle > ModuleSlots || !modules[handle - 1].mod)
        return nullptr;
    return &modules[handle - 1];
}

void mix_samples(int32_t* mix, int frames, int gain)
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
        int left = ch.left * 2 * gain >> 8;
        int right = ch.right * 2 * gain >> 8;
        int32_t* out = mix;
        if (ch.position >= end) {
            ch.sample = nullptr;
            continue;
        }
        for (int i = 0; i < frames; i++) {
            uint64_t index = ch.position >> 32;
            int v = data[index] - 128;
            if (mix_quality == 1 && index + 1 < length) {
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
            if (ch.position >= end) {  // the last point: the channel is free at once
                ch.sample = nullptr;
                break;
            }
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

// With mixer_lock held.
void mix_chunk(int16_t* out, int frames)
{
    memset(mix_buffer, 0, sizeof(int32_t) * 2 * static_cast<size_t>(frames));
    if (sound_paused) {
        memset(out, 0, sizeof(int16_t) * 2 * static_cast<size_t>(frames));
        return;
    }
    // The music (module or SID) at the player's music volume, then the
    // effects at theirs.
    mix_modules(mix_buffer, frames);
    if (sid_emu_active())
        sid_emu_mix(mix_buffer, frames);
    int music = music_gain();
    if (music < 256)
        for (int i = 0; i < 2 * frames; i++)
            mix_buffer[i] = static_cast<int32_t>(static_cast<int64_t>(mix_buffer[i]) * music >> 8);
    mix_samples(mix_buffer, frames, effect_gain());
    for (int i = 0; i < 2 * frames; i++)
        out[i] = static_cast<int16_t>(clamp(mix_buffer[i], -32768, 32767));
}

// The device asks for the next buffer (on its own thread).
void pull_mix(int16_t* out, int frames, void*) { sound_mix(out, frames); }

}  // namespace

void sound_startup()
{
    options = Options{};
}

void sound_set_option(int option, intptr_t value)
{
    switch (option) {
    case SoundOptionMixRate: options.mix_rate = static_cast<int>(value); break;
    case SoundOptionMixQuality: options.mix_quality = static_cast<int>(value); break;
    default: break;  // window handle, output mode, buffer length
    }
}

bool sound_init()
{
    if (initialised)
        sound_close();
    rate = clamp(options.mix_rate, RateMin, RateMax);
    mix_quality = options.mix_quality;
    device_open = platform_audio_open(rate, pull_mix, nullptr);
    initialised = true;
    return true;
}

void sound_open_channels(int count)
{
    std::lock_guard<std::mutex> guard(mixer_lock);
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
    std::lock_guard<std::mutex> guard(mixer_lock);
    samples.push_back(std::move(sample));
    return static_cast<uint32_t>(samples.size());
}

void play_sample(uint32_t sample, int channel, int priority, int sample_rate, int volume, int panning)
{
    (void)priority;  // matters only when the kit picks the channel itself
    Channel ch;
    int r = clamp(sample_rate, 1, 1000000);
    ch.step = (static_cast<uint64_t>(r) << 32) / static_cast<uint64_t>(rate);
    int v = clamp(volume, 0, 64);
    int pan = clamp(panning, -64, 64);
    ch.left = v * clamp(64 - pan, 0, 64) / 64;
    ch.right = v * clamp(64 + pan, 0, 64) / 64;
    std::lock_guard<std::mutex> guard(mixer_lock);
    if (channel < 0 || channel >= channel_count || sample < 1 || sample > samples.size())
        return;
    ch.sample = &samples[sample - 1];
    channels[channel] = ch;
}

uint32_t load_module(const char* path)
{
    {
        std::lock_guard<std::mutex> guard(mixer_lock);
        if (free_module_slot() < 0)
            return 0;
    }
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
    std::unique_lock<std::mutex> guard(mixer_lock);
    int slot = free_module_slot();
    if (slot < 0) {
        guard.unlock();
        openmpt_module_destroy(mod);
        return 0;
    }
    modules[slot].mod = mod;
    modules[slot].playing = false;
    modules[slot].playback = 0;
    return static_cast<uint32_t>(slot + 1);
}

uint32_t play_module(uint32_t module, int loop_flag)
{
    std::lock_guard<std::mutex> guard(mixer_lock);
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
    std::lock_guard<std::mutex> guard(mixer_lock);
    for (Module& m : modules)
        if (m.mod && m.playback == playback && playback != 0) {
            m.playing = false;
            m.playback = 0;
        }
}

void free_module(uint32_t module)
{
    openmpt_module* mod = nullptr;
    {
        std::lock_guard<std::mutex> guard(mixer_lock);
        Module* m = module_for(module);
        if (!m)
            return;
        mod = m->mod;
        *m = Module{};
    }
    openmpt_module_destroy(mod);
}

void pause_sound(bool paused)
{
    std::lock_guard<std::mutex> guard(mixer_lock);
    sound_paused = paused;
    if (paused)
        for (int c = 0; c < channel_count; c++)
            channels[c].sample = nullptr;
}

void sound_mix(int16_t* out, int frames)
{
    std::lock_guard<std::mutex> guard(mixer_lock);
    while (frames > 0) {
        int n = frames < ChunkFrames ? frames : ChunkFrames;
        mix_chunk(out, n);
        out += 2 * n;
        frames -= n;
    }
}

void sound_close()
{
    if (!initialised)
        return;
    // The device stops first: after this nothing mixes on another thread.
    if (device_open)
        platform_audio_close();
    device_open = false;
    for (Channel& ch : channels)
        ch = Channel{};
    for (Module& m : modules)
        if (m.mod) {
            openmpt_module_destroy(m.mod);
            m = Module{};
        }
    current_module = 0;
    current_playback = 0;
    initialised = false;
}

int sound_output_rate() { return initialised ? rate : clamp(options.mix_rate, RateMin, RateMax); }
bool sound_device_open() { return device_open; }

bool sound_channel_busy(int channel)
{
    std::lock_guard<std::mutex> guard(mixer_lock);
    return channel >= 0 && channel < SoundChannelsMax && channels[channel].sample != nullptr;
}

bool sound_module_position(uint32_t module, double* seconds, int* order)
{
    std::lock_guard<std::mutex> guard(mixer_lock);
    Module* m = module_for(module);
    if (!m)
        return false;
    *seconds = openmpt_module_get_position_seconds(m->mod);
    *order = openmpt_module_get_current_order(m->mod);
    return true;
}

double sound_module_duration(uint32_t module)
{
    std::lock_guard<std::mutex> guard(mixer_lock);
    Module* m = module_for(module);
    return m ? openmpt_module_get_duration_seconds(m->mod) : 0;
}

int sound_module_channels(uint32_t module)
{
    std::lock_guard<std::mutex> guard(mixer_lock);
    Module* m = module_for(module);
    return m ? openmpt_module_get_num_channels(m->mod) : 0;
}

// ---------------------------------------------------------------------------
// The game's music and effects.

namespace {

// The design's message, and where the file was looked for: the name alone
// sends the player searching the wrong folder.
[[noreturn]] void fatal_with_path(const char* failure, const char* file)
{
    std::string text = std::string(failure) + "\r\nLooked for " + game_file_full_path(file) +
                       "\r\nInstallation seems to be corrupt - please reinstall";
    fatal_error(text.c_str());
}

}  // namespace

void load_effect_samples()
{
    for (int i = 0; i < 6; i++) {
        effect_handles[i] = load_raw_sample(Effects[i].file, 1, 0);
        if (!effect_handles[i])
            fatal_with_path(Effects[i].failure, Effects[i].file);
    }
}

void start_music(const char* path, const char* failure_message)
{
    current_module = load_module(path);
    if (!current_module)
        fatal_with_path(failure_message, path);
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
