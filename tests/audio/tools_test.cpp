// The two audio tools as a user runs them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_support.h"

namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Standard error is kept when the test runs in a scratch directory.
ToolRun run(const std::string& command, bool keep_err = false)
{
    ToolRun r{-1, "", ""};
    FILE* p = popen((command + (keep_err ? " 2>err.txt" : " 2>/dev/null")).c_str(), "r");
    if (!p)
        return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        r.out.append(buffer, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (keep_err)
        r.err = read_bytes("err.txt");
    return r;
}

const std::string Tools = ZERLA_TOOLS_DIR;

TEST(Tools, StepRunsOneInstructionPerLine)
{
    ScratchDir dir;
    write_bytes("in.txt",
                "0200 FF 05 00 00 00 0200=69 0201=03\n"
                "\n"
                "1000 FD 00 00 00 00 1000=20 1001=34 1002=12 01FD=AA 01FC=BB\n"
                "1234 FB 00 00 00 00 1234=60\n"
                "0300 FF 00 00 00 00 0300=AD 0301=1B 0302=D4\n");
    ToolRun r = run(Tools + "/zerla-6510 step < in.txt", true);
    EXPECT_EQ(r.status, 0);
    // Results only on standard output; the read of the SID window warns on
    // standard error.
    EXPECT_EQ(r.err, "WARNING: SID-PEEK!\n");
    EXPECT_EQ(r.out,
              "0202 FF 08 00 00 00 0200=69 0201=03\n"
              // JSR pushes the next instruction's address low byte first.
              "1234 FB 00 00 00 00 1000=20 1001=34 1002=12 01FD=03 01FC=10\n"
              // RTS pulls high, then low, and adds nothing (memory kept from
              // the line before).
              "1003 FD 00 00 00 00 1234=60\n"
              "0303 FF 00 00 00 02 0300=AD 0301=1B 0302=D4\n");
}

TEST(Tools, StepRejectsBadLinesAndGoesOn)
{
    ScratchDir dir;
    write_bytes("in.txt", "0200 FF\n0200 FF 00 00 00 00 0200=E8 zz=1\n0200 FF 00 00 00 00 0200=E8\n");
    ToolRun r = run(Tools + "/zerla-6510 step < in.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "0201 FF 00 01 00 00 0200=E8\n");
    EXPECT_EQ(run(Tools + "/zerla-6510").status, 2);
}

TEST(Tools, SidplayPrintsTheWritesTickByTick)
{
    SKIP_WITHOUT_SHARED_FILE("sid/versenyvagym.sid");
    ScratchDir dir;
    const std::string play = Tools + "/zerla-sidplay " ZERLA_SHARED_TESTDATA "/sid/versenyvagym.sid --subtune 0 --seconds 1";
    ToolRun r = run(play + " --writes");
    EXPECT_EQ(r.status, 0);
    // The same writes while the sound goes to a file.
    ToolRun both = run(play + " --wav out.wav --writes");
    EXPECT_EQ(both.status, 0);
    EXPECT_EQ(both.out, r.out);
    EXPECT_EQ(read_bytes("out.wav").size(), 44u + 44100 * 4);
    EXPECT_EQ(r.out.rfind("0 17=00\n", 0), 0u) << r.out.substr(0, 200);
    EXPECT_NE(r.out.find("\n50 "), std::string::npos);
    // After tick 50 only the stop's silencing write follows.
    ASSERT_GT(r.out.size(), 9u);
    EXPECT_EQ(r.out.find("\n51 "), r.out.size() - 10);
    EXPECT_EQ(r.out.substr(r.out.size() - 10), "\n51 18=00\n");
}

TEST(Tools, SidplayWritesAWavFile)
{
    SKIP_WITHOUT_SHARED_FILE("sid/nepzenek.sid");
    ScratchDir dir;
    ToolRun r = run(Tools + "/zerla-sidplay " ZERLA_SHARED_TESTDATA "/sid/nepzenek.sid --subtune 2 --seconds 2 --wav out.wav");
    EXPECT_EQ(r.status, 0);
    std::string wav = read_bytes("out.wav");
    ASSERT_EQ(wav.size(), 44u + 2 * 44100 * 4);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(run(Tools + "/zerla-sidplay missing.sid --wav out.wav").status, 1);
    EXPECT_EQ(run(Tools + "/zerla-sidplay").status, 2);
}

}  // namespace
