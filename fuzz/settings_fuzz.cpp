// "ZerlaRealms.ini" from arbitrary bytes, through the game's reader and the
// setup program's: the path stays a terminated string inside its field,
// and what the setup program reads it writes back unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/settings.h"

#include "fuzz_support.h"

namespace {

bool valid_rate(int rate)
{
    return rate == 44100 || rate == 22050 || rate == 11025;
}

void check_game_settings(const GameSettings& s)
{
    if (!valid_rate(s.mixing_rate) || memchr(s.sid_file_path, 0, sizeof s.sid_file_path) == nullptr)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // read_settings looks in the working directory.
    if (chdir(fuzz_scratch_dir().c_str()) != 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameSettings from_bytes;
    settings_from_bytes(data, size, &from_bytes);
    check_game_settings(from_bytes);

    std::string path = fuzz_write_file(SettingsFileName, data, size);
    settings = GameSettings{};
    read_settings();
    check_game_settings(settings);
    if (settings.mixing_rate != from_bytes.mixing_rate || settings.hardsid_output != from_bytes.hardsid_output ||
        settings.high_res_override != from_bytes.high_res_override ||
        memcmp(settings.sid_file_path, from_bytes.sid_file_path, sizeof settings.sid_file_path) != 0)
        abort();  // the file and the bytes are read alike

    SetupFile file;
    if (!read_setup_file(path.c_str(), &file))
        abort();
    if (file.rate_choice > 2 || file.sid_file_path.size() > static_cast<size_t>(SidPathMax))
        abort();
    std::string error;
    if (!write_setup_file(path.c_str(), file, &error))
        abort();
    SetupFile again;
    if (!read_setup_file(path.c_str(), &again))
        abort();
    if (again.rate_choice != file.rate_choice || again.high_res_override != file.high_res_override ||
        again.hardsid_enabled != file.hardsid_enabled || again.sid_file_path != file.sid_file_path)
        abort();
    return 0;
}
