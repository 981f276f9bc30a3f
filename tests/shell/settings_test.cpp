/*
 * Checks how the settings file's three leading bytes and the path that follows them are decoded
 * and written. settings_from_bytes fills a GameSettings from raw bytes. read_settings fills the
 * global settings from ZerlaRealms.ini in the working directory, and write_setup_file and
 * read_setup_file carry a SetupFile to and from that same layout. Tests that read into the global
 * reset it first, so values from earlier tests cannot pass.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/settings.h"
#include "test_support.h"

namespace {
// Decodes into a default GameSettings, so any field the bytes do not reach keeps its default.
GameSettings from(const std::string& bytes)
{
    GameSettings s;
    settings_from_bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &s);
    return s;
}
}  // namespace

TEST(ReadSettings, DecodesTheFileFields)
{
    // Byte 0 picks the rate: 1 gives 22050, 2 gives 11025, and any other value gives 44100. Bytes
    // 1 and 2 are the override and HardSID flags, with any non-zero value on. The rest is the
    // path, which ends after the first newline but keeps it, as a.sid\n shows.
    struct Case { std::string bytes; int rate; bool override_on; bool hardsid; std::string path; };
    const Case cases[] = {
        {std::string("\x02\x00\x01", 3) + "tunes/game.sid", 11025, false, true, "tunes/game.sid"},
        {std::string("\x01\x01\x00", 3), 22050, true, false, ""},
        {std::string("\x07\x00\x00", 3), 44100, false, false, ""},   // unknown rate keeps 44100
        {std::string("\x00\x05\x09", 3), 44100, true, true, ""},     // any non-zero is on
        {std::string("\x00\x00\x00", 3) + "a.sid\nrest", 44100, false, false, "a.sid\n"},
        // Shorter than three bytes: the missing fields keep their defaults.
        {std::string(""), 44100, false, false, ""},
        {std::string("\x01", 1), 22050, false, false, ""},
        {std::string("\x02\x01", 2), 11025, true, false, ""},
    };
    for (const Case& c : cases) {
        GameSettings s = from(c.bytes);
        EXPECT_EQ(s.mixing_rate, c.rate) << testing::PrintToString(c.bytes);
        EXPECT_EQ(s.high_res_override, c.override_on) << testing::PrintToString(c.bytes);
        EXPECT_EQ(s.hardsid_output, c.hardsid) << testing::PrintToString(c.bytes);
        EXPECT_EQ(std::string(s.sid_file_path), c.path) << testing::PrintToString(c.bytes);
    }
}

TEST(ReadSettings, LongPathKeepsFirst254Characters)
{
    // 300 characters go in and 254 come out; the rest are dropped.
    std::string path(300, 'p');
    GameSettings s = from(std::string("\x00\x00\x01", 3) + path);
    EXPECT_EQ(std::string(s.sid_file_path), path.substr(0, 254));
}

TEST(ReadSettings, MissingFileKeepsDefaults)
{
    ScratchDir dir;
    settings = GameSettings{};
    read_settings();
    EXPECT_EQ(settings.mixing_rate, 44100);
    EXPECT_FALSE(settings.high_res_override);
    EXPECT_FALSE(settings.hardsid_output);
    EXPECT_STREQ(settings.sid_file_path, "");
}

TEST(ReadSettings, ReadsTheFileInTheWorkingDirectory)
{
    ScratchDir dir;
    write_bytes("ZerlaRealms.ini", std::string("\x01\x01\x01", 3) + "x.sid");
    settings = GameSettings{};
    read_settings();
    EXPECT_EQ(settings.mixing_rate, 22050);
    EXPECT_TRUE(settings.high_res_override);
    EXPECT_TRUE(settings.hardsid_output);
    EXPECT_STREQ(settings.sid_file_path, "x.sid");
    settings = GameSettings{};
}

TEST(SetupFile, WritesExactlyThreeBytesAndThePath)
{
    ScratchDir dir;
    SetupFile f;
    std::string error;
    ASSERT_TRUE(write_setup_file("ZerlaRealms.ini", f, &error)) << error;
    // A default SetupFile writes three zero bytes and no path.
    EXPECT_EQ(read_bytes("ZerlaRealms.ini"), std::string("\0\0\0", 3));

    f.rate_choice = 1;
    f.high_res_override = 1;
    f.sid_file_path = "/music/tune.sid";
    ASSERT_TRUE(write_setup_file("ZerlaRealms.ini", f, &error)) << error;
    SetupFile back;
    ASSERT_TRUE(read_setup_file("ZerlaRealms.ini", &back));
    EXPECT_EQ(back.rate_choice, 1);
    EXPECT_EQ(back.high_res_override, 1);
    // hardsid_enabled was never set, so it reads back as 0.
    EXPECT_EQ(back.hardsid_enabled, 0);
    EXPECT_EQ(back.sid_file_path, "/music/tune.sid");
}

TEST(SetupFile, FailedWriteKeepsThePreviousFile)
{
    ScratchDir dir;
    write_bytes("ZerlaRealms.ini", std::string("\x02\x00\x00", 3) + "old.sid");
    // A directory where the temporary file would go makes the write fail.
    mkdir("ZerlaRealms.ini.tmp", 0700);
    SetupFile f;
    f.sid_file_path = "new.sid";
    std::string error;
    // The write reports failure with a reason, and the previous file keeps its bytes exactly.
    EXPECT_FALSE(write_setup_file("ZerlaRealms.ini", f, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(read_bytes("ZerlaRealms.ini"), std::string("\x02\x00\x00", 3) + "old.sid");
}
