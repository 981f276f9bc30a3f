// The interpreter's own rules: memory map, flags, this machine's stack and
// return-address convention, cpu_call's sentinel and its bound.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

#include "audio/cpu6510.h"
#include "audio/sid_player.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// SID writes go to the recorder, cleared before each test; the CPU is powered on with both banks
// zeroed, so an unset vector reads 0. TearDown switches the SID back to silent.
class Cpu : public testing::Test {
protected:
    void SetUp() override
    {
        sid_port_open(SidTarget::Recorder);
        sid_clear_recorded_writes();
        cpu_power_on();
        memset(cpu.bank_a000, 0, sizeof cpu.bank_a000);
        memset(cpu.bank_e000, 0, sizeof cpu.bank_e000);
    }
    void TearDown() override { sid_port_open(SidTarget::Silent); }

    // Writes cpu.ram directly, so bytes put at $A000 or above $E000 are not what cpu_read returns
    // there.
    static void put(uint16_t at, std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t b : bytes)
            cpu.ram[at++] = b;
    }
    // Registers as cpu_call leaves them before its first step.
    static void enter(uint16_t pc, uint8_t a = 0, uint8_t x = 0, uint8_t y = 0, uint8_t p = 0)
    {
        cpu.pc = pc;
        cpu.a = a;
        cpu.x = x;
        cpu.y = y;
        cpu.p = p;
        // SP $FD leaves $01FE and $01FF above it, where cpu_call keeps its sentinel return
        // address.
        cpu.sp = 0xFD;
    }
    // Recorded SID writes as (register, value) pairs, for comparing with a row's expected list.
    static std::vector<std::pair<int, int>> writes()
    {
        std::vector<std::pair<int, int>> w;
        for (const SidRegisterWrite& s : sid_recorded_writes())
            w.push_back({s.reg, s.value});
        return w;
    }
};

// A lone RTS pops the sentinel: one instruction, SP back to $FF and PC 0, where cpu_call stops.
TEST_F(Cpu, CallAtRtsReturnsAfterOneInstruction)
{
    put(0x1000, {0x60});
    uint64_t before = cpu_instruction_count();
    EXPECT_TRUE(cpu_call(0x1000, 1, 2, 3));
    EXPECT_EQ(cpu_instruction_count() - before, 1u);
    EXPECT_EQ(cpu.sp, 0xFF);
    EXPECT_EQ(cpu.pc, 0);
}

// A start at 0 already matches the sentinel, so no instruction runs.
TEST_F(Cpu, CallAtAddressZeroRunsNothing)
{
    uint64_t before = cpu_instruction_count();
    EXPECT_TRUE(cpu_call(0x0000, 0, 0, 0));
    EXPECT_EQ(cpu_instruction_count(), before);
}

TEST_F(Cpu, CallStartsFromFreshRegistersAndKeepsMemory)
{
    // STA $2000; STX $2001; STY $2002; PHP; PLA; STA $2003; RTS
    put(0x1000, {0x8D, 0x00, 0x20, 0x8E, 0x01, 0x20, 0x8C, 0x02, 0x20, 0x08, 0x68, 0x8D, 0x03, 0x20, 0x60});
    // P set to $FF beforehand must not leak in; the P pushed and read back is 0.
    cpu.p = 0xFF;
    ASSERT_TRUE(cpu_call(0x1000, 0x11, 0x22, 0x33));
    EXPECT_EQ(cpu.ram[0x2000], 0x11);
    EXPECT_EQ(cpu.ram[0x2001], 0x22);
    EXPECT_EQ(cpu.ram[0x2002], 0x33);
    EXPECT_EQ(cpu.ram[0x2003], 0x00) << "P starts at 0";
}

TEST_F(Cpu, JsrAndRtsReturnExactlyAfterTheJsr)
{
    // $1000 JSR $1010; $1003 LDX #$07; RTS.   $1010 LDA #$42; RTS
    put(0x1000, {0x20, 0x10, 0x10, 0xA2, 0x07, 0x60});
    put(0x1010, {0xA9, 0x42, 0x60});
    cpu_call(0x0000, 0, 0, 0);  // sentinel pushed, nothing run
    enter(0x1000);
    // Zero sentinel bytes make the last RTS return to 0 and end the loop; the checks each step
    // show the inner JSR pushes only below them.
    cpu.ram[0x01FF] = cpu.ram[0x01FE] = 0;
    std::vector<uint16_t> pcs;
    while (cpu.pc != 0) {
        cpu_step();
        pcs.push_back(cpu.pc);
        ASSERT_EQ(cpu.ram[0x01FF], 0);
        ASSERT_EQ(cpu.ram[0x01FE], 0);
    }
    // The PC after each step: the JSR lands on $1010, and RTS resumes at $1003, the byte right
    // after the JSR, with no one-off adjustment.
    EXPECT_EQ(pcs, (std::vector<uint16_t>{0x1010, 0x1012, 0x1003, 0x1005, 0x0000}));
    EXPECT_EQ(cpu.a, 0x42);
    EXPECT_EQ(cpu.x, 0x07);
    // The return address went low byte first: $01FD = $03, $01FC = $10.
    EXPECT_EQ(cpu.ram[0x01FD], 0x03);
    EXPECT_EQ(cpu.ram[0x01FC], 0x10);
}

TEST_F(Cpu, SidWindowWritesGoOutAndReadsWarn)
{
    struct Row {
        const char* what;
        std::initializer_list<uint8_t> code;
        uint8_t a;
        std::vector<std::pair<int, int>> sid;
        std::string out;
    };
    // The SID window is $D400-$D7FF with registers repeating every 32 bytes ($D43F is 31, $D7E0 is
    // 0). Each read prints a warning; INC warns and writes the read value plus one (0 to 1); $D3FF
    // and $D800 touch no SID register.
    const Row rows[] = {
        {"STA $D418", {0x8D, 0x18, 0xD4, 0x60}, 0x0F, {{24, 0x0F}}, ""},
        {"LDA $D41B", {0xAD, 0x1B, 0xD4, 0x60}, 0x55, {}, "WARNING: SID-PEEK!\n"},
        {"INC $D400", {0xEE, 0x00, 0xD4, 0x60}, 0x00, {{0, 0x01}}, "WARNING: SID-PEEK!\n"},
        {"STA $D41F", {0x8D, 0x1F, 0xD4, 0x60}, 0x12, {{31, 0x12}}, ""},
        {"STA $D43F", {0x8D, 0x3F, 0xD4, 0x60}, 0x34, {{31, 0x34}}, ""},
        {"STA $D7E0", {0x8D, 0xE0, 0xD7, 0x60}, 0x56, {{0, 0x56}}, ""},
        {"two reads", {0xAD, 0x00, 0xD4, 0xAD, 0xFF, 0xD7, 0x60}, 0, {}, "WARNING: SID-PEEK!\nWARNING: SID-PEEK!\n"},
        {"STA $D3FF", {0x8D, 0xFF, 0xD3, 0x60}, 0x77, {}, ""},
        {"STA $D800", {0x8D, 0x00, 0xD8, 0x60}, 0x77, {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sid_clear_recorded_writes();
        put(0x1000, row.code);
        CaptureStdout();
        cpu_call(0x1000, row.a, 0, 0);
        EXPECT_EQ(GetCapturedStdout(), row.out);
        EXPECT_EQ(writes(), row.sid);
    }
}

TEST_F(Cpu, SidPeekLoadsZero)
{
    // LDA $D41B: A = 0 and Z set, seen through STA/PHP.
    put(0x1000, {0xAD, 0x1B, 0xD4, 0x08, 0x8D, 0x00, 0x20, 0x68, 0x8D, 0x01, 0x20, 0x60});
    CaptureStdout();
    cpu_call(0x1000, 0x55, 0, 0);
    GetCapturedStdout();
    EXPECT_EQ(cpu.ram[0x2000], 0x00);
    EXPECT_EQ(cpu.ram[0x2001] & FlagZ, FlagZ);
}

TEST_F(Cpu, MemoryMapBanksAndDiscardedWindows)
{
    // Plain RAM under the banks keeps what was there, while reads and writes at $A000 and $E123
    // use the banks; writes to $D000 and $D800 are dropped and reads there see ram; $C000 is
    // ordinary RAM.
    cpu.ram[0xA000] = 0x99;  // as the loader left it
    cpu.ram[0xE123] = 0x98;
    cpu.ram[0xD800] = 0x44;
    cpu.ram[0xD000] = 0x45;
    cpu_write(0xA000, 0x21);
    cpu_write(0xE123, 0x22);
    cpu_write(0xD800, 0x23);
    cpu_write(0xD000, 0x24);
    cpu_write(0xC000, 0x25);
    EXPECT_EQ(cpu_read(0xA000), 0x21);
    EXPECT_EQ(cpu.bank_a000[0], 0x21);
    EXPECT_EQ(cpu.ram[0xA000], 0x99);
    EXPECT_EQ(cpu_read(0xE123), 0x22);
    EXPECT_EQ(cpu.ram[0xE123], 0x98);
    EXPECT_EQ(cpu_read(0xD800), 0x44);
    EXPECT_EQ(cpu_read(0xD000), 0x45);
    EXPECT_EQ(cpu_read(0xC000), 0x25);
    // $A000-$BFFF and $E000-$FFFF each map onto an 8 KiB bank, whose last byte is index $1FFF.
    EXPECT_EQ(cpu_read(0xBFFF), cpu.bank_a000[0x1FFF]);
    EXPECT_EQ(cpu_read(0xFFFF), cpu.bank_e000[0x1FFF]);
}

// One instruction (with its operand bytes) from a given A, M and P; the
// result and flags after it.
TEST_F(Cpu, ArithmeticAndFlags)
{
    struct Row {
        const char* what;
        std::initializer_list<uint8_t> code;
        uint8_t a, x, p;
        uint8_t want_a;
        uint8_t want_p;  // all of P
    };
    // The whole of P is compared. No decimal arithmetic is done even with D set, and ADC and SBC
    // set V on signed overflow, as $50+$50 = $A0 does.
    const Row rows[] = {
        {"ADC $FF+$01", {0x69, 0x01}, 0xFF, 0, 0, 0x00, FlagC | FlagZ},
        {"ADC $50+$50", {0x69, 0x50}, 0x50, 0, 0, 0xA0, FlagV | FlagN},
        {"ADC with carry", {0x69, 0x01}, 0x01, 0, FlagC, 0x03, 0},
        {"ADC decimal flag is ignored", {0x69, 0x01}, 0x09, 0, FlagD, 0x0A, FlagD},
        {"SBC no borrow", {0xE9, 0x01}, 0x05, 0, FlagC, 0x04, FlagC},
        {"SBC borrow", {0xE9, 0x01}, 0x00, 0, FlagC, 0xFF, FlagN},
        {"SBC decimal flag is ignored", {0xE9, 0x01}, 0x10, 0, FlagC | FlagD, 0x0F, FlagC | FlagD},
        {"SBC overflow", {0xE9, 0x01}, 0x80, 0, FlagC, 0x7F, FlagC | FlagV},
        {"CPX uses X", {0xE0, 0x10}, 0x00, 0x20, 0, 0x00, FlagC},
        {"CMP equal", {0xC9, 0x42}, 0x42, 0, 0, 0x42, FlagC | FlagZ},
        {"CMP less", {0xC9, 0x43}, 0x42, 0, 0, 0x42, FlagN},
        {"ASL $80", {0x0A}, 0x80, 0, 0, 0x00, FlagC | FlagZ},
        {"LSR sets C, clears N", {0x4A}, 0x81, 0, FlagN, 0x40, FlagC},
        {"ROL brings C in", {0x2A}, 0x80, 0, FlagC, 0x01, FlagC},
        {"ROR brings C in at bit 7", {0x6A}, 0x01, 0, FlagC, 0x80, FlagC | FlagN},
        {"BIT takes N and V from M", {0x24, 0x30}, 0x01, 0, 0, 0x01, FlagN | FlagV | FlagZ},
        {"SED then PHP/PLP keep D", {0xF8}, 0x00, 0, 0, 0x00, FlagD},
        {"PLP takes all 8 bits", {0x28}, 0x00, 0, 0, 0x00, 0xFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // $C0 at $30 gives BIT its N and V, and Z because $C0 AND $01 is 0; from SP $FD, PLP pulls
        // $01FE.
        cpu.ram[0x30] = 0xC0;        // BIT operand
        cpu.ram[0x01FE] = 0xFF;      // what PLP pulls
        put(0x0400, row.code);
        enter(0x0400, row.a, row.x, 0, row.p);
        cpu_step();
        EXPECT_EQ(cpu.a, row.want_a);
        EXPECT_EQ(cpu.p, row.want_p);
    }
}

TEST_F(Cpu, IndirectJumpTakesHighByteFromTheNextAddress)
{
    put(0x0400, {0x6C, 0xFF, 0x10});
    cpu.ram[0x10FF] = 0x34;
    cpu.ram[0x1100] = 0x12;
    // The pointer's high byte comes from $1100, so PC becomes $1234 and the $56 at $1000 is
    // ignored.
    cpu.ram[0x1000] = 0x56;  // where the real chip would look
    enter(0x0400);
    cpu_step();
    EXPECT_EQ(cpu.pc, 0x1234);
}

TEST_F(Cpu, ZeroPageIndexingWrapsInPageZero)
{
    // LDA $F0,X with X = $20 reads $10; LDA ($FF),Y reads the pointer from $FF and $00.
    cpu.ram[0x10] = 0x5A;
    cpu.ram[0xFF] = 0x00;
    cpu.ram[0x00] = 0x20;
    cpu.ram[0x2003] = 0xA5;
    put(0x0400, {0xB5, 0xF0, 0xB1, 0xFF});
    // Y = 3 is added after the pointer ($2000) is formed from $FF and $00, so the second load
    // reads $2003.
    enter(0x0400, 0, 0x20, 0x03);
    cpu_step();
    EXPECT_EQ(cpu.a, 0x5A);
    cpu_step();
    EXPECT_EQ(cpu.a, 0xA5);
}

TEST_F(Cpu, UndocumentedOpcodesAreOneByteNoOps)
{
    // The 151 official opcodes; each of the other 105 must advance PC by one and change no
    // register, flag or SP.
    const std::set<int> documented = {
        0x00, 0x01, 0x05, 0x06, 0x08, 0x09, 0x0A, 0x0D, 0x0E, 0x10, 0x11, 0x15, 0x16, 0x18, 0x19, 0x1D,
        0x1E, 0x20, 0x21, 0x24, 0x25, 0x26, 0x28, 0x29, 0x2A, 0x2C, 0x2D, 0x2E, 0x30, 0x31, 0x35, 0x36,
        0x38, 0x39, 0x3D, 0x3E, 0x40, 0x41, 0x45, 0x46, 0x48, 0x49, 0x4A, 0x4C, 0x4D, 0x4E, 0x50, 0x51,
        0x55, 0x56, 0x58, 0x59, 0x5D, 0x5E, 0x60, 0x61, 0x65, 0x66, 0x68, 0x69, 0x6A, 0x6C, 0x6D, 0x6E,
        0x70, 0x71, 0x75, 0x76, 0x78, 0x79, 0x7D, 0x7E, 0x81, 0x84, 0x85, 0x86, 0x88, 0x8A, 0x8C, 0x8D,
        0x8E, 0x90, 0x91, 0x94, 0x95, 0x96, 0x98, 0x99, 0x9A, 0x9D, 0xA0, 0xA1, 0xA2, 0xA4, 0xA5, 0xA6,
        0xA8, 0xA9, 0xAA, 0xAC, 0xAD, 0xAE, 0xB0, 0xB1, 0xB4, 0xB5, 0xB6, 0xB8, 0xB9, 0xBA, 0xBC, 0xBD,
        0xBE, 0xC0, 0xC1, 0xC4, 0xC5, 0xC6, 0xC8, 0xC9, 0xCA, 0xCC, 0xCD, 0xCE, 0xD0, 0xD1, 0xD5, 0xD6,
        0xD8, 0xD9, 0xDD, 0xDE, 0xE0, 0xE1, 0xE4, 0xE5, 0xE6, 0xE8, 0xE9, 0xEA, 0xEC, 0xED, 0xEE, 0xF0,
        0xF1, 0xF5, 0xF6, 0xF8, 0xF9, 0xFD, 0xFE};
    ASSERT_EQ(documented.size(), 151u);
    int noops = 0;
    for (int op = 0; op < 256; op++) {
        if (documented.count(op))
            continue;
        noops++;
        put(0x0400, {static_cast<uint8_t>(op), 0xE8});  // then INX
        enter(0x0400, 0x12, 0x34, 0x56, 0xC3);
        cpu_step();
        EXPECT_EQ(cpu.pc, 0x0401) << std::hex << op;
        EXPECT_EQ(cpu.a, 0x12);
        EXPECT_EQ(cpu.x, 0x34);
        EXPECT_EQ(cpu.y, 0x56);
        EXPECT_EQ(cpu.p, 0xC3);
        EXPECT_EQ(cpu.sp, 0xFD);
        cpu_step();
        EXPECT_EQ(cpu.x, 0x35) << "the would-be operand runs as the next opcode";
    }
    EXPECT_EQ(noops, 105);
}

TEST_F(Cpu, StackStopsAtTheEndsOfPageOne)
{
    // 300 x (PHA; INC A is not there, so count with X): TXA; PHA; INX
    for (int i = 0; i < 300; i++)
        put(static_cast<uint16_t>(0x0400 + 3 * i), {0x8A, 0x48, 0xE8});
    enter(0x0400);
    cpu.sp = 0xFF;
    for (int i = 0; i < 900; i++)
        cpu_step();
    EXPECT_EQ(cpu.sp, 0x00);
    EXPECT_EQ(cpu.ram[0x0100], static_cast<uint8_t>(299));
    EXPECT_EQ(cpu.ram[0x01FF], 0);
    // Pulling at SP = $FF reads $01FF again and again.
    cpu.sp = 0xFF;
    cpu.ram[0x01FF] = 0x66;
    put(0x0400, {0x68, 0x68});
    cpu.pc = 0x0400;
    cpu_step();
    cpu_step();
    EXPECT_EQ(cpu.sp, 0xFF);
    EXPECT_EQ(cpu.a, 0x66);
}

TEST_F(Cpu, BrkAndRtiUseThisMachinesByteOrder)
{
    // BRK at $0400 with the vector at $0500; the handler RTIs.
    cpu.bank_e000[0x1FFE] = 0x00;
    cpu.bank_e000[0x1FFF] = 0x05;
    put(0x0400, {0x00});
    put(0x0500, {0x40});
    enter(0x0400, 0, 0, 0, FlagC);
    cpu_step();
    EXPECT_EQ(cpu.pc, 0x0500);
    EXPECT_EQ(cpu.ram[0x01FD], 0x01) << "low byte of BRK + 1 first";
    EXPECT_EQ(cpu.ram[0x01FC], 0x04);
    EXPECT_EQ(cpu.ram[0x01FB], FlagC) << "P as it was";
    EXPECT_EQ(cpu.p, FlagC | FlagB);
    EXPECT_EQ(cpu.sp, 0xFA);
    cpu_step();
    EXPECT_EQ(cpu.pc, 0x0401);
    EXPECT_EQ(cpu.p, FlagC);
    EXPECT_EQ(cpu.sp, 0xFD);
}

TEST_F(Cpu, BrkThroughAZeroVectorEndsTheCall)
{
    // LDA #$01; BRK; LDA #$02; RTS. With the zeroed vector the BRK jumps to 0, cpu_call returns
    // true, and the second load never runs.
    put(0x1000, {0xA9, 0x01, 0x00, 0xA9, 0x02, 0x60});
    EXPECT_TRUE(cpu_call(0x1000, 0, 0, 0));
    EXPECT_EQ(cpu.pc, 0);
    EXPECT_EQ(cpu.a, 0x01);
}

TEST_F(Cpu, RunawayCallStopsAndNamesTheRoutine)
{
    // A raster wait that can never end: LDA $D012; CMP #$FF; BNE back.
    // ($D012 reads ram here, which holds 0.)
    put(0x1003, {0xAD, 0x12, 0xD0, 0xC9, 0xFF, 0xD0, 0xF9, 0x60});
    // cpu_call stops after exactly CpuCallLimit instructions, returns false and writes one stderr
    // line naming the start address.
    CaptureStderr();
    uint64_t before = cpu_instruction_count();
    EXPECT_FALSE(cpu_call(0x1003, 0, 0, 0));
    std::string err = GetCapturedStderr();
    EXPECT_EQ(cpu_instruction_count() - before, CpuCallLimit);
    EXPECT_NE(err.find("$1003"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

}  // namespace
