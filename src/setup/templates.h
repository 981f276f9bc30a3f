// templates.h: the setup program's three dialogs as tables of controls.
//
// Positions and sizes are in dialog units; the front scales them with one
// factor for x and one for y, so the proportions stay.
#pragma once

enum class ControlKind {
    DefaultButton,   // closes with OK; Enter presses it
    Button,
    GroupBox,        // a frame with a caption; holds the controls inside it
    CheckBox,
    RadioButton,     // clears the other radio buttons of its group box
    Edit,
    Text,            // left-aligned static text, wrapped when it is too long
    CentredText,
    Icon,
    Slider,          // a level 0..10, one step per notch
};

// Control ids of the main dialog.
enum ControlId {
    IdOk = 1,
    IdCancel = 2,
    IdOverride = 1001,
    IdRate44100 = 1002,
    IdRate22050 = 1003,
    IdRate11025 = 1004,
    IdHardSid = 1006,
    IdChange = 1007,
    IdPath = 1008,
    IdTroubleshoot = 1009,
    IdMusicVolume = 1010,
    IdEffectVolume = 1011,
    IdMute = 1012,
};

struct DialogControl {
    ControlKind kind;
    int id;            // 0 for controls nobody asks about
    const char* text;
    int x, y, w, h;
};

struct DialogTemplate {
    const char* caption;
    int w, h;
    const DialogControl* controls;
    int count;
};

extern const DialogTemplate MainDialog;            // 102
extern const DialogTemplate AboutBox;              // 100
extern const DialogTemplate TroubleshootingBox;    // 130

// String 101: the system-menu item that opens the about box.
extern const char* const AboutMenuItem;

// Index of the innermost group box before control i that holds it, or -1.
// Group boxes own the controls inside them, the way the dialog reads.
int control_parent(const DialogTemplate& dialog, int i);

const DialogControl* find_control(const DialogTemplate& dialog, int id);
