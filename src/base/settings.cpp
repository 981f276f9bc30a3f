/*
 * Reads the settings file, three bytes followed by a SID file path, either into the global
 * settings for the game or into a SetupFile for the setup tool, and writes a SetupFile back. Both
 * readers share read_whole and path_from. Writing goes through replace_game_file.
 */
#include "base/settings.h"

#include <cstdio>
#include <vector>

#include "base/files.h"

GameSettings settings;

// Choice 0, 1 or 2 gives 44100, 22050 or 11025 Hz; any other value gives 44100.
int mixing_rate_for_choice(int rate_choice)
{
    switch (rate_choice) {
    case 0: return 44100;
    case 1: return 22050;
    case 2: return 11025;
    default: return 44100;
    }
}

namespace {

std::vector<uint8_t> read_whole(const char* name, bool* opened)
{
    std::vector<uint8_t> data;
    FILE* f = open_game_file(name, "rb");
    *opened = f != nullptr;
    if (!f)
        return data;
    uint8_t chunk[4096];
    size_t n;
    // The path is at most 254 characters; nothing past byte 3 + 254 matters.
    while (data.size() < 3 + SidPathMax + 1 && (n = fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    fclose(f);
    return data;
}

// The path as a line of at most 254 characters: it stops after a line feed
// (which stays part of it) or at the end of the file.
std::string path_from(const uint8_t* data, size_t size)
{
    std::string path;
    // Reading starts after the three setting bytes, so "a.sid\nxyz" gives "a.sid\n".
    for (size_t i = 3; i < size && path.size() < static_cast<size_t>(SidPathMax); i++) {
        path += static_cast<char>(data[i]);
        if (data[i] == '\n')
            break;
    }
    return path;
}

}  // namespace

void settings_from_bytes(const uint8_t* data, size_t size, GameSettings* out)
{
    // A rate byte above 2 leaves the mixing rate the caller already had. A file shorter than three
    // bytes leaves the path alone; exactly three bytes clears it.
    if (size >= 1 && data[0] <= 2)
        out->mixing_rate = mixing_rate_for_choice(data[0]);
    if (size >= 2)
        out->high_res_override = data[1] != 0;
    if (size >= 3)
        out->hardsid_output = data[2] != 0;
    std::string path = path_from(data, size);
    if (size >= 3) {
        path.copy(out->sid_file_path, sizeof out->sid_file_path - 1);
        out->sid_file_path[path.size()] = 0;
    }
}

void read_settings()
{
    bool opened = false;
    std::vector<uint8_t> data = read_whole(SettingsFileName, &opened);
    // Without a file, the settings keep their defaults.
    if (!opened)
        return;
    settings_from_bytes(data.data(), data.size(), &settings);
#ifdef __EMSCRIPTEN__
    // A browser has no SID chip to play on: the modules play instead.
    if (settings.hardsid_output) {
        printf("The settings ask for SID music, which cannot play in a browser: playing the XM music instead.\n");
        settings.hardsid_output = false;
    }
#endif
}

bool read_setup_file(const char* path, SetupFile* out)
{
    bool opened = false;
    std::vector<uint8_t> data = read_whole(path, &opened);
    if (!opened)
        return false;
    *out = SetupFile{};
    if (data.size() >= 1)
        out->rate_choice = data[0] <= 2 ? data[0] : 0;
    if (data.size() >= 2)
        out->high_res_override = data[1];
    if (data.size() >= 3)
        out->hardsid_enabled = data[2];
    out->sid_file_path = path_from(data.data(), data.size());
    return true;
}

std::string setup_file_bytes(const SetupFile& file)
{
    std::string bytes;
    bytes += static_cast<char>(file.rate_choice);
    bytes += static_cast<char>(file.high_res_override);
    bytes += static_cast<char>(file.hardsid_enabled);
    // The bytes mirror what read_setup_file takes apart. The path is cut to SidPathMax so that the
    // reader gets all of it back.
    bytes += file.sid_file_path.substr(0, SidPathMax);
    return bytes;
}

bool write_setup_file(const char* path, const SetupFile& file, std::string* error)
{
    std::string bytes = setup_file_bytes(file);
    return replace_game_file(path, bytes.data(), bytes.size(), error);
}
