// The SID player: a PSID tune's init routine on sub-tune changes and its play
// routine every 20 ms on the timer thread.
#include "audio/sid_player.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <mutex>

#include "audio/cpu6510.h"
#include "audio/sid_emu.h"
#include "audio/sid_port.h"
#include "audio/sound.h"
#include "base/settings.h"
#include "platform/platform.h"
#include "base/files.h"

namespace {

constexpr int TickMs = 20;
constexpr size_t TuneBytesMax = 1 << 20;


SidTune tune;
bool tune_loaded = false;
int subtune = 0;
int timer_handle = 0;
bool use_timer = true;
std::atomic<bool> halted{false};
std::atomic<bool> paused{false};

// A tick and an init call share the one processor and the chip: they never
// run at the same time.
std::mutex player_lock;

// Called with player_lock held.
bool run_routine(uint16_t address, uint8_t a)
{
    if (halted.load())
        return false;
    if (cpu_call(address, a, 0, 0))
        return true;
    // A routine that never returns waits for hardware this machine lacks:
    // silence the chip and play no more.
    halted = true;
    sid_write(24, 0);
    return false;
}

void tick(void*)
{
    std::lock_guard<std::mutex> guard(player_lock);
    if (tune_loaded && !paused.load())
        run_routine(tune.play_address, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// The tune

bool load_sid_tune(const char* path, SidTune* out, std::string* why)
{
    if (!path || !*path) {
        if (why)
            *why = "no SID tune is set (choose one in zerla-setup)";
        return false;
    }
    FILE* f = open_game_file(path, "rb");
    if (!f) {
        if (why)
            *why = game_file_path(path) + ": " + strerror(errno);
        return false;
    }
    static uint8_t bytes[TuneBytesMax];
    size_t size = fread(bytes, 1, sizeof bytes, f);
    bool unreadable = ferror(f) != 0;
    int read_errno = errno;
    fclose(f);
    if (unreadable) {
        if (why)
            *why = game_file_path(path) + ": " + strerror(read_errno);
        return false;
    }
    // Offsets 7, 10-13 and the two load-address bytes must be there;
    // nothing else is checked.
    size_t data = size >= 14 ? bytes[7] : 0;
    if (size < 14 || size < data + 2) {
        if (why)
            *why = game_file_path(path) + ": too short for a SID tune";
        return false;
    }
    SidTune t;
    t.init_address = static_cast<uint16_t>(bytes[10] << 8 | bytes[11]);
    t.play_address = static_cast<uint16_t>(bytes[12] << 8 | bytes[13]);
    t.load_address = static_cast<uint16_t>(bytes[data] | bytes[data + 1] << 8);
    t.data_bytes = static_cast<uint32_t>(size - data - 2);
    // Straight into ram, past the memory map; wraps from $FFFF to $0000.
    uint16_t at = t.load_address;
    for (size_t i = data + 2; i < size; i++)
        cpu.ram[at++] = bytes[i];
    *out = t;
    return true;
}

const SidTune& sid_tune() { return tune; }

// ---------------------------------------------------------------------------
// The player

void sid_player_use_timer(bool on) { use_timer = on; }
void sid_player_tick() { tick(nullptr); }
bool sid_player_timer_running() { return timer_handle != 0; }
bool sid_player_halted() { return halted.load(); }
void pause_sid_player(bool on) { paused = on; }

void start_sid_player()
{
    if (!settings.hardsid_output)
        return;
    if (timer_handle) {
        platform_timer_stop(timer_handle);
        timer_handle = 0;
    }
    halted = false;
    tune_loaded = false;
    cpu_power_on();
    tune = SidTune{};
    std::string why;
    if (!load_sid_tune(settings.sid_file_path, &tune, &why)) {
        // No tune, no SID music: the game plays its XM music instead, and
        // says why.
        fprintf(stderr, "SID music is on, but %s: playing the XM music instead\n", why.c_str());
        settings.hardsid_output = false;
        return;
    }
    tune_loaded = true;
    sid_port_open(sid_port_chosen());
    select_subtune(4);
    if (tune_loaded && use_timer)
        timer_handle = platform_timer_start(TickMs, tick, nullptr);
}

void stop_sid_player()
{
    // The timer goes first so that no tick writes after the silencing.
    if (timer_handle)
        platform_timer_stop(timer_handle);
    timer_handle = 0;
    if (settings.hardsid_output) {
        std::lock_guard<std::mutex> guard(player_lock);
        sid_write(24, 0);
    }
    subtune = 0;
}

void select_subtune(int n)
{
    {
        std::lock_guard<std::mutex> guard(player_lock);
        if (tune_loaded)
            run_routine(tune.init_address, static_cast<uint8_t>(n));
    }
    subtune = n;
}

int current_subtune() { return subtune; }
