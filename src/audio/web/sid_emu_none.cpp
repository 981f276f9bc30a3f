// No SID chip in a browser: the settings turn SID music off at start-up,
// so nothing here is ever asked to play.
#include "audio/sid_emu.h"

bool sid_emu_open(int) { return false; }
void sid_emu_close() {}
bool sid_emu_active() { return false; }
void sid_emu_write(uint8_t, uint8_t) {}
void sid_emu_mix(int32_t*, int) {}
void sid_emu_use_manual_clock(bool) {}
void sid_emu_advance_manual_clock(uint32_t) {}
