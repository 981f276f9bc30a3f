/*
 * Describes the setup program's three dialogs as constant tables of controls, each wrapped in a
 * DialogTemplate whose count comes from the array length. No control records its group box:
 * control_parent derives it from geometry, and find_control looks a control up by id. Both search
 * linearly, so the order of the tables matters.
 */
#include "setup/templates.h"

namespace {

using K = ControlKind;

// Each control must follow the group box around it, and an inner box must follow its outer box,
// because control_parent walks back to the nearest holding box.
const DialogControl main_controls[] = {
    {K::DefaultButton, IdOk, "&Save && Run", 140, 7, 50, 14},
    {K::Button, IdCancel, "&Exit", 140, 25, 50, 14},
    {K::GroupBox, 0, "Graphics", 5, 0, 110, 25},
    {K::CheckBox, IdOverride, "Override to 640x480x16bpp", 10, 10, 95, 10},
    {K::GroupBox, 0, "Sound", 5, 25, 110, 45},
    {K::RadioButton, IdRate44100, "44100 Hz", 10, 35, 55, 10},
    {K::RadioButton, IdRate22050, "22050 Hz", 10, 45, 45, 10},
    {K::RadioButton, IdRate11025, "11025 Hz", 10, 55, 50, 10},
    {K::GroupBox, 0, "HardSID Support", 5, 70, 200, 50},
    {K::CheckBox, IdHardSid, "Enable &HardSID Support", 10, 80, 90, 10},
    {K::GroupBox, 0, "Location of the earlier game's in-game SID tune", 10, 90, 190, 25},
    {K::Button, IdChange, "&Change", 15, 100, 35, 12},
    {K::Edit, IdPath, "", 55, 100, 140, 12},
    {K::CentredText, 0, "\xc2\xa9 2026 Zerla Realms team", 120, 63, 85, 10},
    {K::Button, IdTroubleshoot, "&Troubleshoot", 140, 43, 50, 15},
    // Below the old dialog, so everything above keeps its place.
    {K::GroupBox, 0, "Volume", 5, 122, 200, 44},
    {K::Text, 0, "Music", 10, 133, 33, 10},
    {K::Slider, IdMusicVolume, "", 45, 132, 155, 11},
    {K::Text, 0, "Effects", 10, 145, 33, 10},
    {K::Slider, IdEffectVolume, "", 45, 144, 155, 11},
    {K::CheckBox, IdMute, "&Mute all sound", 10, 155, 80, 10},
};

const DialogControl about_controls[] = {
    {K::Icon, 0, "", 11, 17, 21, 20},
    {K::Text, 0, "Zerlo Realms Setup v1.0", 40, 10, 130, 10},
    {K::Text, 0, "\xc2\xa9 2026 the Zerla Realms team\nteam@zerla-realms.example", 40, 25, 135, 20},
    {K::DefaultButton, IdOk, "OK", 178, 7, 50, 14},
};

const DialogControl troubleshooting_controls[] = {
    {K::GroupBox, 0, "", 5, 0, 260, 185},
    {K::Text, 0, "- Game runs unsatisfying on TNT based graphic cards:", 10, 10, 250, 10},
    {K::Text, 0, "Install the latest TNT reference drivers; your graphics card maker's web site offers them.", 20, 20, 240, 20},
    {K::Text, 0, "- Game runs too slow:", 10, 45, 250, 10},
    {K::Text, 0, "The recommended system is a P200 with a fast PCI or AGP graphics card. Please note that the game will run much faster with a MMX processor.", 20, 55, 240, 20},
    {K::Text, 0, "- Game does not work under NT4.0:", 10, 80, 250, 10},
    {K::Text, 0, "Make sure that you have installed the unofficial DX5 patch for NT.", 20, 90, 240, 10},
    {K::Text, 0, "- Game does not start at all:", 10, 105, 250, 10},
    {K::Text, 0, "Your graphic card drivers MUST support 320x240x16bpp or 640x480x16bpp. If these modes are not supported, the game will fail to start.", 20, 115, 240, 20},
    {K::Text, 0, "- None of these things applies, where can I get help?", 10, 140, 250, 10},
    {K::Text, 0, "Write to the Zerla Realms team: team@zerla-realms.example", 20, 150, 240, 10},
    {K::DefaultButton, IdOk, "OK", 110, 165, 50, 14},
};

// Deduces the array length at compile time, so adding a row to a table updates its template's
// count.
template <int N>
constexpr int count_of(const DialogControl (&)[N]) { return N; }

// Edges are inclusive. The mute box at y 155 with height 10 ends at 165, inside the volume box,
// which ends at 122 + 44 = 166; a control ending at exactly 166 would still fit.
bool holds(const DialogControl& group, const DialogControl& c)
{
    return c.x >= group.x && c.y >= group.y && c.x + c.w <= group.x + group.w &&
           c.y + c.h <= group.y + group.h;
}

}  // namespace

const DialogTemplate MainDialog = {"Zerlo Realms Setup", 209, 170, main_controls, count_of(main_controls)};
const DialogTemplate AboutBox = {"Info \xc3\xbc" "ber ZerlaSetup", 235, 55, about_controls, count_of(about_controls)};
const DialogTemplate TroubleshootingBox = {"Troubleshooting", 269, 189, troubleshooting_controls,
                                           count_of(troubleshooting_controls)};

const char* const AboutMenuItem = "Inf&o \xc3\xbc" "ber ZerlaSetup...";

// Walking back returns the nearest earlier holding box, not necessarily the smallest. The change
// button at (15,100,35,12) is held first by index 10, (10,90,190,25), since 50 <= 200 and 112 <=
// 115, so the outer box at index 8 is never reached. The centred text at x 120, width 85, ends at
// 205, past the sound box's 115, so it gets -1, as index 0 always does.
int control_parent(const DialogTemplate& dialog, int i)
{
    // Walk back: the nearest earlier group box that holds the control.
    for (int g = i - 1; g >= 0; g--) {
        const DialogControl& c = dialog.controls[g];
        if (c.kind == ControlKind::GroupBox && holds(c, dialog.controls[i]))
            return g;
    }
    return -1;
}

// Returns the first match. Id 0 is shared by the static controls, so asking for 0 in the main
// dialog returns its first group box, at index 2.
const DialogControl* find_control(const DialogTemplate& dialog, int id)
{
    for (int i = 0; i < dialog.count; i++)
        if (dialog.controls[i].id == id)
            return &dialog.controls[i];
    return nullptr;
}
