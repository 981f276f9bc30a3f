// sid_player.h: SID music from the tune's own 6510 code, on the card or
// on an emulated chip.
#pragma once

#include <cstdint>
#include <vector>

void start_sid_player();
void stop_sid_player();
void select_subtune(int n);
int current_subtune();
void sid_write(int reg, uint8_t value);

// ---------------------------------------------------------------------------
// SidPort: where register writes go, chosen when the player starts.

enum class SidTarget {
    Automatic,  // the card when the ports may be used, else the emulation
    Card,       // I/O ports 0x300 (value) and 0x301 (register)
    Emulated,   // reSID, mixed into the game's sound
    Recorder,   // kept in memory, for tests and tools
    Silent,
};

struct SidRegisterWrite {
    uint8_t reg;
    uint8_t value;
};

// What start_sid_player will choose (Automatic unless a test or tool says).
void sid_port_choose(SidTarget target);
// Opens a target now (start_sid_player does this itself).
void sid_port_open(SidTarget target);
SidTarget sid_port_target();

const std::vector<SidRegisterWrite>& sid_recorded_writes();
void sid_clear_recorded_writes();

// The card's byte output; tests put a recorder of (port, value) here.
using SidPortOut = void (*)(uint16_t port, uint8_t value);
void sid_port_set_out(SidPortOut out);

// ---------------------------------------------------------------------------
// The tune and the ticks.

struct SidTune {
    uint16_t init_address = 0;
    uint16_t play_address = 0;
    uint16_t load_address = 0;
    uint32_t data_bytes = 0;
};

// Loads a PSID file into the interpreter's ram; false when it cannot be
// opened (or is too short to name its addresses).
bool load_sid_tune(const char* path, SidTune* tune);
const SidTune& sid_tune();

// The tick normally comes from the 20 ms platform timer; a tool rendering
// faster than real time turns the timer off and ticks itself.
void sid_player_use_timer(bool use_timer);
void sid_player_tick();
bool sid_player_timer_running();
// True after a tune routine had to be stopped: the chip is silenced and
// the play routine no longer runs.
bool sid_player_halted();
