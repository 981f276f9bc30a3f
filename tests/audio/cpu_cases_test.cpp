// The interpreter against published per-instruction cases, one step each.
//
// The case file already leaves out what this interpreter defines its own
// way, so nothing here is skipped case by case:
// - BRK, JSR, RTI and RTS: this interpreter's return-address byte order
//   (tested in cpu6510_test.cpp);
// - the banks at $A000/$E000 and $D000-$DFFF with the SID window;
// - ADC/SBC with D set (always binary here);
// - pushes at S = $00 and pulls at S = $FF (the stack pointer stops there);
// - undocumented opcodes (one-byte no-ops here, tested separately).
// Two comparisons are masked instead: P keeps bits 4 and 5 as they are
// here (no B or unused bit forced on), so P and the byte PHP pushes are
// compared without them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "audio/cpu6510.h"
#include "audio/sid_player.h"
#include "test_support.h"

namespace {

struct CpuState {
    int pc, s, a, x, y, p;
    std::vector<std::pair<int, int>> memory;
};

struct Case {
    CpuState initial;
    CpuState final_state;
};

// Just enough JSON for the case file: objects, arrays, integers, strings.
class Reader {
public:
    explicit Reader(const std::string& text) : t_(text) {}

    void skip()
    {
        while (i_ < t_.size() && isspace(static_cast<unsigned char>(t_[i_])))
            i_++;
    }
    bool peek(char c)
    {
        skip();
        return i_ < t_.size() && t_[i_] == c;
    }
    void expect(char c)
    {
        skip();
        if (i_ >= t_.size() || t_[i_] != c)
            throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(i_));
        i_++;
    }
    std::string string()
    {
        expect('"');
        size_t end = t_.find('"', i_);
        std::string s = t_.substr(i_, end - i_);
        i_ = end + 1;
        return s;
    }
    int integer()
    {
        skip();
        size_t used = 0;
        int v = std::stoi(t_.substr(i_, 12), &used);
        i_ += used;
        return v;
    }
    CpuState state()
    {
        CpuState s;
        expect('[');
        int* regs[6] = {&s.pc, &s.s, &s.a, &s.x, &s.y, &s.p};
        for (int* r : regs) {
            *r = integer();
            expect(',');
        }
        expect('[');
        while (!peek(']')) {
            expect('[');
            int addr = integer();
            expect(',');
            int val = integer();
            expect(']');
            s.memory.push_back({addr, val});
            if (peek(','))
                expect(',');
        }
        expect(']');
        expect(']');
        return s;
    }

private:
    const std::string& t_;
    size_t i_ = 0;
};

std::map<int, std::vector<Case>> load_cases()
{
    std::ifstream in(ZERLA_SHARED_TESTDATA "/6502/cases.json");
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    std::map<int, std::vector<Case>> cases;
    Reader r(text);
    r.expect('{');
    while (!r.peek('}')) {
        std::string key = r.string();
        r.expect(':');
        if (key != "opcodes") {
            r.string();
        } else {
            r.expect('{');
            while (!r.peek('}')) {
                int opcode = std::stoi(r.string(), nullptr, 16);
                r.expect(':');
                r.expect('[');
                while (!r.peek(']')) {
                    r.expect('[');
                    Case c;
                    c.initial = r.state();
                    r.expect(',');
                    c.final_state = r.state();
                    r.expect(']');
                    cases[opcode].push_back(std::move(c));
                    if (r.peek(','))
                        r.expect(',');
                }
                r.expect(']');
                if (r.peek(','))
                    r.expect(',');
            }
            r.expect('}');
        }
        if (r.peek(','))
            r.expect(',');
    }
    return cases;
}

constexpr int IgnoredBits = FlagB | FlagU;

TEST(CpuCases, EveryDocumentedOpcodeMatchesThePublishedCases)
{
    SKIP_WITHOUT_SHARED_FILE("6502/cases.json");
    std::map<int, std::vector<Case>> cases = load_cases();
    ASSERT_EQ(cases.size(), 147u) << "151 documented opcodes less BRK, JSR, RTI, RTS";
    sid_port_open(SidTarget::Recorder);
    cpu_power_on();
    int failures = 0;
    size_t total = 0;
    for (auto& [opcode, list] : cases) {
        for (size_t n = 0; n < list.size(); n++) {
            const Case& c = list[n];
            total++;
            cpu.pc = static_cast<uint16_t>(c.initial.pc);
            cpu.sp = static_cast<uint8_t>(c.initial.s);
            cpu.a = static_cast<uint8_t>(c.initial.a);
            cpu.x = static_cast<uint8_t>(c.initial.x);
            cpu.y = static_cast<uint8_t>(c.initial.y);
            cpu.p = static_cast<uint8_t>(c.initial.p);
            for (auto [addr, val] : c.initial.memory)
                cpu.ram[addr] = static_cast<uint8_t>(val);
            cpu_step();

            const CpuState& f = c.final_state;
            std::string wrong;
            if (cpu.pc != f.pc)
                wrong += " pc";
            if (cpu.sp != f.s)
                wrong += " s";
            if (cpu.a != f.a)
                wrong += " a";
            if (cpu.x != f.x)
                wrong += " x";
            if (cpu.y != f.y)
                wrong += " y";
            if ((cpu.p & ~IgnoredBits) != (f.p & ~IgnoredBits))
                wrong += " p";
            for (auto [addr, val] : f.memory) {
                int mask = 0xFF;
                if (opcode == 0x08 && addr == 0x100 + c.initial.s)
                    mask = ~IgnoredBits & 0xFF;  // the byte PHP pushed
                if ((cpu.ram[addr] & mask) != (val & mask))
                    wrong += " mem[" + std::to_string(addr) + "]";
            }
            if (!wrong.empty() && ++failures <= 20)
                ADD_FAILURE() << "opcode " << std::hex << opcode << std::dec << " case " << n << ":" << wrong;

            for (auto [addr, val] : c.initial.memory)
                cpu.ram[addr] = 0;
            for (auto [addr, val] : f.memory)
                cpu.ram[addr] = 0;
        }
    }
    EXPECT_EQ(total, 147u * 200u);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(sid_recorded_writes().empty());
}

}  // namespace
