/*
 * Reads and writes the preferences as `key = value` text. preferences_from_text parses it through
 * for_each_key_value and key_value_line, and preferences_text writes it back. The file functions
 * wrap both around open_game_file and replace_game_file.
 */
#include "base/preferences.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "base/files.h"

bool operator==(const Preferences& a, const Preferences& b)
{
    return a.music_volume == b.music_volume && a.effect_volume == b.effect_volume && a.muted == b.muted;
}

namespace {

std::string trimmed(const std::string& s)
{
    size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// A whole number 0..10 and nothing else.
bool volume_value(const std::string& text, int* out)
{
    // At most two digits, so "07" reads as 7, while "11", "100" and "-1" are refused.
    if (text.empty() || text.size() > 2)
        return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v > VolumeMax)
        return false;
    *out = v;
    return true;
}

bool flag_value(const std::string& text, bool* out)
{
    // Compared without letter case, so "YES" and "Off" both work.
    for (const char* yes : {"yes", "on", "true", "1"})
        if (strcasecmp(text.c_str(), yes) == 0) {
            *out = true;
            return true;
        }
    for (const char* no : {"no", "off", "false", "0"})
        if (strcasecmp(text.c_str(), no) == 0) {
            *out = false;
            return true;
        }
    return false;
}

}  // namespace

bool key_value_line(const std::string& line, std::string* key, std::string* value)
{
    std::string t = trimmed(line);
    if (t.empty() || t[0] == '#')
        return false;
    // Only the first '=' splits the line, so a value may itself contain '='. A line "= 5" has an
    // empty key and is refused.
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    *key = trimmed(t.substr(0, eq));
    *value = trimmed(t.substr(eq + 1));
    return !key->empty();
}

Preferences preferences_from_text(const std::string& text)
{
    Preferences prefs;
    // A key given twice ends with its last valid value, because a refused value writes nothing and
    // keeps what was there.
    for_each_key_value(text, [&](const std::string& key, const std::string& value) {
        if (key == "music_volume")
            volume_value(value, &prefs.music_volume);
        else if (key == "effect_volume")
            volume_value(value, &prefs.effect_volume);
        else if (key == "mute")
            flag_value(value, &prefs.muted);
    });
    return prefs;
}

std::string preferences_text(const Preferences& prefs)
{
    char text[200];
    snprintf(text, sizeof text,
             "# Zerla Realms preferences (volumes 0 to 10)\n"
             "music_volume = %d\n"
             "effect_volume = %d\n"
             "mute = %s\n",
             prefs.music_volume, prefs.effect_volume, prefs.muted ? "yes" : "no");
    return text;
}

bool read_preferences(const char* name, Preferences* out)
{
    *out = Preferences{};
    FILE* f = open_game_file(name, "rb");
    if (!f)
        return false;
    // A few lines; anything past 64 KiB is not ours.
    std::string text;
    char chunk[4096];
    size_t n;
    // The limit is checked before each read, so up to one more 4096-byte chunk past 64 KiB can be
    // taken.
    while (text.size() < 65536 && (n = fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    fclose(f);
    *out = preferences_from_text(text);
    return true;
}

bool write_preferences(const char* name, const Preferences& prefs, std::string* error)
{
    std::string text = preferences_text(prefs);
    return replace_game_file(name, text.data(), text.size(), error);
}
