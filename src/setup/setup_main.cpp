// setup_main.cpp: ZerlaSetup, the settings dialog, on FLTK.
//
// Builds the dialogs from their templates, copies control states to and
// from the SetupState and leaves every decision to setup_state.cpp.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hor_Value_Slider.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/preferences.h"
#include "base/settings.h"
#include "install_layout.h"
#include "setup/icon.h"
#include "setup/setup_state.h"
#include "setup/templates.h"
#include "base/files.h"

namespace {

// Pixels per dialog unit: a dialog unit is a quarter of the font's average
// character width across and an eighth of its line height down; for the
// 12-pixel sans font that is a little under 2, and 2 leaves the longest
// captions room. tests/setup/dialog_gui_test.sh clicks by these factors.
constexpr double ScaleX = 2.0;
constexpr double ScaleY = 2.0;
constexpr int FontSize = 12;

// A frame with its caption set into the top line, like a dialog's group box.
class GroupBox : public Fl_Group {
public:
    GroupBox(int x, int y, int w, int h, const char* label) : Fl_Group(x, y, w, h, label)
    {
        box(FL_NO_BOX);
        align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    }

    void draw() override
    {
        if (damage() & ~FL_DAMAGE_CHILD) {
            fl_font(labelfont(), labelsize());
            int line = fl_height();
            int top = y() + line / 2;
            fl_color(color());
            fl_rectf(x(), y(), w(), h());
            fl_draw_box(FL_ENGRAVED_FRAME, x(), top, w(), h() - line / 2, color());
            if (label() && *label()) {
                int lw = 0, lh = 0;
                measure_label(lw, lh);
                fl_color(color());
                fl_rectf(x() + 6, y(), lw + 6, line);
                draw_label(x() + 9, y(), lw, line, FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
            }
        }
        draw_children();
    }
};

struct Dialog {
    Fl_Double_Window* window = nullptr;
    std::vector<Fl_Widget*> widgets;   // by template index
};

struct MainDialogState {
    SetupState state;
    DialogStep end = DialogStep::CloseCancel;
    Dialog dialog;
    Fl_RGB_Image* icon = nullptr;
};

MainDialogState setup;

int px(int units) { return static_cast<int>(std::lround(units * ScaleX)); }
int py(int units) { return static_cast<int>(std::lround(units * ScaleY)); }

// FLTK reads "@" in a label as the start of a symbol; "@@" is a plain "@".
void set_label(Fl_Widget* w, const char* text)
{
    std::string label;
    for (const char* p = text; *p; p++) {
        label += *p;
        if (*p == '@')
            label += '@';
    }
    w->copy_label(label.c_str());
}

Fl_Widget* make_control(const DialogControl& c)
{
    int x = px(c.x), y = py(c.y), w = px(c.x + c.w) - x, h = py(c.y + c.h) - y;
    switch (c.kind) {
    case ControlKind::DefaultButton:
        return new Fl_Return_Button(x, y, w, h, c.text);
    case ControlKind::Button:
        return new Fl_Button(x, y, w, h, c.text);
    case ControlKind::GroupBox: {
        GroupBox* g = new GroupBox(x, y, w, h, c.text);
        g->end();
        return g;
    }
    case ControlKind::CheckBox:
        return new Fl_Check_Button(x, y, w, h, c.text);
    case ControlKind::RadioButton: {
        Fl_Round_Button* b = new Fl_Round_Button(x, y, w, h, c.text);
        b->type(FL_RADIO_BUTTON);
        return b;
    }
    case ControlKind::Edit: {
        Fl_Input* in = new Fl_Input(x, y, w, h);
        in->maximum_size(SidPathMax);
        in->textsize(FontSize);
        return in;
    }
    case ControlKind::Text:
    case ControlKind::CentredText: {
        Fl_Box* b = new Fl_Box(x, y, w, h);
        set_label(b, c.text);
        Fl_Align side = c.kind == ControlKind::Text ? FL_ALIGN_TOP_LEFT : FL_ALIGN_CENTER;
        b->align(side | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
        return b;
    }
    case ControlKind::Slider: {
        Fl_Hor_Value_Slider* slider = new Fl_Hor_Value_Slider(x, y, w, h);
        slider->bounds(0, VolumeMax);
        slider->step(1);
        slider->textsize(FontSize);
        return slider;
    }
    case ControlKind::Icon: {
        Fl_Box* b = new Fl_Box(x, y, SetupIconSize, SetupIconSize);
        b->image(setup.icon);
        b->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
        return b;
    }
    }
    return nullptr;
}

// The dialog's controls nest in their group boxes, so radio buttons of one
// box clear each other and the tab order follows the template.
void build_dialog(const DialogTemplate& t, Dialog* d)
{
    d->window = new Fl_Double_Window(px(t.w), py(t.h), t.caption);
    d->widgets.assign(t.count, nullptr);
    for (int i = 0; i < t.count; i++) {
        int parent = control_parent(t, i);
        Fl_Group::current(parent < 0 ? d->window : static_cast<Fl_Group*>(d->widgets[parent]));
        d->widgets[i] = make_control(t.controls[i]);
    }
    Fl_Group::current(nullptr);
    d->window->end();
    d->window->set_modal();
    if (setup.icon)
        d->window->icon(setup.icon);
}

Fl_Widget* control(const DialogTemplate& t, const Dialog& d, int id)
{
    for (int i = 0; i < t.count; i++)
        if (t.controls[i].id == id)
            return d.widgets[i];
    return nullptr;
}

Fl_Widget* main_control(int id) { return control(MainDialog, setup.dialog, id); }

void centre_over(Fl_Window* w, Fl_Window* over)
{
    if (over && over->shown())
        w->position(over->x() + (over->w() - w->w()) / 2, over->y() + (over->h() - w->h()) / 2);
    else
        w->position((Fl::w() - w->w()) / 2, (Fl::h() - w->h()) / 2);
}

void hide_window(Fl_Widget* w, void*)
{
    (w->as_window() ? w->as_window() : w->window())->hide();
}

// The about box and the troubleshooting box: OK, Enter, Escape and the
// close box all just close them.
void run_box(const DialogTemplate& t)
{
    Dialog d;
    build_dialog(t, &d);
    d.window->callback(hide_window);
    if (Fl_Widget* ok = control(t, d, IdOk))
        ok->callback(hide_window);
    centre_over(d.window, setup.dialog.window);
    d.window->show();
    while (d.window->shown())
        Fl::wait();
    delete d.window;
}

void show_state()
{
    for (int i = 0; i < 3; i++)
        static_cast<Fl_Button*>(main_control(IdRate44100 + i))->value(setup.state.rate_index == i);
    static_cast<Fl_Button*>(main_control(IdOverride))->value(setup.state.override_state != 0);
    static_cast<Fl_Button*>(main_control(IdHardSid))->value(setup.state.hardsid_state != 0);
    static_cast<Fl_Input*>(main_control(IdPath))->value(setup.state.path.c_str());
    static_cast<Fl_Valuator*>(main_control(IdMusicVolume))->value(setup.state.music_volume);
    static_cast<Fl_Valuator*>(main_control(IdEffectVolume))->value(setup.state.effect_volume);
    static_cast<Fl_Button*>(main_control(IdMute))->value(setup.state.mute_state != 0);
}

void take_controls()
{
    setup.state.override_state = static_cast<Fl_Button*>(main_control(IdOverride))->value() ? 1 : 0;
    setup.state.hardsid_state = static_cast<Fl_Button*>(main_control(IdHardSid))->value() ? 1 : 0;
    set_path_text(&setup.state, static_cast<Fl_Input*>(main_control(IdPath))->value());
    set_volume_level(&setup.state.music_volume,
                     static_cast<int>(std::lround(static_cast<Fl_Valuator*>(main_control(IdMusicVolume))->value())));
    set_volume_level(&setup.state.effect_volume,
                     static_cast<int>(std::lround(static_cast<Fl_Valuator*>(main_control(IdEffectVolume))->value())));
    setup.state.mute_state = static_cast<Fl_Button*>(main_control(IdMute))->value() ? 1 : 0;
}

void on_rate(Fl_Widget*, void* index)
{
    select_rate(&setup.state, static_cast<int>(reinterpret_cast<intptr_t>(index)));
}

bool choose_sid_file(std::string* chosen)
{
    Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_FILE);
    chooser.title("Select Zerla SID-File");
    // Linux names keep their case: match .sid however it is written.
    chooser.filter("SID-Files (*.SID)\t*.[Ss][Ii][Dd]");
    // Start where the game's own tune lies: the installed data's Data
    // folder, or where the program runs, as the system's file dialog would.
    char cwd[PATH_MAX];
    if (game_folders.installed)
        chooser.directory((game_folders.data_dir + "/Data").c_str());
    else if (getcwd(cwd, sizeof cwd))
        chooser.directory(cwd);
    if (chooser.show() != 0 || !chooser.filename() || !*chooser.filename())
        return false;
    *chosen = chooser.filename();
    return true;
}

void on_change(Fl_Widget*, void*)
{
    take_controls();
    if (change_sid_path(&setup.state, choose_sid_file))
        show_state();
}

void on_troubleshoot(Fl_Widget*, void*)
{
    run_box(TroubleshootingBox);
}

void on_save_and_run(Fl_Widget*, void*)
{
    take_controls();
    std::string message;
    DialogStep step = press_save_and_run(setup.state, SettingsFileName, &message);
    if (step == DialogStep::StayOpen) {
        fl_message_title(MainDialog.caption);
        fl_alert("%s", message.c_str());
        return;
    }
    setup.end = step;
    setup.dialog.window->hide();
}

// "&Exit", Escape and the close box.
void on_exit(Fl_Widget*, void*)
{
    setup.end = DialogStep::CloseCancel;
    setup.dialog.window->hide();
}

// The window's system menu, which Linux desktops keep to themselves: offered
// on a right-click anywhere in the dialog and on Alt+Space.
void show_system_menu(int x, int y)
{
    Fl_Menu_Item items[3] = {};
    items[0].label("&Close");
    items[0].flags = FL_MENU_DIVIDER;
    items[1].label(AboutMenuItem);
    for (int i = 0; i < 2; i++)
        items[i].labelsize(FontSize);
    const Fl_Menu_Item* picked = items->popup(x, y);
    if (picked == &items[0])
        on_exit(nullptr, nullptr);
    else if (picked == &items[1])
        run_box(AboutBox);
}

int dispatch(int event, Fl_Window* w)
{
    Fl_Window* main_window = setup.dialog.window;
    if (w == main_window && (!Fl::modal() || Fl::modal() == main_window) && !Fl::grab()) {
        if (event == FL_PUSH && Fl::event_button() == FL_RIGHT_MOUSE) {
            show_system_menu(Fl::event_x(), Fl::event_y());
            return 1;
        }
        // Enter saves and runs whatever has the focus; given to a focused
        // check box or radio button first, it would only move the focus.
        if (event == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) &&
            !Fl::event_state(FL_CTRL | FL_ALT | FL_META)) {
            on_save_and_run(nullptr, nullptr);
            return 1;
        }
        if (event == FL_KEYBOARD && Fl::event_key() == ' ' && Fl::event_state(FL_ALT)) {
            // Under the window's top left corner, where the system menu sits.
            show_system_menu(main_window->x() - (Fl::event_x_root() - Fl::event_x()),
                             main_window->y() - (Fl::event_y_root() - Fl::event_y()));
            return 1;
        }
    }
    return Fl::handle_(event, w);
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--version") == 0) {
            printf("ZerlaSetup (Zerla Realms) %s\n", GameVersion);
            return 0;
        }
        bool help = strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0;
        if (!help)
            fprintf(stderr, "ZerlaSetup: unknown option %s\n", argv[i]);
        fputs("Usage: ZerlaSetup [--help | --version]\n"
              "Changes the settings of Zerla Realms (display, sound, SID music) and starts\n"
              "the game. Settings file and more: man 6 zerla-setup\n",
              help ? stdout : stderr);
        return help ? 0 : 2;
    }
    locate_game_folders(nullptr);

    FL_NORMAL_SIZE = FontSize;
    Fl::scheme("gtk+");

    static uint8_t icon_pixels[SetupIconSize * SetupIconSize * 4];
    draw_setup_icon(icon_pixels);
    setup.icon = new Fl_RGB_Image(icon_pixels, SetupIconSize, SetupIconSize, 4);

    load_setup_state(SettingsFileName, &setup.state);

    build_dialog(MainDialog, &setup.dialog);
    Fl_Double_Window* window = setup.dialog.window;
    window->callback(on_exit);
    main_control(IdOk)->callback(on_save_and_run);
    main_control(IdCancel)->callback(on_exit);
    for (int i = 0; i < 3; i++)
        main_control(IdRate44100 + i)->callback(on_rate, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    main_control(IdChange)->callback(on_change);
    main_control(IdTroubleshoot)->callback(on_troubleshoot);
    show_state();

    Fl::event_dispatch(dispatch);
    centre_over(window, nullptr);
    window->show();
    while (window->shown())
        Fl::wait();
    Fl::event_dispatch(nullptr);
    delete window;

    std::string message;
    if (!after_dialog(setup.end, game_program(program_path()).c_str(), &message) && !message.empty()) {
        fprintf(stderr, "ZerlaSetup: %s\n", message.c_str());
        fl_message_title(MainDialog.caption);
        fl_alert("%s", message.c_str());
        return 1;
    }
    return 0;
}
