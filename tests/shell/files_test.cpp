#include <gtest/gtest.h>

#include <sys/stat.h>

#include "shell/files.h"
#include "test_support.h"

TEST(ResolvePath, MapsBackslashesAndLetterCase)
{
    ScratchDir dir;
    mkdir("Data", 0700);
    write_bytes("Data/Jump.raw", "j");
    write_bytes("Data/level15.dmo", "d");
    write_bytes("RECORD.DMO", "r");
    struct Case { const char* asked; const char* found; };
    const Case cases[] = {
        {"Data\\Jump.raw", "Data/Jump.raw"},
        {"Data\\JUMP.RAW", "Data/Jump.raw"},
        {"data\\level15.dmo", "Data/level15.dmo"},
        {"record.dmo", "RECORD.DMO"},
        {"RECORD.DMO", "RECORD.DMO"},
        {"Data\\missing.raw", "Data/missing.raw"},
        {"nowhere\\x.raw", "nowhere/x.raw"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_path(c.asked), c.found) << c.asked;
}

TEST(ResolvePath, ExactMatchWinsOverOtherCase)
{
    ScratchDir dir;
    write_bytes("a.txt", "lower");
    write_bytes("A.TXT", "upper");
    EXPECT_EQ(resolve_path("A.TXT"), "A.TXT");
    EXPECT_EQ(resolve_path("a.txt"), "a.txt");
}

TEST(ReplaceFile, WritesNewAndReplacesOld)
{
    ScratchDir dir;
    ASSERT_TRUE(replace_file("out.bin", "abc", 3));
    EXPECT_EQ(read_bytes("out.bin"), "abc");
    ASSERT_TRUE(replace_file("OUT.BIN", "xy", 2));  // reaches the same file
    EXPECT_EQ(read_bytes("out.bin"), "xy");
    EXPECT_FALSE(std::filesystem::exists("out.bin.tmp"));
}
