// zerla-asm65, the assembler of the SID tune: encodings and refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

namespace {

// The assembler is run from the build's tool folder, with paths relative to each test's scratch
// directory.
const std::string Assembler = std::string(ZERLA_TOOLS_DIR) + "/zerla-asm65";

// Writes each byte as two upper-case hex digits, high nibble first, separated by spaces;
// "\xA9\x10" becomes "A9 10", the form of the expected bytes.
std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

struct Encoding {
    const char* source;
    const char* bytes;
};

// Failure messages name the parameter by its source text.
void PrintTo(const Encoding& e, std::ostream* os) { *os << e.source; }

class Asm65Encoding : public testing::TestWithParam<Encoding> {};

TEST_P(Asm65Encoding, AssemblesTo)
{
    ScratchDir dir;
    // With .org $1000 labels have known addresses; for example, "here" follows two 2-byte
    // instructions, so it is $1004 and the low and high bytes are 04 and 10.
    write_bytes("t.s", std::string(".org $1000\n") + GetParam().source + "\n");
    ASSERT_EQ(std::system((Assembler + " t.s t.bin 2> errors.txt").c_str()), 0) << read_bytes("errors.txt");
    EXPECT_EQ(hex(read_bytes("t.bin")), GetParam().bytes);
}

// Worked values: "bne loop" sits at $1001 and the next instruction is at $1003, so the offset to
// $1000 is -3, FD. "lda $10,y" has no zero-page form and becomes absolute, B9 10 00. (2+3)*4 -
// %101/5 = 20 - 5/5 = 19, $13.
INSTANTIATE_TEST_SUITE_P(
    Instructions, Asm65Encoding,
    testing::Values(Encoding{"lda #$10", "A9 10"}, Encoding{"lda $10", "A5 10"},
                    Encoding{"lda $1234,x", "BD 34 12"}, Encoding{"lda $12, x", "B5 12"},
                    Encoding{"ldx $10,y", "B6 10"}, Encoding{"lda $10,y", "B9 10 00"},
                    Encoding{"sta ($fb),y", "91 FB"}, Encoding{"lda ($20,x)", "A1 20"},
                    Encoding{"jmp ($10FF)", "6C FF 10"}, Encoding{"asl a\nasl\nrts", "0A 0A 60"},
                    Encoding{"loop: dex\nbne loop", "CA D0 FD"}, Encoding{"beq next\nnop\nnext: rts", "F0 01 EA 60"},
                    Encoding{"lda later\nlater = $20", "AD 20 00"}, Encoding{"v = $D400\nsta v+24", "8D 18 D4"},
                    Encoding{"lda #<here\nldx #>here\nhere:", "A9 04 A2 10"},
                    Encoding{"lda #(2+3)*4-%101/5", "A9 13"}, Encoding{".byte 1, 'A', -1", "01 41 FF"},
                    Encoding{".word $1234\n.dbyte $1234", "34 12 12 34"},
                    Encoding{".field 4, \"ab\"\n.fill 2, 7\n.text \"a;b\" ; note", "61 62 00 00 07 07 61 3B 62"}));

struct Refusal {
    const char* source;
    const char* message;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.message; }

class Asm65Refusal : public testing::TestWithParam<Refusal> {};

TEST_P(Asm65Refusal, IsRefusedWithItsLine)
{
    ScratchDir dir;
    write_bytes("t.s", std::string("nop\n") + GetParam().source + "\n");
    EXPECT_NE(std::system((Assembler + " t.s t.bin 2> errors.txt").c_str()), 0);
    EXPECT_NE(read_bytes("errors.txt").find(GetParam().message), std::string::npos) << read_bytes("errors.txt");
    // A refused source must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists("t.bin"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Asm65Refusal,
    testing::Values(Refusal{"lda missing", "t.s:2: unknown name missing"},
                    Refusal{"frob #1", "t.s:2: unknown instruction frob"},
                    Refusal{"stx $1234,x", "t.s:2: stx has no such addressing mode"},
                    Refusal{"lda #$100", "t.s:2: value does not fit in a byte"},
                    Refusal{"lda #", "t.s:2: lda is missing its operand"},
                    Refusal{"start: .fill 200\nbne start", "t.s:3: branch too far"},
                    Refusal{"a1: nop\na1: nop", "t.s:3: a1 defined twice"},
                    Refusal{".include \"none.s\"", "t.s:2: cannot open none.s"},
                    Refusal{".org $FFFF\nnop\nnop", "past the end of memory"}));

} // namespace
