// The 6510 interpreter: two 256-entry tables (operation, addressing mode)
// and one dispatch per instruction.
#include "audio/cpu6510.h"

#include <cstdio>
#include <cstring>

#include "audio/sid_port.h"

// The one machine every routine shares: execute copies its registers into locals and writes them
// back when it stops, and the memory helpers index its ram and two banks directly.
Cpu6510 cpu;

namespace {

// None is zero, so every opcode byte missing from Documented keeps None in the zero-initialised
// table and runs as a one-byte instruction that changes nothing but PC.
enum Op : uint8_t {
    None,
    ADC, AND, ASL, BCC, BCS, BEQ, BIT, BMI, BNE, BPL, BRK, BVC, BVS, CLC,
    CLD, CLI, CLV, CMP, CPX, CPY, DEC, DEX, DEY, EOR, INC, INX, INY, JMP,
    JSR, LDA, LDX, LDY, LSR, NOP, ORA, PHA, PHP, PLA, PLP, ROL, ROR, RTI,
    RTS, SBC, SEC, SED, SEI, STA, STX, STY, TAX, TAY, TSX, TXA, TXS, TYA,
};

enum Mode : uint8_t {
    Implied, Immediate, Absolute, AbsoluteX, AbsoluteY, ZeroPage, ZeroPageX,
    ZeroPageY, Indirect, IndirectX, IndirectY, Accumulator, Relative,
};

// One row of the opcode matrix: the byte, the operation it selects and how its operand is
// addressed.
struct Opcode {
    uint8_t code;
    Op op;
    Mode mode;
};

// The documented NMOS 6502 opcode matrix.
constexpr Opcode Documented[] = {
    {0x69, ADC, Immediate}, {0x65, ADC, ZeroPage}, {0x75, ADC, ZeroPageX}, {0x6D, ADC, Absolute},
    {0x7D, ADC, AbsoluteX}, {0x79, ADC, AbsoluteY}, {0x61, ADC, IndirectX}, {0x71, ADC, IndirectY},
    {0x29, AND, Immediate}, {0x25, AND, ZeroPage}, {0x35, AND, ZeroPageX}, {0x2D, AND, Absolute},
    {0x3D, AND, AbsoluteX}, {0x39, AND, AbsoluteY}, {0x21, AND, IndirectX}, {0x31, AND, IndirectY},
    {0x0A, ASL, Accumulator}, {0x06, ASL, ZeroPage}, {0x16, ASL, ZeroPageX}, {0x0E, ASL, Absolute},
    {0x1E, ASL, AbsoluteX},
    {0x90, BCC, Relative}, {0xB0, BCS, Relative}, {0xF0, BEQ, Relative}, {0x30, BMI, Relative},
    {0xD0, BNE, Relative}, {0x10, BPL, Relative}, {0x50, BVC, Relative}, {0x70, BVS, Relative},
    {0x24, BIT, ZeroPage}, {0x2C, BIT, Absolute},
    {0x00, BRK, Implied},
    {0x18, CLC, Implied}, {0xD8, CLD, Implied}, {0x58, CLI, Implied}, {0xB8, CLV, Implied},
    {0xC9, CMP, Immediate}, {0xC5, CMP, ZeroPage}, {0xD5, CMP, ZeroPageX}, {0xCD, CMP, Absolute},
    {0xDD, CMP, AbsoluteX}, {0xD9, CMP, AbsoluteY}, {0xC1, CMP, IndirectX}, {0xD1, CMP, IndirectY},
    {0xE0, CPX, Immediate}, {0xE4, CPX, ZeroPage}, {0xEC, CPX, Absolute},
    {0xC0, CPY, Immediate}, {0xC4, CPY, ZeroPage}, {0xCC, CPY, Absolute},
    {0xC6, DEC, ZeroPage}, {0xD6, DEC, ZeroPageX}, {0xCE, DEC, Absolute}, {0xDE, DEC, AbsoluteX},
    {0xCA, DEX, Implied}, {0x88, DEY, Implied},
    {0x49, EOR, Immediate}, {0x45, EOR, ZeroPage}, {0x55, EOR, ZeroPageX}, {0x4D, EOR, Absolute},
    {0x5D, EOR, AbsoluteX}, {0x59, EOR, AbsoluteY}, {0x41, EOR, IndirectX}, {0x51, EOR, IndirectY},
    {0xE6, INC, ZeroPage}, {0xF6, INC, ZeroPageX}, {0xEE, INC, Absolute}, {0xFE, INC, AbsoluteX},
    {0xE8, INX, Implied}, {0xC8, INY, Implied},
    {0x4C, JMP, Absolute}, {0x6C, JMP, Indirect},
    {0x20, JSR, Absolute},
    {0xA9, LDA, Immediate}, {0xA5, LDA, ZeroPage}, {0xB5, LDA, ZeroPageX}, {0xAD, LDA, Absolute},
    {0xBD, LDA, AbsoluteX}, {0xB9, LDA, AbsoluteY}, {0xA1, LDA, IndirectX}, {0xB1, LDA, IndirectY},
    {0xA2, LDX, Immediate}, {0xA6, LDX, ZeroPage}, {0xB6, LDX, ZeroPageY}, {0xAE, LDX, Absolute},
    {0xBE, LDX, AbsoluteY},
    {0xA0, LDY, Immediate}, {0xA4, LDY, ZeroPage}, {0xB4, LDY, ZeroPageX}, {0xAC, LDY, Absolute},
    {0xBC, LDY, AbsoluteX},
    {0x4A, LSR, Accumulator}, {0x46, LSR, ZeroPage}, {0x56, LSR, ZeroPageX}, {0x4E, LSR, Absolute},
    {0x5E, LSR, AbsoluteX},
    {0xEA, NOP, Implied},
    {0x09, ORA, Immediate}, {0x05, ORA, ZeroPage}, {0x15, ORA, ZeroPageX}, {0x0D, ORA, Absolute},
    {0x1D, ORA, AbsoluteX}, {0x19, ORA, AbsoluteY}, {0x01, ORA, IndirectX}, {0x11, ORA, IndirectY},
    {0x48, PHA, Implied}, {0x08, PHP, Implied}, {0x68, PLA, Implied}, {0x28, PLP, Implied},
    {0x2A, ROL, Accumulator}, {0x26, ROL, ZeroPage}, {0x36, ROL, ZeroPageX}, {0x2E, ROL, Absolute},
    {0x3E, ROL, AbsoluteX},
    {0x6A, ROR, Accumulator}, {0x66, ROR, ZeroPage}, {0x76, ROR, ZeroPageX}, {0x6E, ROR, Absolute},
    {0x7E, ROR, AbsoluteX},
    {0x40, RTI, Implied}, {0x60, RTS, Implied},
    {0xE9, SBC, Immediate}, {0xE5, SBC, ZeroPage}, {0xF5, SBC, ZeroPageX}, {0xED, SBC, Absolute},
    {0xFD, SBC, AbsoluteX}, {0xF9, SBC, AbsoluteY}, {0xE1, SBC, IndirectX}, {0xF1, SBC, IndirectY},
    {0x38, SEC, Implied}, {0xF8, SED, Implied}, {0x78, SEI, Implied},
    {0x85, STA, ZeroPage}, {0x95, STA, ZeroPageX}, {0x8D, STA, Absolute}, {0x9D, STA, AbsoluteX},
    {0x99, STA, AbsoluteY}, {0x81, STA, IndirectX}, {0x91, STA, IndirectY},
    {0x86, STX, ZeroPage}, {0x96, STX, ZeroPageY}, {0x8E, STX, Absolute},
    {0x84, STY, ZeroPage}, {0x94, STY, ZeroPageX}, {0x8C, STY, Absolute},
    {0xAA, TAX, Implied}, {0xA8, TAY, Implied}, {0xBA, TSX, Implied}, {0x8A, TXA, Implied},
    {0x9A, TXS, Implied}, {0x98, TYA, Implied},
};
// The row count is pinned: adding or dropping a row without changing this number stops the build.
static_assert(sizeof Documented / sizeof Documented[0] == 151);

struct OpcodeTables {
    Op operation[256] = {};
    Mode mode[256] = {};
};

// Fills both 256-entry tables from Documented; a code that appears in no row stays None with mode
// Implied, and a later row for the same code would overwrite an earlier one.
constexpr OpcodeTables make_tables()
{
    OpcodeTables t;
    for (const Opcode& o : Documented) {
        t.operation[o.code] = o.op;
        t.mode[o.code] = o.mode;
    }
    return t;
}

// Built at compile time, so run can read an opcode's entry as a constant expression.
constexpr OpcodeTables Tables = make_tables();

// A running total that each execute adds its count to when it stops.
uint64_t instructions = 0;

// The interpreter's helpers must fold into each opcode's code, or the
// registers they share would live in memory.
#define ZERLA_INLINE __attribute__((always_inline))

// Stays non-null: cpu_set_warning_stream turns a null stream back into stdout.
FILE* warning_stream = stdout;

void sid_peek_warning() { fputs("WARNING: SID-PEEK!\n", warning_stream); }

// The parts of the map above the plain ram below $A000.
uint8_t read_high(uint16_t address)
{
    if (address < 0xC000)
        return cpu.bank_a000[address - 0xA000];
    if (address >= 0xE000)
        return cpu.bank_e000[address - 0xE000];
    if (address >= 0xD400 && address < 0xD800) {
        sid_peek_warning();
        return 0;
    }
    return cpu.ram[address];
}

void write_high(uint16_t address, uint8_t value)
{
    // Only the low five bits select the SID register, so the window repeats every 32 bytes: $D418
    // and $D438 both reach register $18.
    if (address < 0xC000)
        cpu.bank_a000[address - 0xA000] = value;
    else if (address >= 0xE000)
        cpu.bank_e000[address - 0xE000] = value;
    else if (address < 0xD000)
        cpu.ram[address] = value;
    else if (address >= 0xD400 && address < 0xD800)
        sid_write(address & 0x1F, value);
    // $D000-$D3FF and $D800-$DFFF: no read ever sees it.
}

// Everything below $A000 is plain ram; only higher addresses pay for read_high's range tests.
inline uint8_t read(uint16_t address) { return address < 0xA000 ? cpu.ram[address] : read_high(address); }

inline void write(uint16_t address, uint8_t value)
{
    if (address < 0xA000)
        cpu.ram[address] = value;
    else
        write_high(address, value);
}

// The stack stops at the ends of page 1 instead of wrapping.
inline void push(uint8_t value)
{
    // Page 1 is below $A000, so the byte always lands in ram; once SP reaches 0, later pushes keep
    // overwriting $0100.
    write(static_cast<uint16_t>(0x0100 + cpu.sp), value);
    if (cpu.sp != 0)
        cpu.sp--;
}

// Runs instructions until PC reaches 0 (or, with single, exactly one).
// The registers live in locals for the run so the compiler can keep them
// in machine registers; they go back into cpu at the end. Returns the
// number of instructions executed; stops after limit.
template <bool Single>
uint64_t execute(uint64_t limit)
{
    // Every register is copied here and stored back only after the loop, so cpu is out of date
    // while a run is in progress.
    uint8_t* const ram = cpu.ram;
    uint8_t a = cpu.a;
    uint8_t x = cpu.x;
    uint8_t y = cpu.y;
    uint8_t sp = cpu.sp;
    uint8_t p = cpu.p;
    uint16_t pc = cpu.pc;
    uint64_t count = 0;

    // Same map as read and write, but through the captured ram pointer so the fast path stays
    // inside this function.
    auto rd = [&](uint16_t address) ZERLA_INLINE -> uint8_t { return address < 0xA000 ? ram[address] : read_high(address); };
    auto wr = [&](uint16_t address, uint8_t value) ZERLA_INLINE {
        if (address < 0xA000)
            ram[address] = value;
        else
            write_high(address, value);
    };
    // Mirrors push, going straight to ram since $0100-$01FF is always plain ram.
    auto push_byte = [&](uint8_t value) ZERLA_INLINE {
        ram[0x0100 + sp] = value;
        if (sp != 0)
            sp--;
    };
    // Raises SP before reading, stopping at $FF: with SP already at $FF it returns ram[$01FF]
    // without moving.
    auto pull_byte = [&]() ZERLA_INLINE -> uint8_t {
        if (sp != 0xFF)
            sp++;
        return ram[0x0100 + sp];
    };
    // PC wraps from $FFFF to $0000, which the main loop then treats as the end of a call.
    auto fetch = [&]() ZERLA_INLINE -> uint8_t { return rd(pc++); };
    auto fetch_word = [&]() ZERLA_INLINE -> uint16_t {
        uint8_t lo = fetch();
        uint8_t hi = fetch();
        return static_cast<uint16_t>(lo | hi << 8);
    };
    // N copies bit 7 of v and Z is set only for 0: v = $80 gives N set, Z clear.
    auto nz = [&](uint8_t v) ZERLA_INLINE {
        p = static_cast<uint8_t>((p & ~(FlagN | FlagZ)) | (v & FlagN) | (v == 0 ? FlagZ : 0));
    };
    auto flag = [&](uint8_t f, bool on) ZERLA_INLINE { p = static_cast<uint8_t>(on ? p | f : p & ~f); };
    // Returns the operand's address and moves PC past the operand bytes; Immediate returns the
    // operand's own address. Zero-page indexing wraps inside page zero ($F0 + X=$20 gives $10),
    // and both indirect modes read their pointer from ram, with z = $FF taking its high byte from
    // $00.
    auto ea = [&](Mode mode) ZERLA_INLINE -> uint16_t {
        switch (mode) {
        case Immediate: return pc++;
        case ZeroPage: return fetch();
        case ZeroPageX: return static_cast<uint8_t>(fetch() + x);
        case ZeroPageY: return static_cast<uint8_t>(fetch() + y);
        case Absolute: return fetch_word();
        case AbsoluteX: return static_cast<uint16_t>(fetch_word() + x);
        case AbsoluteY: return static_cast<uint16_t>(fetch_word() + y);
        case IndirectX: {
            uint8_t z = static_cast<uint8_t>(fetch() + x);
            return static_cast<uint16_t>(ram[z] | ram[static_cast<uint8_t>(z + 1)] << 8);
        }
        case IndirectY: {
            uint8_t z = fetch();
            uint16_t base = static_cast<uint16_t>(ram[z] | ram[static_cast<uint8_t>(z + 1)] << 8);
            return static_cast<uint16_t>(base + y);
        }
        case Indirect: {
            // No page-wrap quirk: the high byte comes from w + 1 even when
            // w ends in $FF.
            uint16_t w = fetch_word();
            return static_cast<uint16_t>(rd(w) | rd(static_cast<uint16_t>(w + 1)) << 8);
        }
        // Implied, Accumulator and Relative never ask for an address: their operations take no
        // operand or read it themselves.
        default: return 0;
        }
    };
    // Binary addition only; D is never consulted. Example: A=$50, m=$50, C=0 gives t=$A0, so V set
    // (two positives made a negative), C clear, A=$A0 with N set.
    auto add = [&](uint8_t m) ZERLA_INLINE {
        unsigned t = a + m + (p & FlagC);
        flag(FlagV, (~(a ^ m) & (a ^ t) & 0x80) != 0);
        flag(FlagC, t > 0xFF);
        a = static_cast<uint8_t>(t);
        nz(a);
    };
    // C is the unsigned no-borrow test: reg=$10, m=$20 leaves C clear and N set from the
    // difference $F0.
    auto compare = [&](uint8_t reg, uint8_t m) ZERLA_INLINE {
        flag(FlagC, reg >= m);
        nz(static_cast<uint8_t>(reg - m));
    };
    // The offset byte is always consumed, and a taken branch counts from the address after it: BNE
    // at $1000 with offset $FE lands back on $1000.
    auto branch = [&](bool taken) ZERLA_INLINE {
        int8_t offset = static_cast<int8_t>(fetch());
        if (taken)
            pc = static_cast<uint16_t>(pc + offset);
    };
    // Read-modify-write on memory, or on A in accumulator mode.
    auto modify = [&](Mode mode, auto f) ZERLA_INLINE {
        if (mode == Accumulator) {
            a = f(a);
            nz(a);
            return;
        }
        uint16_t address = ea(mode);
        uint8_t v = f(rd(address));
        wr(address, v);
        nz(v);
    };

    // Each opcode gets its own copy of the operation with its addressing
    // mode folded in from the two tables: one dispatch per instruction.
    auto run = [&]<int Opcode>() ZERLA_INLINE {
        constexpr Op op = Tables.operation[Opcode];
        constexpr Mode mode = Tables.mode[Opcode];
        switch (op) {
        case None: break;
        case LDA: a = rd(ea(mode)); nz(a); break;
        case LDX: x = rd(ea(mode)); nz(x); break;
        case LDY: y = rd(ea(mode)); nz(y); break;
        case STA: wr(ea(mode), a); break;
        case STX: wr(ea(mode), x); break;
        case STY: wr(ea(mode), y); break;
        case TAX: x = a; nz(x); break;
        case TAY: y = a; nz(y); break;
        case TXA: a = x; nz(a); break;
        case TYA: a = y; nz(a); break;
        case TSX: x = sp; nz(x); break;
        case TXS: sp = x; break;
        case AND: a &= rd(ea(mode)); nz(a); break;
        case ORA: a |= rd(ea(mode)); nz(a); break;
        case EOR: a ^= rd(ea(mode)); nz(a); break;
        case ADC: add(rd(ea(mode))); break;
        // Subtraction as addition of the inverted operand: A=5, m=3, C=1 gives 5 + $FC + 1 = $102,
        // so A=2 and C=1 for no borrow.
        case SBC: add(static_cast<uint8_t>(rd(ea(mode)) ^ 0xFF)); break;
        case CMP: compare(a, rd(ea(mode))); break;
        case CPX: compare(x, rd(ea(mode))); break;
        case CPY: compare(y, rd(ea(mode))); break;
        case BIT: {
            uint8_t m = rd(ea(mode));
            // N and V come from bits 7 and 6 of the operand itself, Z from A AND operand; A is
            // left unchanged.
            p = static_cast<uint8_t>((p & ~(FlagN | FlagV | FlagZ)) | (m & (FlagN | FlagV)) | ((a & m) == 0 ? FlagZ : 0));
            break;
        }
        case ASL:
            modify(mode, [&](uint8_t m) ZERLA_INLINE {
                flag(FlagC, (m & 0x80) != 0);
                return static_cast<uint8_t>(m << 1);
            });
            break;
        case LSR:
            modify(mode, [&](uint8_t m) ZERLA_INLINE {
                flag(FlagC, (m & 0x01) != 0);
                return static_cast<uint8_t>(m >> 1);
            });
            break;
        case ROL:
            modify(mode, [&](uint8_t m) ZERLA_INLINE {
                // The result is built before C changes, so the old carry goes into bit 0.
                uint8_t r = static_cast<uint8_t>(m << 1 | (p & FlagC));
                flag(FlagC, (m & 0x80) != 0);
                return r;
            });
            break;
        case ROR:
            modify(mode, [&](uint8_t m) ZERLA_INLINE {
                // As with ROL, the old carry moves into bit 7 before bit 0 replaces it.
                uint8_t r = static_cast<uint8_t>(m >> 1 | (p & FlagC) << 7);
                flag(FlagC, (m & 0x01) != 0);
                return r;
            });
            break;
        // Unlike ADC, these leave C and V alone.
        case INC: modify(mode, [](uint8_t m) { return static_cast<uint8_t>(m + 1); }); break;
        case DEC: modify(mode, [](uint8_t m) { return static_cast<uint8_t>(m - 1); }); break;
        case INX: x++; nz(x); break;
        case INY: y++; nz(y); break;
        case DEX: x--; nz(x); break;
        case DEY: y--; nz(y); break;
        case BCC: branch((p & FlagC) == 0); break;
        case BCS: branch((p & FlagC) != 0); break;
        case BNE: branch((p & FlagZ) == 0); break;
        case BEQ: branch((p & FlagZ) != 0); break;
        case BPL: branch((p & FlagN) == 0); break;
        case BMI: branch((p & FlagN) != 0); break;
        case BVC: branch((p & FlagV) == 0); break;
        case BVS: branch((p & FlagV) != 0); break;
        case JMP: pc = ea(mode); break;
        case JSR: {
            // fetch_word leaves PC at the JSR's address + 3, the value pushed below.
            uint16_t target = fetch_word();
            // Return address = the JSR's own address + 3, low byte first.
            push_byte(static_cast<uint8_t>(pc));
            push_byte(static_cast<uint8_t>(pc >> 8));
            pc = target;
            break;
        }
        // Pulls in the reverse of JSR's push order and adds nothing. JSR at $1000 with SP=$FF
        // stores $03 at $01FF and $10 at $01FE; RTS reads $01FE as high and $01FF as low, giving
        // $1003 with SP back at $FF.
        case RTS: {
            uint8_t hi = pull_byte();
            uint8_t lo = pull_byte();
            pc = static_cast<uint16_t>(lo | hi << 8);
            break;
        }
        case BRK: {
            // PC has passed the opcode: this pushes BRK's address + 1.
            push_byte(static_cast<uint8_t>(pc));
            push_byte(static_cast<uint8_t>(pc >> 8));
            push_byte(p);
            p |= FlagB;
            // The vector bytes go through the map, so they come from bank_e000, not ram.
            pc = static_cast<uint16_t>(rd(0xFFFE) | rd(0xFFFF) << 8);
            break;
        }
        // Pulls P, then high, then low: the reverse of what BRK pushed.
        case RTI: {
            p = pull_byte();
            uint8_t hi = pull_byte();
            uint8_t lo = pull_byte();
            pc = static_cast<uint16_t>(lo | hi << 8);
            break;
        }
        case PHA: push_byte(a); break;
        case PHP: push_byte(p); break;
        case PLA: a = pull_byte(); nz(a); break;
        // Every bit is taken from the stack as it is, B and FlagU included.
        case PLP: p = pull_byte(); break;
        case CLC: p &= ~FlagC; break;
        case CLD: p &= ~FlagD; break;
        case CLI: p &= ~FlagI; break;
        case CLV: p &= ~FlagV; break;
        case SEC: p |= FlagC; break;
        case SED: p |= FlagD; break;
        case SEI: p |= FlagI; break;
        case NOP: break;
        }
    };

    // A full run checks PC and the limit before each instruction, so a routine that reaches PC 0
    // stops there without executing anything at $0000; a single step checks neither.
    for (;;) {
        if (!Single && (pc == 0 || count == limit))
            break;
        count++;
        // 256 cases, one per opcode byte, each calling its own instantiation of run.
        switch (fetch()) {
#define ZERLA_OP1(n) \
    case (n): run.template operator()<(n)>(); break;
#define ZERLA_OP4(n) ZERLA_OP1(n) ZERLA_OP1((n) + 1) ZERLA_OP1((n) + 2) ZERLA_OP1((n) + 3)
#define ZERLA_OP16(n) ZERLA_OP4(n) ZERLA_OP4((n) + 4) ZERLA_OP4((n) + 8) ZERLA_OP4((n) + 12)
#define ZERLA_OP64(n) ZERLA_OP16(n) ZERLA_OP16((n) + 16) ZERLA_OP16((n) + 32) ZERLA_OP16((n) + 48)
            // Four blocks of 64 cover every byte value from $00 to $FF.
            ZERLA_OP64(0x00)
            ZERLA_OP64(0x40)
            ZERLA_OP64(0x80)
            ZERLA_OP64(0xC0)
#undef ZERLA_OP64
#undef ZERLA_OP16
#undef ZERLA_OP4
#undef ZERLA_OP1
        }
        if (Single)
            break;
    }

    // The only place the locals reach cpu; the count also goes into the running total.
    cpu.a = a;
    cpu.x = x;
    cpu.y = y;
    cpu.sp = sp;
    cpu.p = p;
    cpu.pc = pc;
    instructions += count;
    return count;
}

}  // namespace

// The same map the routines use, so a read from the SID window prints the warning and a write
// there reaches sid_write.
uint8_t cpu_read(uint16_t address) { return read(address); }
void cpu_write(uint16_t address, uint8_t value) { write(address, value); }
uint64_t cpu_instruction_count() { return instructions; }
void cpu_set_warning_stream(FILE* stream) { warning_stream = stream ? stream : stdout; }

// PC and memory are left as they are.
void cpu_reset()
{
    cpu.a = cpu.x = cpu.y = 0;
    cpu.p = 0;
    cpu.sp = 0xFF;
}

// Only ram is cleared; the two banks keep their contents.
void cpu_power_on()
{
    memset(cpu.ram, 0, sizeof cpu.ram);
    cpu_reset();
}

// Runs one instruction at PC even when PC is 0, since the single-step run ignores both PC and the
// limit.
void cpu_step() { execute<true>(1); }

// P is cleared and SP set to $FF; then two zero bytes go to $01FF and $01FE, so the routine's
// final RTS pulls $0000 and the run stops at PC 0.
bool cpu_call(uint16_t address, uint8_t a, uint8_t x, uint8_t y)
{
    cpu.a = a;
    cpu.x = x;
    cpu.y = y;
    cpu.p = 0;
    cpu.sp = 0xFF;
    cpu.pc = address;
    push(0);
    push(0);
    // A run that stopped before the limit can only have stopped at PC 0; a run that used exactly
    // CpuCallLimit instructions still counts as returned if its last instruction landed on PC 0.
    if (execute<false>(CpuCallLimit) < CpuCallLimit || cpu.pc == 0)
        return true;
    // Names the routine by its start address, not by where it was stopped.
    fprintf(stderr, "6510: the routine at $%04X ran %llu instructions without returning; stopped\n", address,
            static_cast<unsigned long long>(CpuCallLimit));
    return false;
}
