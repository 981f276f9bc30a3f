// The demo format as the game and the tools write and read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/demo_file.h"
#include "test_support.h"

TEST(DemoFile, StepsRoundTripThroughTheFile)
{
    ScratchDir dir;
    const std::vector<uint8_t> steps = {0, StepLeft, StepRight | StepUp, StepEscape, StepLeft | StepRight | StepUp};
    const std::vector<uint8_t> bytes = demo_file_bytes(5, 7, steps);
    ASSERT_EQ(bytes.size(), 2 + 4 * steps.size());
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[1], 7);
    // Right and Up held in frame 2: 0x80 in the second and third byte.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 10, bytes.begin() + 14), (std::vector<uint8_t>{0, 0x80, 0x80, 0}));
    write_bytes("run.dmo", std::string(bytes.begin(), bytes.end()) + "\x80\x80");  // a cut frame is dropped
    int world = -1, stage = -1;
    std::vector<uint8_t> read;
    ASSERT_TRUE(read_demo_file("run.dmo", &world, &stage, &read));
    EXPECT_EQ(world, 5);
    EXPECT_EQ(stage, 7);
    EXPECT_EQ(read, steps);
}

TEST(DemoFile, AnyByteWithBitSevenCountsAsHeld)
{
    const uint8_t bytes[4] = {0xFF, 0x7F, 0x81, 0x00};
    EXPECT_EQ(demo_step_from_bytes(bytes), StepLeft | StepUp);
}

TEST(DemoFile, HeaderOfAMissingOrShortFile)
{
    ScratchDir dir;
    int world = -1, stage = -1;
    EXPECT_EQ(read_demo_header("gone.dmo", &world, &stage), DemoHeaderRead::Missing);
    write_bytes("one.dmo", std::string("\x02", 1));
    EXPECT_EQ(read_demo_header("one.dmo", &world, &stage), DemoHeaderRead::Short);
    write_bytes("two.dmo", std::string("\x02\x0B", 2));
    EXPECT_EQ(read_demo_header("two.dmo", &world, &stage), DemoHeaderRead::Ok);
    EXPECT_EQ(world, 2);
    EXPECT_EQ(stage, 11);
}
