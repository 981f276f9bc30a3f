// The content tools: same sources give the same bytes, and a faulty score
// or effect description is refused with the place of the fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

namespace {

const std::string Tools = ZERLA_TOOLS_DIR;
const std::string Source = ZERLA_SOURCE_DIR;

int run(const std::string& command)
{
    return std::system((command + " 2> errors.txt").c_str());
}

// The module zerla-xm makes of a score, built in the current folder; empty
// when the score is refused (errors.txt says why).
std::string module_from(const std::string& score)
{
    write_bytes("s.txt", score);
    return run(Tools + "/zerla-xm s.txt s.xm") == 0 ? read_bytes("s.xm") : std::string();
}

// Every built file comes out byte for byte the same when made again.
TEST(ContentTools, RebuildGivesTheSameBytes)
{
    ScratchDir dir;
    const std::string data = std::string(ZERLA_GAME_DIR) + "/Data/";
    struct Build {
        const char* tool;
        const char* source;
        const char* built;
    };
    const Build builds[] = {
        {"zerla-xm", "music/title.txt", "TITLE.XM"},     {"zerla-xm", "music/level1.txt", "LEVEL1.XM"},
        {"zerla-xm", "music/ice.txt", "ICE.XM"},         {"zerla-xm", "music/cave.txt", "CAVE.XM"},
        {"zerla-xm", "music/jazz.txt", "JAZZ.XM"},       {"zerla-xm", "music/cave2.txt", "CAVE2.XM"},
        {"zerla-xm", "music/lava.txt", "LAVA.XM"},       {"zerla-xm", "music/endpart.txt", "ENDPART.XM"},
        {"zerla-sfx", "sounds/star.sfx", "star.raw"},    {"zerla-sfx", "sounds/jump.sfx", "Jump.raw"},
        {"zerla-sfx", "sounds/smash.sfx", "Smash.raw"},  {"zerla-sfx", "sounds/cry.sfx", "Cry.raw"},
        {"zerla-sfx", "sounds/upgrade.sfx", "Upgrade.raw"}, {"zerla-sfx", "sounds/crumble.sfx", "crumble.raw"},
        {"zerla-asm65", "sid/zerla.s", "zerla.sid"},
    };
    for (const Build& b : builds) {
        SCOPED_TRACE(b.built);
        ASSERT_EQ(run(Tools + "/" + b.tool + " " + Source + "/content/" + b.source + " again"), 0)
            << read_bytes("errors.txt");
        std::string built = read_bytes(data + b.built);
        EXPECT_FALSE(built.empty());
        EXPECT_TRUE(read_bytes("again") == built);
    }
}

TEST(ContentTools, SmallScoreBecomesAModule)
{
    ScratchDir dir;
    std::string xm = module_from("song Tiny\nchannels 2\ninstrument beep wave=square vol=40\n"
                                 "alias B C-4@beep\n"
                                 "part tune step=2 inst=beep\n    C-4 E-4 (G-4 .)x2 ^ B\n"
                                 "pattern a rows=16\n    1 tune\n    2 tune +12\n"
                                 "order a | a\n");
    ASSERT_GT(xm.size(), 336u) << read_bytes("errors.txt");
    EXPECT_EQ(xm.substr(17, 4), "Tiny");
    EXPECT_EQ(static_cast<uint8_t>(xm[64]), 2);   // two order entries
    EXPECT_EQ(static_cast<uint8_t>(xm[66]), 1);   // restart at the mark
    EXPECT_EQ(static_cast<uint8_t>(xm[68]), 2);   // channels
    // First row: C-4 (49) with instrument 1 on channel 1, C-5 (61) on 2.
    size_t cells = 336 + 9;
    EXPECT_EQ(static_cast<uint8_t>(xm[cells]), 0x83);
    EXPECT_EQ(static_cast<uint8_t>(xm[cells + 1]), 49);
    EXPECT_EQ(static_cast<uint8_t>(xm[cells + 2]), 1);
    EXPECT_EQ(static_cast<uint8_t>(xm[cells + 4]), 61);
}

// A chord spreads over its channel range; the pattern's options delay the
// part (its end wrapping to the start), set every volume and instrument.
TEST(ContentTools, PatternOptionsShapeTheCells)
{
    ScratchDir dir;
    std::string xm = module_from("channels 2\ninstrument a\ninstrument b wave=saw\n"
                                 "part p step=2 inst=a\n    C-4,E-4 .\n"
                                 "pattern x rows=4\n    1-2 p >1 v30 @b\norder x\n");
    ASSERT_FALSE(xm.empty()) << read_bytes("errors.txt");
    size_t cells = 336 + 9;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(xm.at(cells + i)); };
    // Row 0: both channels empty.
    EXPECT_EQ(byte(0), 0x80);
    EXPECT_EQ(byte(1), 0x80);
    // Row 1: C-4 and E-4, instrument 2, volume 30, on channels 1 and 2.
    const uint8_t row1[] = {0x87, 49, 2, 0x10 + 30, 0x87, 53, 2, 0x10 + 30};
    for (size_t i = 0; i < sizeof row1; ++i)
        EXPECT_EQ(byte(2 + i), row1[i]) << "byte " << i;
}

struct BadScore {
    const char* text;
    const char* message;
};

void PrintTo(const BadScore& c, std::ostream* os) { *os << c.message; }

class BadScoreTest : public testing::TestWithParam<BadScore> {};

TEST_P(BadScoreTest, IsRefusedWithItsLine)
{
    ScratchDir dir;
    write_bytes("bad.txt", std::string("instrument beep\npart p inst=beep\n    C-4\npattern a\n    1 p\n") +
                               GetParam().text);
    EXPECT_NE(run(Tools + "/zerla-xm bad.txt bad.xm"), 0);
    EXPECT_NE(read_bytes("errors.txt").find(GetParam().message), std::string::npos) << read_bytes("errors.txt");
    EXPECT_FALSE(std::filesystem::exists("bad.xm"));
}

INSTANTIATE_TEST_SUITE_P(
    Scores, BadScoreTest,
    testing::Values(BadScore{"order a\npart q\n    H-4\n", "bad.txt:8: cannot read H-4"},
                    BadScore{"order a\npart q\n    C-4\n", "bad.txt:8: note without an instrument"},
                    BadScore{"order b\n", "bad.txt:6: unknown pattern b"},
                    BadScore{"pattern b\n    9 p\norder a\n", "bad.txt:7: bad channel 9"},
                    BadScore{"pattern b\n    1 p +90\norder a\n", "transposition takes a note out of range"},
                    BadScore{"order a\nrestart 3\n", "restart position past the end"},
                    BadScore{"order a\ninclude missing.txt\n", "bad.txt:7: cannot open missing.txt"},
                    BadScore{"part q inst=beep\n    C-4 C-4 C-4\npattern b\n    1 q\norder a\n",
                             "bad.txt:9: part q is 3 rows, which does not fit the pattern's 64"},
                    BadScore{"instrument e env=\norder a\n", "bad.txt:6: an envelope has 1 to 12 points"},
                    BadScore{"", "the order list needs 1 to 256 entries"}));

// A note with an instrument takes the sample's panning, so the channel's
// panning goes with every such note: as an 8xx effect, or in the volume
// column when the note has an effect of its own. Key-offs carry none.
TEST(ContentTools, PanningGoesWithEveryNote)
{
    ScratchDir dir;
    std::string xm = module_from("channels 4\npan 1=-64 2-3=-32,32\ninstrument a\n"
                                 "part p inst=a\n    C-4 ^\npart c inst=a\n    C-4,E-4 .\npart f inst=a\n"
                                 "    C-4!A0F .\npattern x rows=2\n    1 f\n    2-3 c\n    4 p pan=64\norder x\n");
    ASSERT_FALSE(xm.empty()) << read_bytes("errors.txt");
    const uint8_t cells[] = {
        0x9F, 49, 1, 0xC0, 0x0A, 0x0F,  // left, in the volume column beside the effect
        0x9B, 49, 1, 8, 64,             // half left
        0x9B, 53, 1, 8, 192,            // half right
        0x9B, 49, 1, 8, 255,            // the pattern's own panning: right
        0x80, 0x80, 0x80, 0x81, 97,     // row 1: only the key-off
    };
    for (size_t i = 0; i < sizeof cells; ++i)
        EXPECT_EQ(static_cast<uint8_t>(xm.at(336 + 9 + i)), cells[i]) << "byte " << i;

    const BadScore bad[] = {
        {"pan 1=70\n", "s.txt:2: bad panning 1=70"},
        {"pan 3-5=1,2\n", "s.txt:2: bad panning 3-5=1,2"},
        {"pan 1=0\npart q inst=a\n    C-4v20!A0F\npattern x rows=1\n    1 q\norder x\n",
         "s.txt:6: no room for the panning of channel 1"},
        {"part q inst=a\n    C-4\npattern x rows=1\n    1 q\npan 1=0\norder x\n",
         "s.txt:6: pan must come before the patterns"},
    };
    for (const BadScore& c : bad) {
        EXPECT_EQ(module_from(std::string("instrument a\n") + c.text), "");
        EXPECT_NE(read_bytes("errors.txt").find(c.message), std::string::npos) << read_bytes("errors.txt");
    }
}

TEST(ContentTools, BadEffectDescriptionIsRefused)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"rate 8000\nlength 0.2\ntone wave=buzz\n", "bad.sfx:3: unknown wave buzz"},
        {"rate 8000\ntone freq=0\n", "bad.sfx:2: a tone needs freq"},
        {"rate 8000\nlength 9\ntone\n", "rate or length out of range"},
        {"rate 8000\n", "no tone lines"},
        {"rate fast\n", "bad.sfx:1: not a number: fast"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        write_bytes("bad.sfx", c.text);
        EXPECT_NE(run(Tools + "/zerla-sfx bad.sfx bad.raw"), 0);
        EXPECT_NE(read_bytes("errors.txt").find(c.message), std::string::npos) << read_bytes("errors.txt");
        EXPECT_FALSE(std::filesystem::exists("bad.raw"));
    }
}

} // namespace
