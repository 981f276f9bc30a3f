// zerla-6510: runs the game's 6510 interpreter one instruction at a time,
// so it can be checked against published per-instruction test data.
//
//   zerla-6510 step
//
// Each input line: PC SP A X Y P, then any number of ADDR=VAL pairs (all
// hexadecimal, no prefixes). The registers are loaded, the pairs written
// straight into ram, one instruction runs, and one line comes back:
// PC SP A X Y P and the same addresses as ADDR=VAL read from ram.
// Memory is kept from line to line. Standard output carries these lines
// only; the interpreter's warnings go to standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "audio/cpu6510.h"

namespace {

bool parse_hex(const std::string& text, unsigned long most, unsigned long* out)
{
    if (text.empty() || text.size() > 8)
        return false;
    char* end = nullptr;
    unsigned long v = strtoul(text.c_str(), &end, 16);
    if (*end != 0 || v > most)
        return false;
    *out = v;
    return true;
}

// False (with the reason) for a line that does not follow the format.
bool step_line(const std::string& line, std::string* error)
{
    std::istringstream in(line);
    std::string field;
    unsigned long regs[6];
    const unsigned long most[6] = {0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 6; i++) {
        if (!(in >> field) || !parse_hex(field, most[i], &regs[i])) {
            *error = "expected PC SP A X Y P in hexadecimal";
            return false;
        }
    }
    std::vector<uint16_t> addresses;
    std::vector<uint8_t> values;
    while (in >> field) {
        size_t eq = field.find('=');
        unsigned long addr = 0;
        unsigned long val = 0;
        if (eq == std::string::npos || !parse_hex(field.substr(0, eq), 0xFFFF, &addr) ||
            !parse_hex(field.substr(eq + 1), 0xFF, &val)) {
            *error = "bad pair \"" + field + "\" (expected ADDR=VAL in hexadecimal)";
            return false;
        }
        addresses.push_back(static_cast<uint16_t>(addr));
        values.push_back(static_cast<uint8_t>(val));
    }
    cpu.pc = static_cast<uint16_t>(regs[0]);
    cpu.sp = static_cast<uint8_t>(regs[1]);
    cpu.a = static_cast<uint8_t>(regs[2]);
    cpu.x = static_cast<uint8_t>(regs[3]);
    cpu.y = static_cast<uint8_t>(regs[4]);
    cpu.p = static_cast<uint8_t>(regs[5]);
    for (size_t i = 0; i < addresses.size(); i++)
        cpu.ram[addresses[i]] = values[i];
    cpu_step();
    printf("%04X %02X %02X %02X %02X %02X", cpu.pc, cpu.sp, cpu.a, cpu.x, cpu.y, cpu.p);
    for (uint16_t a : addresses)
        printf(" %04X=%02X", a, cpu.ram[a]);
    printf("\n");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || strcmp(argv[1], "step") != 0) {
        fprintf(stderr,
                "usage: zerla-6510 step\n"
                "  reads lines \"PC SP A X Y P [ADDR=VAL ...]\" (hexadecimal) from standard input,\n"
                "  runs one instruction for each and prints \"PC SP A X Y P [ADDR=VAL ...]\" after it\n");
        return 2;
    }
    cpu_power_on();
    cpu_set_warning_stream(stderr);
    int status = 0;
    std::string line;
    int number = 0;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, stdin)) {
        number++;
        line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        std::string error;
        if (!step_line(line, &error)) {
            fflush(stdout);
            fprintf(stderr, "zerla-6510: line %d: %s\n", number, error.c_str());
            status = 1;
        }
        fflush(stdout);
    }
    return status;
}
