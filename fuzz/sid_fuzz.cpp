// The PSID loader on arbitrary files, then the tune's init routine and a
// few play calls in the interpreter, each cut off after a bounded number
// of instructions.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/cpu6510.h"
#include "audio/sid_player.h"

#include "fuzz_support.h"

namespace {

constexpr int StepsPerCall = 500;

// cpu_call with a small bound: the same entry state and return sentinel.
void bounded_call(uint16_t address, uint8_t a)
{
    cpu.a = a;
    cpu.x = 0;
    cpu.y = 0;
    cpu.p = 0;
    cpu.sp = 0xFF;
    cpu.pc = address;
    cpu_write(0x01FF, 0);
    cpu_write(0x01FE, 0);
    cpu.sp = 0xFD;
    for (int i = 0; i < StepsPerCall && cpu.pc != 0; i++)
        cpu_step();
}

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
    std::string path = fuzz_write_file("fuzz.sid", data, size);
    cpu_power_on();
    SidTune tune;
    if (!load_sid_tune(path.c_str(), &tune))
        return 0;
    if (size < 14 || tune.data_bytes != size - data[7] - 2u)
        abort();
    bounded_call(tune.init_address, size > 16 ? data[16] % 8 : 4);
    for (int i = 0; i < 4; i++)
        bounded_call(tune.play_address, 0);
    return 0;
}
