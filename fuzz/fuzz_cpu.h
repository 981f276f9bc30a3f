// fuzz_cpu.h: what the two 6510 fuzz programs share: a silent chip and a
// routine call cut off after a bounded number of instructions.
#pragma once

#include <cstdint>

#include "audio/cpu6510.h"
#include "audio/sid_player.h"

// Chip writes go nowhere; the interpreter alone is under test.
inline void fuzz_silent_chip()
{
    sid_port_choose(SidTarget::Silent);
    sid_port_open(SidTarget::Silent);
}

// Like cpu_call (same entry state, the two zero bytes as return sentinel),
// but stopped after at most steps instructions. Returns how many ran.
inline int fuzz_bounded_call(uint16_t address, uint8_t a, uint8_t x, uint8_t y, int steps)
{
    cpu.a = a;
    cpu.x = x;
    cpu.y = y;
    cpu.p = 0;
    cpu.sp = 0xFF;
    cpu.pc = address;
    cpu_write(0x01FF, 0);
    cpu_write(0x01FE, 0);
    cpu.sp = 0xFD;
    int n = 0;
    for (; n < steps && cpu.pc != 0; n++)
        cpu_step();
    return n;
}
