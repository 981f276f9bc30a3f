// The 6510 interpreter on code the input chooses. Input: load address and
// entry address (little-endian), A, X, Y, then the bytes placed at the load
// address (wrapping past $FFFF). The call is cut off after a bounded
// number of instructions; registers and the stack pointer must stay the
// interpreter's own.
#include <cstdint>
#include <cstdlib>

#include "fuzz_cpu.h"
#include "fuzz_support.h"

namespace {

constexpr int Steps = 500;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_quiet_stdout();
    fuzz_silent_chip();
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

    const uint64_t before = cpu_instruction_count();
    const int n = fuzz_bounded_call(entry, data[4], data[5], data[6], Steps);
    if (cpu_instruction_count() - before != static_cast<uint64_t>(n))
        abort();
    return 0;
}
