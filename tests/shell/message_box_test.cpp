// Message boxes show the game's fixed texts line by line: carriage returns
// break lines as the old boxes did, on screen and on standard error.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"

TEST(MessageBox, CarriageReturnsBreakLines)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"Error: Highscore seems to be manipulated!\r\rPlease delete \"ZerlaRealms.hi\"",
         "Error: Highscore seems to be manipulated!\n\nPlease delete \"ZerlaRealms.hi\""},
        {"Fatal error:\r\nUnable to load Title-Music TITLE.XM", "Fatal error:\nUnable to load Title-Music TITLE.XM"},
        {"Fatal error while double-buffering!\n", "Fatal error while double-buffering!"},
        {"Demo-File record.dmo not found - please record a demo first!",
         "Demo-File record.dmo not found - please record a demo first!"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        platform_message_box("Zerla DirectX Beta", c.text, false);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(headless_last_message(), std::string("Zerla DirectX Beta\n") + c.shown);
        EXPECT_EQ(err, std::string("Zerla DirectX Beta: ") + c.shown + "\n");
    }
}
