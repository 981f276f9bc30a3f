// preferences.h: the player's preferences beyond the settings file: music
// and effect volume and mute. A small text file of `key = value` lines
// beside ZerlaRealms.ini, read and written by the game and ZerlaSetup
// alike; ZerlaRealms.ini itself keeps its three bytes and path.
#pragma once

#include <string>

constexpr const char* PreferencesFileName = "ZerlaRealms.prefs";
constexpr int VolumeMax = 10;

struct Preferences {
    int music_volume = VolumeMax;   // 0..10
    int effect_volume = VolumeMax;  // 0..10
    bool muted = false;
};

bool operator==(const Preferences& a, const Preferences& b);

// One `key = value` line: false for blank lines, comments (#) and lines
// without '='. Key and value come back without surrounding blanks.
bool key_value_line(const std::string& line, std::string* key, std::string* value);

// Every `key = value` line of text, in order, handed to take(key, value).
template <typename Take>
void for_each_key_value(const std::string& text, Take take)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string key, value;
        if (key_value_line(text.substr(pos, end - pos), &key, &value))
            take(key, value);
        pos = end + 1;
    }
}

// Unknown keys are skipped; a value that is not one of its key's values
// leaves that key's default.
Preferences preferences_from_text(const std::string& text);
std::string preferences_text(const Preferences& prefs);

// A missing or unreadable file gives the defaults and false.
bool read_preferences(const char* name, Preferences* out);
// Through a temporary file: a failed write leaves the old file whole.
bool write_preferences(const char* name, const Preferences& prefs, std::string* error = nullptr);
