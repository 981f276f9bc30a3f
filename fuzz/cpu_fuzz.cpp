// The 6510 interpreter on code the input chooses. Input: load address and
// entry address (little-endian), A, X, Y, then the bytes placed at the load
// address (wrapping past $FFFF). The call is cut off after a bounded
// number of instructions; registers and the stack pointer must stay the
// interpreter's own.
#include <cstdint>
#include <cstdlib>

#include "audio/cpu6510.h"
#include "audio/sid_player.h"

#include "fuzz_support.h"

namespace {

constexpr int Steps = 500;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_quiet_stdout();
    sid_port_choose(SidTarget::Silent);
    sid_port_open(SidTarget::Silent);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    cpu_power_on();
    uint16_t at = static_cast<uint16_t>(data[0] | data[1] << 8);
    const uint16_t entry = static_cast<uint16_t>(data[2] | data[3] << 8);
    for (size_t i = 7; i < size && i < 7 + 65536; i++)
        cpu.ram[at++] = data[i];

    cpu.a = data[4];
    cpu.x = data[5];
    cpu.y = data[6];
    cpu.p = 0;
    cpu.sp = 0xFF;
    cpu.pc = entry;
    cpu_write(0x01FF, 0);
    cpu_write(0x01FE, 0);
    cpu.sp = 0xFD;
    const uint64_t before = cpu_instruction_count();
    int n = 0;
    for (; n < Steps && cpu.pc != 0; n++)
        cpu_step();
    if (cpu_instruction_count() - before != static_cast<uint64_t>(n))
        abort();
    return 0;
}
