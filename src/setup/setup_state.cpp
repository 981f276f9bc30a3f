/*
 * Keeps the setup dialog's state and the work behind its controls, with no drawing.
 * load_setup_state fills a SetupState from the preferences and setup files, and the control
 * handlers adjust it. press_save_and_run checks the state and writes both files, returning a
 * DialogStep that after_dialog turns into starting the game or not.
 */
#include "setup/setup_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <climits>

#include "base/preferences.h"
#include "base/settings.h"
#include "setup/launch.h"
#include "base/files.h"

// The state is reset first, so absent values keep their defaults. The volumes are read before the
// setup file, so they are loaded even when the early return below leaves everything else at its
// defaults.
void load_setup_state(const char* file_name, SetupState* state)
{
    *state = SetupState{};
    Preferences prefs;
    read_preferences(PreferencesFileName, &prefs);
    state->music_volume = prefs.music_volume;
    state->effect_volume = prefs.effect_volume;
    state->mute_state = prefs.muted ? 1 : 0;
    SetupFile file;
    if (!read_setup_file(file_name, &file))
        return;
    state->rate_index = file.rate_choice;  // the reader already maps unknown values to 0
    state->override_state = file.high_res_override != 0;
    state->hardsid_state = file.hardsid_enabled != 0;
    state->path = file.sid_file_path;
}

void select_rate(SetupState* state, int rate_index)
{
    // Any index outside 0..2, such as 3, leaves the previous choice in place.
    if (rate_index >= 0 && rate_index <= 2)
        state->rate_index = rate_index;
}

// Clamps into 0..VolumeMax: -3 becomes 0, and VolumeMax + 5 becomes VolumeMax.
void set_volume_level(int* level, int value)
{
    *level = value < 0 ? 0 : (value > VolumeMax ? VolumeMax : value);
}

void set_path_text(SetupState* state, const std::string& text)
{
    state->path = text.substr(0, SidPathMax);
}

bool change_sid_path(SetupState* state, const std::function<bool(std::string*)>& choose)
{
    char cwd[PATH_MAX];
    // The directory is saved before the chooser runs, because the chooser may change it; restoring
    // it keeps relative file names used afterwards pointing where they did before.
    bool have_cwd = getcwd(cwd, sizeof cwd) != nullptr;
    std::string chosen;
    bool picked = choose(&chosen);
    if (have_cwd && chdir(cwd) != 0) {
        // The directory went away while the chooser was open; the settings
        // are then written wherever we are, which is all that is left.
    }
    if (!picked)
        return false;
    set_path_text(state, chosen);
    return true;
}

std::string sid_tune_problem(const std::string& path)
{
    // The checks run in order: an empty path, then stat or read access on the path that
    // game_file_path finds, then a folder. The errno text comes from whichever of stat or access
    // failed.
    if (path.empty())
        return "HardSID support needs the SID tune: choose it with \"Change\" first.";
    std::string found = game_file_path(path.c_str());
    struct stat st;
    if (stat(found.c_str(), &st) != 0 || access(found.c_str(), R_OK) != 0)
        return "HardSID support needs a SID tune that can be read:\n" + found + ": " + strerror(errno);
    if (S_ISDIR(st.st_mode))
        return "HardSID support needs a SID tune, not a folder:\n" + found;
    return "";
}

DialogStep press_save_and_run(const SetupState& state, const char* file_name, std::string* message)
{
    // SID music without a tune would be a game without music.
    if (state.hardsid_state) {
        // The tune is checked before anything is written, so a refused save leaves both files
        // untouched.
        std::string problem = sid_tune_problem(state.path);
        if (!problem.empty()) {
            if (message)
                *message = problem;
            return DialogStep::StayOpen;
        }
    }
    SetupFile file;
    file.rate_choice = static_cast<uint8_t>(state.rate_index);
    file.high_res_override = static_cast<uint8_t>(state.override_state);
    file.hardsid_enabled = static_cast<uint8_t>(state.hardsid_state);
    file.sid_file_path = state.path.substr(0, SidPathMax);
    std::string reason;
    // The files are written in turn. When the setup file fails, the preferences are not attempted;
    // a preferences failure comes after the setup file has already been replaced.
    if (!write_setup_file(file_name, file, &reason)) {
        if (message)
            *message = "The settings could not be saved to \"" + game_file_path(file_name) + "\":\n" + reason;
        return DialogStep::StayOpen;
    }
    Preferences prefs;
    set_volume_level(&prefs.music_volume, state.music_volume);
    set_volume_level(&prefs.effect_volume, state.effect_volume);
    prefs.muted = state.mute_state != 0;
    if (!write_preferences(PreferencesFileName, prefs, &reason)) {
        if (message)
            *message = "The volume could not be saved to \"" + game_file_path(PreferencesFileName) + "\":\n" + reason;
        return DialogStep::StayOpen;
    }
    return DialogStep::CloseOk;
}

bool after_dialog(DialogStep end, const char* game_program, std::string* message)
{
    if (end != DialogStep::CloseOk)
        return false;
    std::string reason;
    if (start_program(game_program, &reason))
        return true;
    if (message)
        *message = "The settings are saved, but the game could not be started:\n" + reason;
    return false;
}
