// cpu6510.h: the 6510 interpreter that runs a SID tune's own machine code.
//
// Documented NMOS 6502 instructions over a reduced C64 memory map whose only
// live device is the SID register window. No cycle timing, no interrupts:
// a call runs the routine as fast as it can until it returns.
//
// This interpreter has its own return-address convention: JSR pushes the
// address of the next instruction low byte first, RTS pulls high then low
// and adds nothing, and the stack pointer stops at the ends of page 1
// instead of wrapping. cpu_call's zero sentinel relies on that.
#pragma once

#include <cstdint>
#include <cstdio>

enum : uint8_t {
    FlagC = 0x01,
    FlagZ = 0x02,
    FlagI = 0x04,
    FlagD = 0x08,
    FlagB = 0x10,
    FlagU = 0x20,  // no meaning
    FlagV = 0x40,
    FlagN = 0x80,
};

struct Cpu6510 {
    uint8_t a = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t sp = 0xFF;
    uint8_t p = 0;
    uint16_t pc = 0;

    uint8_t ram[65536] = {};       // the address space as the tune sees it
    uint8_t bank_a000[8192] = {};  // stands for $A000-$BFFF
    uint8_t bank_e000[8192] = {};  // stands for $E000-$FFFF
};

extern Cpu6510 cpu;

// A call that has run this many instructions without returning is stopped:
// a tune waiting for a chip this map lacks must not hang its caller.
constexpr uint64_t CpuCallLimit = 20000000;

// ram all zero (the banks keep theirs), then cpu_reset.
void cpu_power_on();
// A = X = Y = 0, P = 0, SP = $FF.
void cpu_reset();
// Runs the routine at address with the given registers until it returns
// to PC = 0. False when it was stopped at CpuCallLimit instructions (one
// line naming the routine goes to standard error).
bool cpu_call(uint16_t address, uint8_t a, uint8_t x, uint8_t y);
// One instruction at PC.
void cpu_step();

// One byte through the memory map.
uint8_t cpu_read(uint16_t address);
void cpu_write(uint16_t address, uint8_t value);

// Where a read of the SID window writes its "WARNING: SID-PEEK!" line:
// standard output unless a tool, whose standard output carries results
// only, sends it elsewhere.
void cpu_set_warning_stream(FILE* stream);

// Instructions executed since power-on (for the benchmark and the bound).
uint64_t cpu_instruction_count();
