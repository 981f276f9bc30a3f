// settings.h: "ZerlaRealms.ini", the settings the setup program hands over.
// The one reader and writer of the file, shared by the game and ZerlaSetup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr const char* SettingsFileName = "ZerlaRealms.ini";
constexpr int SidPathMax = 254;

// The file's fields as stored.
struct SetupFile {
    uint8_t rate_choice = 0;        // 0 44100 Hz, 1 22050 Hz, 2 11025 Hz
    uint8_t high_res_override = 0;  // non-zero: 640x480
    uint8_t hardsid_enabled = 0;    // non-zero: SID music
    std::string sid_file_path;      // at most 254 characters
};

// What the game takes from it.
struct GameSettings {
    int mixing_rate = 44100;
    bool high_res_override = false;
    bool hardsid_output = false;
    char sid_file_path[255] = {};
};

extern GameSettings settings;

// Reads the game's settings from the file; a missing file keeps the
// defaults, a short one keeps the defaults of the fields it lacks.
void read_settings();
void settings_from_bytes(const uint8_t* data, size_t size, GameSettings* out);

// The setup program's view: false when the file cannot be opened.
bool read_setup_file(const char* path, SetupFile* out);
// Bytes as the setup program writes them: rate, override, HardSID, path.
std::string setup_file_bytes(const SetupFile& file);
// Writes the file through a temporary one; false (with the reason) when it
// cannot be written, the previous file then stays as it was.
bool write_setup_file(const char* path, const SetupFile& file, std::string* error);

int mixing_rate_for_choice(int rate_choice);
