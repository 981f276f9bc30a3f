#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "setup/templates.h"

namespace {

std::string parent_caption(const DialogTemplate& t, int id)
{
    for (int i = 0; i < t.count; i++)
        if (t.controls[i].id == id) {
            int p = control_parent(t, i);
            return p < 0 ? "(dialog)" : t.controls[p].text;
        }
    return "(missing)";
}

}  // namespace

// Radio buttons only clear each other inside one group, so the nesting
// decides whether the rate buttons work.
TEST(SetupTemplates, ControlsSitInTheirGroupBoxes)
{
    struct Case { int id; std::string group; };
    const Case cases[] = {
        {IdOk, "(dialog)"},
        {IdCancel, "(dialog)"},
        {IdTroubleshoot, "(dialog)"},
        {IdOverride, "Graphics"},
        {IdRate44100, "Sound"},
        {IdRate22050, "Sound"},
        {IdRate11025, "Sound"},
        {IdHardSid, "HardSID Support"},
        {IdMusicVolume, "Volume"},
        {IdEffectVolume, "Volume"},
        {IdMute, "Volume"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parent_caption(MainDialog, c.id), c.group) << c.id;

    // "&Change" and the path field share the inner box, which sits in "HardSID Support".
    std::string inner = parent_caption(MainDialog, IdChange);
    EXPECT_EQ(parent_caption(MainDialog, IdPath), inner);
    for (int i = 0; i < MainDialog.count; i++) {
        if (MainDialog.controls[i].text == inner) {
            EXPECT_EQ(MainDialog.controls[control_parent(MainDialog, i)].text, std::string("HardSID Support"));
        }
    }
}

TEST(SetupTemplates, EveryControlFitsItsDialog)
{
    for (const DialogTemplate* t : {&MainDialog, &AboutBox, &TroubleshootingBox})
        for (int i = 0; i < t->count; i++) {
            const DialogControl& c = t->controls[i];
            EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.w <= t->w && c.y + c.h <= t->h)
                << t->caption << ": " << c.text;
        }
}

// Alt plus the letter after "&" presses a control; two controls may not
// share a letter.
TEST(SetupTemplates, MainDialogMnemonicsAreDistinct)
{
    std::set<char> letters;
    int count = 0;
    for (int i = 0; i < MainDialog.count; i++) {
        std::string text = MainDialog.controls[i].text;
        for (size_t k = 0; k + 1 < text.size(); k++) {
            if (text[k] != '&')
                continue;
            if (text[k + 1] == '&') {   // "&&" is a literal ampersand
                k++;
                continue;
            }
            letters.insert(static_cast<char>(std::tolower(static_cast<unsigned char>(text[k + 1]))));
            count++;
            break;
        }
    }
    EXPECT_EQ(count, 6);
    EXPECT_EQ(letters, (std::set<char>{'s', 'e', 'h', 'c', 't', 'm'}));
}
