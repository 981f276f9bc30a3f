// The preferences file beside the settings, and the volume keys that
// change what it holds.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/display.h"
#include "base/files.h"
#include "base/preferences.h"
#include "base/volume.h"
#include "platform/headless/headless.h"
#include "test_support.h"

namespace {

Preferences prefs(int music, int effects, bool muted)
{
    Preferences p;
    p.music_volume = music;
    p.effect_volume = effects;
    p.muted = muted;
    return p;
}

}  // namespace

TEST(Preferences, TextGivesEachKeyOrItsDefault)
{
    struct Case { std::string text; Preferences expected; };
    // The cases show that spaces and a trailing carriage return around keys and values are
    // dropped, that mute takes yes or ON whatever their case, and that only whole numbers from 0
    // to 10 count. A value cut short by a NUL byte is refused, yet the line after it is still
    // read.
    const Case cases[] = {
        {"", prefs(10, 10, false)},
        {"music_volume = 3\neffect_volume = 7\nmute = yes\n", prefs(3, 7, true)},
        {"  mute=ON\r\nmusic_volume=0\r\n", prefs(0, 10, true)},
        // Unknown keys, comments and lines without '=' are passed over.
        {"# volumes\nfullscreen = 1\nnonsense\nmusic_volume = 4\n", prefs(4, 10, false)},
        // A bad value keeps that key's default, the others still count.
        {"music_volume = 11\neffect_volume = 2\n", prefs(10, 2, false)},
        {"music_volume = -1\neffect_volume = 5x\nmute = maybe\n", prefs(10, 10, false)},
        {"music_volume = \neffect_volume = 3.5\n", prefs(10, 10, false)},
        {"music_volume = 123456789012345678901\n", prefs(10, 10, false)},
        // The last of a repeated key wins.
        {"music_volume = 2\nmusic_volume = 6\n", prefs(6, 10, false)},
        {std::string("music_volume = 1") + '\0' + "\neffect_volume = 9\n", prefs(10, 9, false)},
    };
    // Printing the text on a failure shows which case broke, with carriage returns and the NUL
    // byte escaped so they are visible.
    for (const Case& c : cases)
        EXPECT_EQ(preferences_from_text(c.text), c.expected) << testing::PrintToString(c.text);
}

TEST(Preferences, RoundTripThroughTheFile)
{
    ScratchDir dir;
    Preferences read_back;
    // Reading before any write finds no file, so the call reports false and read_back still equals
    // a default Preferences.
    EXPECT_FALSE(read_preferences(PreferencesFileName, &read_back));
    EXPECT_EQ(read_back, Preferences{});
    // The list puts each volume at both ends of its range and covers both mute states. It ends on
    // the defaults, so writing defaults is checked too.
    for (const Preferences& p : {prefs(0, 10, false), prefs(10, 0, true), prefs(5, 6, false), Preferences{}}) {
        ASSERT_TRUE(write_preferences(PreferencesFileName, p));
        EXPECT_TRUE(read_preferences(PreferencesFileName, &read_back));
        EXPECT_EQ(read_back, p);
        // Only the file itself: the temporary one has gone.
        EXPECT_FALSE(std::filesystem::exists(std::string(PreferencesFileName) + ".tmp"));
    }
}

TEST(Preferences, UnwritableFolderKeepsTheOldFile)
{
    ScratchDir dir;
    ASSERT_TRUE(write_preferences(PreferencesFileName, prefs(3, 4, false)));
    // The folder stays readable and searchable but not writable, so the old file can still be read
    // while no new file can be made beside it.
    std::filesystem::permissions(".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::string error;
    bool wrote = write_preferences(PreferencesFileName, prefs(9, 9, true), &error);
    // Write permission comes back before any check can end the test, so nothing after this finds
    // the folder locked.
    std::filesystem::permissions(".", std::filesystem::perms::owner_all);
    // A user that ignores permission bits gets a successful write, which leaves nothing to check.
    if (wrote)
        GTEST_SKIP() << "running as a user who may write anywhere";
    EXPECT_FALSE(error.empty());
    Preferences read_back;
    // The return value goes unchecked; the content alone shows that the failed write left the
    // earlier levels in place.
    read_preferences(PreferencesFileName, &read_back);
    EXPECT_EQ(read_back, prefs(3, 4, false));
}

TEST(VolumeKeys, EachPressStepsOnceWithinTheRange)
{
    struct Case { Preferences start; int key; int presses; Preferences expected; };
    // F8 and F7 step music up and down, F10 and F9 step effects, and F6 toggles mute. Levels stop
    // at 0 and 10, so three F8 presses from 9 end at 10, and F9 at effects 0 stays 0.
    const Case cases[] = {
        {prefs(5, 5, false), KeyF8, 1, prefs(6, 5, false)},
        {prefs(5, 5, false), KeyF7, 2, prefs(3, 5, false)},
        {prefs(9, 5, false), KeyF8, 3, prefs(10, 5, false)},
        {prefs(1, 5, false), KeyF7, 3, prefs(0, 5, false)},
        {prefs(5, 5, false), KeyF10, 1, prefs(5, 6, false)},
        {prefs(5, 0, false), KeyF9, 1, prefs(5, 0, false)},
        {prefs(5, 5, false), KeyF6, 1, prefs(5, 5, true)},
        {prefs(5, 5, true), KeyF6, 1, prefs(5, 5, false)},
        {prefs(5, 5, false), KeyF6, 2, prefs(5, 5, false)},
        // A change of volume is meant to be heard: it ends the mute.
        {prefs(5, 5, true), KeyF9, 1, prefs(5, 4, false)},
    };
    // A key counts as held when its entry is 0x80. Each press below goes down, held, then
    // released, which shows a step happens only when a key goes from up to down.
    uint8_t keys[256] = {};
    for (const Case& c : cases) {
        set_volume(c.start);
        for (int i = 0; i < c.presses; i++) {
            keys[c.key] = 0x80;
            take_volume_keys(keys);
            take_volume_keys(keys);  // still held: no second step
            keys[c.key] = 0;
            take_volume_keys(keys);
        }
        EXPECT_EQ(current_volume(), c.expected) << c.key << " x" << c.presses;
        // After every case the panel counter is at its full length: the calls that follow a press
        // do not count it down.
        EXPECT_EQ(volume_panel_frames_left(), VolumePanelFrames);
    }
    // Levels are global, so they go back to defaults and later tests do not start from the last
    // case.
    set_volume(Preferences{});
}

TEST(VolumeKeys, GainsFollowTheLevelsAndTheMute)
{
    struct Case { Preferences levels; int music, effects; };
    // The expected gains match 256 times the level squared over 100, rounded down. Level 7 gives
    // 125.44, so 125, and level 1 gives 2.56, so 2; a mute gives 0 to both.
    const Case cases[] = {
        {prefs(10, 10, false), 256, 256},
        {prefs(5, 10, false), 64, 256},
        {prefs(10, 1, false), 256, 2},
        {prefs(0, 7, false), 0, 125},
        {prefs(10, 10, true), 0, 0},
    };
    for (const Case& c : cases) {
        set_volume(c.levels);
        EXPECT_EQ(music_gain(), c.music);
        EXPECT_EQ(effect_gain(), c.effects);
    }
    set_volume(Preferences{});
}

TEST(VolumeKeys, ChangesAreSavedOnceBetweenScreens)
{
    ScratchDir dir;
    set_volume(prefs(4, 4, false));
    // Setting levels with set_volume does not count as a change, so this save writes nothing.
    save_volume_if_changed();
    EXPECT_FALSE(std::filesystem::exists(PreferencesFileName));  // nothing changed yet
    uint8_t keys[256] = {};
    keys[KeyF8] = 0x80;
    // One press and release of F8 raises music from 4 to 5 and marks the levels as changed.
    take_volume_keys(keys);
    keys[KeyF8] = 0;
    take_volume_keys(keys);
    save_volume_if_changed();
    Preferences read_back;
    ASSERT_TRUE(read_preferences(PreferencesFileName, &read_back));
    EXPECT_EQ(read_back, prefs(5, 4, false));
    std::filesystem::remove(PreferencesFileName);
    // With the file removed, a second save writes nothing, so a save clears the changed mark.
    save_volume_if_changed();
    EXPECT_FALSE(std::filesystem::exists(PreferencesFileName));
    set_volume(Preferences{});
}

namespace {

// Counts from the last frame handed to the sink. Rows 196 to 231 form the bottom band where the
// level is expected.
struct Shown {
    int changed_inside = 0;   // pixels of the bottom band that are not the picture's
    int changed_outside = 0;
};
Shown shown;
// Every pixel of the picture is filled with this value, so any other value in a shown frame was
// drawn over it.
constexpr uint16_t Backdrop = 0x1234;

// Frame sink. It scans the whole 320 by 240 frame and counts each pixel that differs from
// Backdrop, split by whether its row lies in the bottom band.
void look_at_frame(uint64_t, const uint16_t* pixels, void*)
{
    // Reset first, so the counts always describe this one frame alone.
    shown = Shown{};
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            if (pixels[y * 320 + x] != Backdrop)
                (y >= 196 && y < 232 ? shown.changed_inside : shown.changed_outside)++;
}

}  // namespace

// The level shows over the bottom of the picture for a moment after a key
// and is never left in the picture a screen composes.
TEST(VolumeKeys, LevelShowsForAMomentAndLeavesThePictureAlone)
{
    headless_configure(HeadlessConfig{});
    headless_set_frame_sink(look_at_frame, nullptr);
    ASSERT_EQ(create_window_and_display(), 1);
    make_named_colours();
    set_volume(prefs(3, 7, false));
    // Fills the visible 320 by 240 area of the back buffer. Pitch is in bytes, so half of it is
    // the row length in 16-bit pixels, and ViewTop and ViewLeft offset the picture inside the
    // buffer.
    auto fill_picture = [] {
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                back_buffer.pixels[(y + ViewTop) * (back_buffer.pitch / 2) + x + ViewLeft] = Backdrop;
    };
    // True only while the back buffer still holds Backdrop everywhere, which shows the level was
    // drawn only into what is shown.
    auto picture_untouched = [] {
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                if (back_buffer.pixels[(y + ViewTop) * (back_buffer.pitch / 2) + x + ViewLeft] != Backdrop)
                    return false;
        return true;
    };
    fill_picture();
    copy_frame_to_display();
    flip_display();
    EXPECT_EQ(shown.changed_inside + shown.changed_outside, 0);  // no key yet

    uint8_t keys[256] = {};
    keys[KeyF10] = 0x80;
    take_volume_keys(keys);
    // For each of the panel's frames, the shown frame has more than 200 changed pixels in the band
    // and none elsewhere, and the back buffer stays untouched.
    for (int frame = 0; frame < VolumePanelFrames; frame++) {
        copy_frame_to_display();
        flip_display();
        ASSERT_GT(shown.changed_inside, 200) << frame;
        ASSERT_EQ(shown.changed_outside, 0) << frame;
        ASSERT_TRUE(picture_untouched()) << frame;
    }
    // One frame past the panel's length, nothing is drawn over the picture any more.
    copy_frame_to_display();
    flip_display();
    EXPECT_EQ(shown.changed_inside + shown.changed_outside, 0);
    // F10 is released so that the next press, in this or a later test, starts from up.
    keys[KeyF10] = 0;
    take_volume_keys(keys);
    // The sink is cleared before the surfaces go, so this test's callback is not left attached.
    headless_set_frame_sink(nullptr, nullptr);
    release_display_surfaces();
    set_volume(Preferences{});
}
