// sid_emu.h: a software SID (reSID) for players without the card.
//
// Register writes arrive from the tune's code on the timer thread (and on
// the main thread for init calls), stamped with a PAL cycle clock that runs
// with real time. The chip itself is clocked by the mixer, on the sound
// device's thread, and each write takes effect at the moment of the output
// that corresponds to its stamp, a fixed short delay after it was made.
#pragma once

#include <cstdint>

constexpr uint32_t PalClockHz = 985248;

// Builds the chip for output at rate Hz; false when reSID cannot be had.
bool sid_emu_open(int rate);
void sid_emu_close();
bool sid_emu_active();

// One register write, stamped with the write clock. Any thread.
void sid_emu_write(uint8_t reg, uint8_t value);

// Adds frames of the chip's stereo output into mix (interleaved, 32-bit).
// The mixer's thread; opening and closing wait until it is done.
void sid_emu_mix(int32_t* mix, int frames);

// The write clock runs with real time unless a tool drives it itself
// (rendering faster than real time).
void sid_emu_use_manual_clock(bool manual);
void sid_emu_advance_manual_clock(uint32_t cycles);
