// sid_player.h: SID music from the tune's own 6510 code, on the card or
// on an emulated chip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/sid_port.h"

void start_sid_player();
void stop_sid_player();
void select_subtune(int n);
int current_subtune();

// ---------------------------------------------------------------------------
// The tune and the ticks.

struct SidTune {
    uint16_t init_address = 0;
    uint16_t play_address = 0;
    uint16_t load_address = 0;
    uint32_t data_bytes = 0;
};

// Loads a PSID file into the interpreter's ram; false when it cannot be
// opened (or is too short to name its addresses); why then says so.
bool load_sid_tune(const char* path, SidTune* tune, std::string* why = nullptr);
const SidTune& sid_tune();

// The tick normally comes from the 20 ms platform timer; a tool rendering
// faster than real time turns the timer off and ticks itself.
void sid_player_use_timer(bool use_timer);
void sid_player_tick();
bool sid_player_timer_running();
// True after a tune routine had to be stopped: the chip is silenced and
// the play routine no longer runs.
bool sid_player_halted();
// A paused player skips its ticks: the tune waits where it stood.
void pause_sid_player(bool paused);
