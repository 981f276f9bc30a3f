// setup_state.h: what the setup dialog holds and does, apart from drawing.
//
// The FLTK front (setup_main.cpp) only copies control states in and out of
// a SetupState and calls these; everything here runs without a display.
#pragma once

#include <functional>
#include <string>

#include "setup/launch.h"

struct SetupState {
    int rate_index = 0;       // 0 44100 Hz, 1 22050 Hz, 2 11025 Hz
    int override_state = 0;   // check state of "Override to 640x480x16bpp"
    int hardsid_state = 0;    // check state of "Enable &HardSID Support"
    std::string path;         // SID file path, at most 254 characters
    int music_volume = 10;    // 0..10, kept in the preferences file
    int effect_volume = 10;
    int mute_state = 0;       // check state of "&Mute all sound"
};

enum class DialogStep { StayOpen, CloseOk, CloseCancel };

// Dialog initialisation: the file's settings, or 44100 Hz, both boxes
// unchecked and an empty path when there is no file; the volumes from the
// preferences file beside it, or full and not muted.
void load_setup_state(const char* file_name, SetupState* state);

// A slider moved: the level, held to 0..10.
void set_volume_level(int* level, int value);

// A click on one of the rate buttons.
void select_rate(SetupState* state, int rate_index);

// Text typed into the path field; the field takes at most 254 characters.
void set_path_text(SetupState* state, const std::string& text);

// "&Change": choose shows the file chooser and returns false when the user
// cancelled, which changes nothing. The working directory is restored
// either way, so the settings land next to the setup program.
// Returns whether the path changed.
bool change_sid_path(SetupState* state, const std::function<bool(std::string*)>& choose);

// Why the tune at path cannot be played, or empty when it can.
std::string sid_tune_problem(const std::string& path);

// "&Save && Run": writes the file, then the preferences beside it, and
// closes the dialog. HardSID support with no readable tune keeps the
// dialog open and says why. When the file
// cannot be written the dialog stays open and message names the file and
// the reason; the previous file is left as it was.
DialogStep press_save_and_run(const SetupState& state, const char* file_name, std::string* message);

// After the dialog: the game starts only when it closed with OK.
// Returns whether a game was started; when it could not be, message says
// which program and why.
bool after_dialog(DialogStep end, const char* game_program, std::string* message = nullptr);
