/*
 * Checks that save_screenshot writes the headless front surface to DUMP.TGA as an uncompressed
 * 16-bit TGA. The file holds an 18-byte header, then 320×240 little-endian 5-5-5 words, with the
 * bottom row first. The helpers write the surface between lock_front_surface and
 * unlock_front_surface, and word_at reads one word back from the saved bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/headless/headless.h"
#include "resources/screenshot.h"
#include "base/display.h"
#include "base/notice.h"
#include "test_support.h"

namespace {

// Pixels are counted in file order after the 18-byte header, so pixel 1 is bytes 20 and 21, low
// byte first.
uint16_t word_at(const std::string& file, size_t pixel)
{
    size_t at = 18 + 2 * pixel;
    return static_cast<uint16_t>(static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8);
}

void fill_front(uint16_t value)
{
    // The pitch comes back in bytes, so pitch / 2 is the row length in words, which may be more
    // than 320.
    int pitch = 0;
    uint16_t* front = lock_front_surface(&pitch);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            front[y * (pitch / 2) + x] = value;
    unlock_front_surface();
}

void put_front(int x, int y, uint16_t value)
{
    int pitch = 0;
    uint16_t* front = lock_front_surface(&pitch);
    front[y * (pitch / 2) + x] = value;
    unlock_front_surface();
}

}  // namespace

TEST(Screenshot, HeaderAndBottomRowFirst)
{
    ScratchDir dir;
    headless_configure(HeadlessConfig{});
    fill_front(0);
    put_front(0, 239, 0xFFFF);   // white
    put_front(1, 239, 0xF800);   // full red
    put_front(319, 0, 0x07E0);   // full green
    put_front(5, 100, 0x001F);   // full blue
    save_screenshot();
    std::string file = read_bytes("DUMP.TGA");
    ASSERT_EQ(file.size(), 18u + 320 * 240 * 2);
    // Image type 2 is at byte 2 and width 0x0140 = 320 at bytes 12–13. Height 0xF0 = 240 is at
    // bytes 14–15 and 16 bits per pixel at byte 16; descriptor byte 17 is 0.
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x01, 0xF0, 0x00, 0x10, 0x00};
    EXPECT_EQ(file.substr(0, 18), std::string(reinterpret_cast<const char*>(header), 18));
    // On the default 5-6-5 display, white 0xFFFF loses green's lowest bit and becomes 0x7FFF, and
    // red 0xF800 moves down one bit to 0x7C00.
    EXPECT_EQ(word_at(file, 0), 0x7FFF);
    EXPECT_EQ(word_at(file, 1), 0x7C00);
    EXPECT_EQ(word_at(file, 239 * 320 + 319), 0x03E0);
    // Screen row 100 becomes file row 239 − 100 = 139, because the rows are stored bottom first.
    EXPECT_EQ(word_at(file, (239 - 100) * 320 + 5), 0x001F);
    EXPECT_EQ(word_at(file, 2), 0);
    EXPECT_FALSE(std::filesystem::exists("DUMP.TGA.tmp"));
}

TEST(Screenshot, ConvertsFromBothLayouts)
{
    ScratchDir dir;
    struct Case {
        bool layout555;
        uint16_t pixel, written;
    };
    // 0x0020 is green's lowest bit on 5-6-5 and is lost when green narrows to five bits. On 5-5-5
    // the top bit 0x8000 is cleared, so 0x8421 gives 0x0421.
    for (Case c : {Case{false, 0xFFFF, 0x7FFF}, Case{false, 0xF800, 0x7C00}, Case{false, 0x0020, 0x0000},
                   Case{false, 0x0841, 0x0421}, Case{true, 0x7FFF, 0x7FFF}, Case{true, 0x8421, 0x0421}}) {
        HeadlessConfig config;
        config.pixels_555 = c.layout555;
        headless_configure(config);
        fill_front(c.pixel);
        save_screenshot();
        EXPECT_EQ(word_at(read_bytes("DUMP.TGA"), 1234), c.written) << std::hex << c.pixel;
    }
    headless_configure(HeadlessConfig{});
}

TEST(Screenshot, LastFrameWinsAndAnUnwritableTargetIsSkipped)
{
    ScratchDir dir;
    headless_configure(HeadlessConfig{});
    fill_front(0x001F);
    save_screenshot();
    fill_front(0xF800);
    save_screenshot();
    EXPECT_EQ(word_at(read_bytes("DUMP.TGA"), 0), 0x7C00);

    std::filesystem::remove("DUMP.TGA");
    std::filesystem::create_directory("DUMP.TGA");  // cannot be replaced by a file
    testing::internal::CaptureStderr();
    save_screenshot();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_directory("DUMP.TGA"));
    EXPECT_FALSE(std::filesystem::exists("DUMP.TGA.tmp"));
    // ... and the player is told, on screen and on standard error.
    EXPECT_NE(err.find("DUMP.TGA could not be saved in " + dir.path() + ": Is a directory"), std::string::npos)
        << err;
    ASSERT_NE(notice_line(0), nullptr);
    EXPECT_STREQ(notice_line(0), "SCREENSHOT NOT SAVED IN");
    clear_notice();
}
