#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "base/preferences.h"
#include "base/settings.h"
#include "install_layout.h"
#include "setup/setup_state.h"
#include "base/files.h"
#include "test_support.h"

namespace {

// Builds the three leading bytes of a settings file; each int becomes one char, so bytes3(7, 0, 0)
// is a file whose rate byte is 7.
std::string bytes3(int a, int b, int c)
{
    return std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
}

// Saves through the dialog's own save path and returns what landed on disk. The step is expected
// to be CloseOk, with the dialog's message shown on failure; because EXPECT does not stop the
// test, the file is read either way.
std::string saved(const SetupState& state)
{
    std::string message;
    EXPECT_EQ(press_save_and_run(state, SettingsFileName, &message), DialogStep::CloseOk) << message;
    return read_bytes(SettingsFileName);
}

// A stand-in game that leaves its argument count in "started".
void write_stand_in_game()
{
    // The count goes to a temporary file that is then renamed, so "started" never exists
    // half-written when wait_for_file sees it.
    write_bytes("ZerlaRealms083", "#!/bin/sh\necho \"$#\" > started.tmp && mv started.tmp started\n");
    // Made executable so that after_dialog can start it.
    chmod("ZerlaRealms083", 0755);
}

// Polls up to 250 times 20 ms, about 5 s, because the started game runs on its own and writes its
// file later.
bool wait_for_file(const char* name)
{
    for (int i = 0; i < 250; i++) {
        if (std::filesystem::exists(name))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string cwd()
{
    return std::filesystem::current_path().string();
}

}  // namespace

TEST(SetupDialog, FirstRunShowsDefaultsAndWritesThreeZeros)
{
    ScratchDir dir;
    SetupState state;
    state.rate_index = 2;   // whatever was there before is replaced
    state.path = "stale";
    // With no settings file present, loading sets every field to its default.
    load_setup_state(SettingsFileName, &state);
    EXPECT_EQ(state.rate_index, 0);
    EXPECT_EQ(state.override_state, 0);
    EXPECT_EQ(state.hardsid_state, 0);
    EXPECT_EQ(state.path, "");
    // Without a path and with HardSID off, the save is just three zero bytes.
    EXPECT_EQ(saved(state), bytes3(0, 0, 0));
}

TEST(SetupDialog, LoadsTheFileAndSavesItBackUnchanged)
{
    // Each case gives the file's bytes, the fields expected after loading and the bytes expected
    // after saving. The third case saves a path that does not exist, because HardSID is off there.
    struct Case { std::string file; int rate, override_on, hardsid; std::string path; std::string saved; };
    const Case cases[] = {
        {bytes3(1, 0, 0), 1, 0, 0, "", bytes3(1, 0, 0)},
        {bytes3(2, 1, 1) + "tunes/Zerla.sid", 2, 1, 1, "tunes/Zerla.sid", bytes3(2, 1, 1) + "tunes/Zerla.sid"},
        {bytes3(0, 0, 0) + "/music/a b.SID", 0, 0, 0, "/music/a b.SID", bytes3(0, 0, 0) + "/music/a b.SID"},
        // An unknown rate counts as 44100 Hz, as in the game.
        {bytes3(7, 0, 0), 0, 0, 0, "", bytes3(0, 0, 0)},
        // Any non-zero check byte is a ticked box, saved as 1.
        {bytes3(0, 5, 9) + "tune.sid", 0, 1, 1, "tune.sid", bytes3(0, 1, 1) + "tune.sid"},
    };
    // A fresh scratch directory per case keeps one case's files from reaching the next.
    for (const Case& c : cases) {
        ScratchDir dir;
        write_bytes(SettingsFileName, c.file);
        std::filesystem::create_directories("tunes");
        write_bytes("tunes/Zerla.sid", "PSID");  // SID music is saved only with a tune
        write_bytes("tune.sid", "PSID");
        SetupState state;
        load_setup_state(SettingsFileName, &state);
        // Names the failing case by printing its file bytes.
        SCOPED_TRACE(testing::PrintToString(c.file));
        EXPECT_EQ(state.rate_index, c.rate);
        EXPECT_EQ(state.override_state, c.override_on);
        EXPECT_EQ(state.hardsid_state, c.hardsid);
        EXPECT_EQ(state.path, c.path);
        EXPECT_EQ(saved(state), c.saved);
    }
}

// HardSID support without a tune to play is refused, with the reason; the
// file on disk stays as it was.
TEST(SetupDialog, SidWithoutAReadableTuneIsNotSaved)
{
    struct Case {
        const char* what;
        std::string path;
        const char* reason;
    };
    // "tunes" is created as a folder inside each case, so the third case points HardSID at a
    // directory.
    const Case cases[] = {
        {"no path", "", "choose it with \"Change\""},
        {"a missing tune", "gone.sid", "gone.sid: No such file or directory"},
        {"a folder", "tunes", "not a folder"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::filesystem::create_directories("tunes");
        // A known file is written first so the test can show that a refused save leaves it byte
        // for byte.
        write_bytes(SettingsFileName, bytes3(1, 0, 0));
        SetupState state;
        state.hardsid_state = 1;
        state.path = c.path;
        std::string message;
        // StayOpen is the refusal: the dialog keeps showing and the message holds the reason.
        EXPECT_EQ(press_save_and_run(state, SettingsFileName, &message), DialogStep::StayOpen) << c.what;
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
        EXPECT_EQ(read_bytes(SettingsFileName), bytes3(1, 0, 0)) << c.what;
    }
}

TEST(SetupDialog, ControlsChangeWhatIsSaved)
{
    ScratchDir dir;
    write_bytes(SettingsFileName, bytes3(0, 0, 0) + "old.sid");
    SetupState state;
    load_setup_state(SettingsFileName, &state);
    // Rate button 1 is chosen; the out-of-range 3 then leaves it at 1, giving the first saved byte
    // 1.
    select_rate(&state, 1);
    select_rate(&state, 3);   // no such button: ignored
    state.override_state = 1;
    set_path_text(&state, "/home/player/My Tunes/Zerla.SID");
    // The path is saved verbatim, spaces included, and needs no existing tune because HardSID is
    // off.
    EXPECT_EQ(saved(state), bytes3(1, 1, 0) + "/home/player/My Tunes/Zerla.SID");
}

TEST(SetupDialog, PathFieldTakesAtMost254Characters)
{
    ScratchDir dir;
    SetupState state;
    set_path_text(&state, std::string(300, 'p'));
    // 300 characters are cut to the first 254, so the file is 3 + 254 = 257 bytes.
    EXPECT_EQ(state.path.size(), 254u);
    EXPECT_EQ(saved(state), bytes3(0, 0, 0) + std::string(254, 'p'));
}

TEST(SetupDialog, ChangeTakesTheChosenFileAndRestoresTheWorkingDirectory)
{
    ScratchDir dir;
    SetupState state;
    state.path = "old.sid";
    std::string before = cwd();
    // The chooser wanders off into the tune's folder, as file dialogs do.
    bool changed = change_sid_path(&state, [](std::string* chosen) {
        // The chooser changes the working directory; after the call, change_sid_path must have put
        // it back.
        EXPECT_EQ(chdir("/tmp"), 0);
        *chosen = "/tmp/Zerla.sid";
        return true;
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(state.path, "/tmp/Zerla.sid");
    EXPECT_EQ(cwd(), before);
}

TEST(SetupDialog, CancelledChooserKeepsThePath)
{
    ScratchDir dir;
    SetupState state;
    state.path = "old.sid";
    std::string before = cwd();
    // Returning false means cancelled: the text the chooser wrote into chosen is dropped.
    bool changed = change_sid_path(&state, [](std::string* chosen) {
        EXPECT_EQ(chdir("/tmp"), 0);
        *chosen = "/tmp/half-typed";
        return false;
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(state.path, "old.sid");
    EXPECT_EQ(cwd(), before);
}

TEST(SetupDialog, ExitWritesNothingAndStartsNothing)
{
    ScratchDir dir;
    write_stand_in_game();
    const std::string file = bytes3(2, 1, 0) + "keep.sid";
    write_bytes(SettingsFileName, file);
    SetupState state;
    load_setup_state(SettingsFileName, &state);
    select_rate(&state, 0);
    set_path_text(&state, "changed.sid");
    // CloseCancel means neither a save nor a start.
    EXPECT_FALSE(after_dialog(DialogStep::CloseCancel, GameProgram));
    // Gives a wrongly started script time to create "started" before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The rate and path edits made to the state above never reach the file.
    EXPECT_EQ(read_bytes(SettingsFileName), file);
    EXPECT_FALSE(std::filesystem::exists("started"));
}

TEST(SetupDialog, UnwritableFileKeepsTheDialogOpenAndStartsNothing)
{
    ScratchDir dir;
    write_stand_in_game();
    struct Case { std::string name; const char* reason; };
    // The directory sits where the file should go, so the save fails with EISDIR. The last check
    // shows that the failed save left the directory and its contents in place.
    std::filesystem::create_directories("ZerlaRealms.ini/inside");   // a directory where the file belongs
    const Case cases[] = {
        {"no-such-folder/ZerlaRealms.ini", strerror(ENOENT)},
        {"ZerlaRealms.ini", strerror(EISDIR)},
    };
    for (const Case& c : cases) {
        SetupState state;
        state.rate_index = 1;
        std::string message;
        // The message must name both the file and the system's error text.
        EXPECT_EQ(press_save_and_run(state, c.name.c_str(), &message), DialogStep::StayOpen) << c.name;
        EXPECT_NE(message.find(c.name), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // After StayOpen the game is not started.
        EXPECT_FALSE(after_dialog(DialogStep::StayOpen, GameProgram));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists("started"));
    EXPECT_TRUE(std::filesystem::exists("ZerlaRealms.ini/inside"));
}

TEST(SetupDialog, SaveAndRunStartsTheGameWithoutArguments)
{
    ScratchDir dir;
    write_stand_in_game();
    SetupState state;
    ASSERT_EQ(saved(state), bytes3(0, 0, 0));
    EXPECT_TRUE(after_dialog(DialogStep::CloseOk, GameProgram));
    ASSERT_TRUE(wait_for_file("started"));
    // The script wrote its argument count, so "0" means the game was started without arguments.
    EXPECT_EQ(read_bytes("started"), "0\n");
}

TEST(SetupDialog, MissingGameIsNotStarted)
{
    ScratchDir dir;
    std::string message;
    EXPECT_FALSE(after_dialog(DialogStep::CloseOk, GameProgram, &message));
    EXPECT_NE(message.find("could not be started"), std::string::npos) << message;
    EXPECT_NE(message.find(std::string(GameProgram) + ": No such file or directory"), std::string::npos) << message;
}

TEST(SetupDialog, AnInstalledSetupSavesIntoTheXdgFolderAndStartsTheGameBesideIt)
{
    ScratchDir dir;
    std::string bin = dir.path() + "/prefix/bin";
    std::filesystem::create_directories(bin);
    std::filesystem::current_path(bin);
    write_stand_in_game();
    // The data folder is found from the program's folder through DataDirFromProgram and is given a
    // data.lzs (empty is enough here) before locate_game_folders runs.
    std::string data = (std::filesystem::path(bin) / DataDirFromProgram).lexically_normal().string();
    std::filesystem::create_directories(data);
    write_bytes(data + "/data.lzs", "");
    std::filesystem::create_directories(dir.path() + "/work");
    std::filesystem::current_path(dir.path() + "/work");
    // The working directory is moved away from bin, and XDG_DATA_HOME is pointed inside the
    // scratch directory.
    ScopedEnv xdg("XDG_DATA_HOME", (dir.path() + "/xdg").c_str());

    ASSERT_TRUE(locate_game_folders(nullptr, bin + "/ZerlaSetup"));
    SetupState state;
    state.rate_index = 2;
    state.path = data + "/Data/zerla.sid";
    std::string message;
    ASSERT_EQ(press_save_and_run(state, SettingsFileName, &message), DialogStep::CloseOk) << message;
    // The settings go to the zerla-realms folder under XDG_DATA_HOME, not to the working
    // directory.
    EXPECT_EQ(read_bytes(dir.path() + "/xdg/zerla-realms/ZerlaRealms.ini"), bytes3(2, 0, 0) + state.path);
    EXPECT_FALSE(std::filesystem::exists(SettingsFileName));
    SetupState loaded;
    // Loading with the same bare file name reads the XDG copy back.
    load_setup_state(SettingsFileName, &loaded);
    EXPECT_EQ(loaded.path, state.path);

    // Once the folders are known, the game is the program beside the setup program.
    EXPECT_EQ(game_program(bin + "/ZerlaSetup"), bin + "/ZerlaRealms083");
    EXPECT_TRUE(after_dialog(DialogStep::CloseOk, game_program(bin + "/ZerlaSetup").c_str()));
    EXPECT_TRUE(wait_for_file("started"));
    // Clearing the global game_folders makes game_program give back the bare GameProgram name.
    game_folders = GameFolders{};
    EXPECT_EQ(game_program(bin + "/ZerlaSetup"), GameProgram);
}

// The volumes live in the preferences file beside ZerlaRealms.ini, which
// keeps its three bytes and path; the game reads what the dialog wrote
// through the same code.
TEST(SetupDialog, VolumesGoToThePreferencesFileAndTheSettingsStayAsTheyWere)
{
    ScratchDir dir;
    SetupState state;
    load_setup_state(SettingsFileName, &state);
    // With no preferences file, both volumes default to 10 and mute is off.
    EXPECT_EQ(state.music_volume, 10);
    EXPECT_EQ(state.effect_volume, 10);
    EXPECT_EQ(state.mute_state, 0);

    struct Case { int music, effects, mute; const char* expected; };
    const Case cases[] = {
        {3, 8, 0, "music_volume = 3\neffect_volume = 8\nmute = no\n"},
        {0, 10, 1, "music_volume = 0\neffect_volume = 10\nmute = yes\n"},
        {10, 0, 0, "music_volume = 10\neffect_volume = 0\nmute = no\n"},
    };
    for (const Case& c : cases) {
        state.rate_index = 1;
        state.path = "tunes/a.sid";
        set_volume_level(&state.music_volume, c.music);
        set_volume_level(&state.effect_volume, c.effects);
        state.mute_state = c.mute;
        // Volumes never change the settings file; HardSID is off, so the nonexistent tunes/a.sid
        // needs no file.
        EXPECT_EQ(saved(state), bytes3(1, 0, 0) + "tunes/a.sid");
        std::string text = read_bytes(PreferencesFileName);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;

        Preferences game_side;
        // Reads the file with the game's own reader to show that both sides agree.
        ASSERT_TRUE(read_preferences(PreferencesFileName, &game_side));
        EXPECT_EQ(game_side.music_volume, c.music);
        EXPECT_EQ(game_side.effect_volume, c.effects);
        EXPECT_EQ(game_side.muted, c.mute != 0);

        SetupState reloaded;
        load_setup_state(SettingsFileName, &reloaded);
        EXPECT_EQ(reloaded.music_volume, c.music);
        EXPECT_EQ(reloaded.effect_volume, c.effects);
        EXPECT_EQ(reloaded.mute_state, c.mute);
    }
}

TEST(SetupDialog, VolumeLevelsAreHeldToTheirRangeAndBadFileValuesGiveDefaults)
{
    ScratchDir dir;
    SetupState state;
    // Levels are clamped to 0..10: 14 becomes 10 and -3 becomes 0.
    set_volume_level(&state.music_volume, 14);
    set_volume_level(&state.effect_volume, -3);
    EXPECT_EQ(state.music_volume, 10);
    EXPECT_EQ(state.effect_volume, 0);

    write_bytes(PreferencesFileName, "music_volume = loud\neffect_volume = 4\nwindow = big\nmute = yes\n");
    // A value that is not a number falls back to its default, an unknown key is skipped, and "yes"
    // ticks mute.
    load_setup_state(SettingsFileName, &state);
    EXPECT_EQ(state.music_volume, 10);
    EXPECT_EQ(state.effect_volume, 4);
    EXPECT_EQ(state.mute_state, 1);
}
