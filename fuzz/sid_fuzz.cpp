// The PSID loader on arbitrary files, then the tune's init routine and a
// few play calls in the interpreter, each cut off after a bounded number
// of instructions.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/sid_player.h"

#include "fuzz_cpu.h"
#include "fuzz_support.h"

namespace {

constexpr int StepsPerCall = 500;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_quiet_stdout();
    fuzz_silent_chip();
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
    fuzz_bounded_call(tune.init_address, size > 16 ? data[16] % 8 : 4, 0, 0, StepsPerCall);
    for (int i = 0; i < 4; i++)
        fuzz_bounded_call(tune.play_address, 0, 0, 0, StepsPerCall);
    return 0;
}
