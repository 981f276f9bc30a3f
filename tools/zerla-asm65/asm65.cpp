// zerla-asm65: a small two-pass 6502 assembler for the SID tune.
//
//   zerla-asm65 SOURCE.s OUT.bin
//
// The output is every byte the source emits, in order, with nothing added:
// a header written with .text/.dbyte, a load address written with .word and
// code placed with .org all end up exactly as written.
//
// Syntax, one statement a line, ';' starts a comment:
//   label:                      a label (may share the line with a statement)
//   name = expression           a constant
//   lda #$10 / sta $d400,y / lda (ptr),y / jmp (vector) / asl a / bne label
//   .org expr                   set the address of what follows (emits nothing)
//   .byte e, e, ...             bytes            .word e, ...   little-endian words
//   .dbyte e, ...               big-endian words .text "..."    characters
//   .field n, "..."             text padded with zeros to n bytes
//   .fill n [, value]           n bytes of value (default 0)
//   .include "file"             another source, relative to this one
// Expressions: decimal, $hex, %binary, 'c', names, + - * / and parentheses,
// unary -, < (low byte) and > (high byte). An operand below $100 that is
// known on the first pass uses zero-page addressing where there is one.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each mode is a column index into Opcode::code. The order must match the column heading above the
// table, and ModeCount gives the array size.
enum Mode { Imp, Acc, Imm, Zp, Zpx, Zpy, Abs, Absx, Absy, Ind, Indx, Indy, Rel, ModeCount };

struct Opcode {
    const char* name;
    int code[ModeCount];
};

// Marks a mode the instruction lacks. Opcodes are 0..0xFF, so -1 never clashes with one.
constexpr int N = -1;
// Imp Acc Imm Zp Zpx Zpy Abs Absx Absy Ind Indx Indy Rel
const Opcode Opcodes[] = {
    {"adc", {N, N, 0x69, 0x65, 0x75, N, 0x6D, 0x7D, 0x79, N, 0x61, 0x71, N}},
    {"and", {N, N, 0x29, 0x25, 0x35, N, 0x2D, 0x3D, 0x39, N, 0x21, 0x31, N}},
    {"asl", {N, 0x0A, N, 0x06, 0x16, N, 0x0E, 0x1E, N, N, N, N, N}},
    {"bcc", {N, N, N, N, N, N, N, N, N, N, N, N, 0x90}},
    {"bcs", {N, N, N, N, N, N, N, N, N, N, N, N, 0xB0}},
    {"beq", {N, N, N, N, N, N, N, N, N, N, N, N, 0xF0}},
    {"bit", {N, N, N, 0x24, N, N, 0x2C, N, N, N, N, N, N}},
    {"bmi", {N, N, N, N, N, N, N, N, N, N, N, N, 0x30}},
    {"bne", {N, N, N, N, N, N, N, N, N, N, N, N, 0xD0}},
    {"bpl", {N, N, N, N, N, N, N, N, N, N, N, N, 0x10}},
    {"brk", {0x00, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"bvc", {N, N, N, N, N, N, N, N, N, N, N, N, 0x50}},
    {"bvs", {N, N, N, N, N, N, N, N, N, N, N, N, 0x70}},
    {"clc", {0x18, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"cld", {0xD8, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"cli", {0x58, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"clv", {0xB8, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"cmp", {N, N, 0xC9, 0xC5, 0xD5, N, 0xCD, 0xDD, 0xD9, N, 0xC1, 0xD1, N}},
    {"cpx", {N, N, 0xE0, 0xE4, N, N, 0xEC, N, N, N, N, N, N}},
    {"cpy", {N, N, 0xC0, 0xC4, N, N, 0xCC, N, N, N, N, N, N}},
    {"dec", {N, N, N, 0xC6, 0xD6, N, 0xCE, 0xDE, N, N, N, N, N}},
    {"dex", {0xCA, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"dey", {0x88, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"eor", {N, N, 0x49, 0x45, 0x55, N, 0x4D, 0x5D, 0x59, N, 0x41, 0x51, N}},
    {"inc", {N, N, N, 0xE6, 0xF6, N, 0xEE, 0xFE, N, N, N, N, N}},
    {"inx", {0xE8, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"iny", {0xC8, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"jmp", {N, N, N, N, N, N, 0x4C, N, N, 0x6C, N, N, N}},
    {"jsr", {N, N, N, N, N, N, 0x20, N, N, N, N, N, N}},
    {"lda", {N, N, 0xA9, 0xA5, 0xB5, N, 0xAD, 0xBD, 0xB9, N, 0xA1, 0xB1, N}},
    {"ldx", {N, N, 0xA2, 0xA6, N, 0xB6, 0xAE, N, 0xBE, N, N, N, N}},
    {"ldy", {N, N, 0xA0, 0xA4, 0xB4, N, 0xAC, 0xBC, N, N, N, N, N}},
    {"lsr", {N, 0x4A, N, 0x46, 0x56, N, 0x4E, 0x5E, N, N, N, N, N}},
    {"nop", {0xEA, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"ora", {N, N, 0x09, 0x05, 0x15, N, 0x0D, 0x1D, 0x19, N, 0x01, 0x11, N}},
    {"pha", {0x48, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"php", {0x08, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"pla", {0x68, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"plp", {0x28, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"rol", {N, 0x2A, N, 0x26, 0x36, N, 0x2E, 0x3E, N, N, N, N, N}},
    {"ror", {N, 0x6A, N, 0x66, 0x76, N, 0x6E, 0x7E, N, N, N, N, N}},
    {"rti", {0x40, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"rts", {0x60, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"sbc", {N, N, 0xE9, 0xE5, 0xF5, N, 0xED, 0xFD, 0xF9, N, 0xE1, 0xF1, N}},
    {"sec", {0x38, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"sed", {0xF8, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"sei", {0x78, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"sta", {N, N, N, 0x85, 0x95, N, 0x8D, 0x9D, 0x99, N, 0x81, 0x91, N}},
    {"stx", {N, N, N, 0x86, N, 0x96, 0x8E, N, N, N, N, N, N}},
    {"sty", {N, N, N, 0x84, 0x94, N, 0x8C, N, N, N, N, N, N}},
    {"tax", {0xAA, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"tay", {0xA8, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"tsx", {0xBA, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"txa", {0x8A, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"txs", {0x9A, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"tya", {0x98, N, N, N, N, N, N, N, N, N, N, N, N}},
};

// Linear search by exact name. run_pass lowercases the mnemonic first, and an unknown name gives
// nullptr.
const Opcode* find_opcode(const std::string& name)
{
    for (const Opcode& op : Opcodes)
        if (name == op.name)
            return &op;
    return nullptr;
}

// where is "path:line" for error messages; text is the line with its comment cut and blanks
// trimmed.
struct Line {
    std::string where, text;
};

// State shared by both passes. Pass 1 fills symbols and records one zero-page decision per
// instruction. Pass 2 reads those decisions back in order through statement and checks that each
// label keeps its address. pc is the current address and out holds the current pass's bytes.
struct Assembler {
    std::map<std::string, long> symbols;
    std::vector<int> zero_page_choice; // per statement, decided on pass 1
    size_t statement = 0;
    int pass = 1;
    long pc = 0;
    std::vector<uint8_t> out;
    std::string error;
};

// Exits with status 1 on the first error. main writes output only after both passes, so an error
// never leaves a partial OUT.bin.
[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Trims spaces and tabs only; a blank string gives "".
std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// '.' counts as a name character, so directives read as names. Labels and constants reject a
// leading '.' themselves.
bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// Expression evaluation. An unknown name on pass 1 makes the value unknown
// (nullopt); on pass 2 it is an error.
struct Expr {
    // as supplies the symbols and the pass number. unknown is set when a name is missing on pass
    // 1, and 0 stands in for it.
    Assembler& as;
    const std::string& where;
    const std::string& s;
    size_t pos = 0;
    bool unknown = false;

    void skip()
    {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
            ++pos;
    }
    // The grammar is sum of products of primaries. Unary operators take one primary only, so
    // "<$1234+1" is ($1234 & $FF) + 1 = $35.
    long primary()
    {
        skip();
        if (pos >= s.size())
            fail(where, "expression ends too soon: " + s);
        char c = s[pos];
        if (c == '(') {
            ++pos;
            long v = sum();
            skip();
            if (pos >= s.size() || s[pos] != ')')
                fail(where, "missing ')' in " + s);
            ++pos;
            return v;
        }
        if (c == '-') {
            ++pos;
            return -primary();
        }
        if (c == '<') {
            ++pos;
            return primary() & 0xFF;
        }
        if (c == '>') {
            ++pos;
            return (primary() >> 8) & 0xFF;
        }
        // A character literal needs exactly one character between the quotes.
        if (c == '\'' && pos + 2 < s.size() && s[pos + 2] == '\'') {
            pos += 3;
            return static_cast<unsigned char>(s[pos - 2]);
        }
        int base = 10;
        if (c == '$') {
            base = 16;
            ++pos;
        } else if (c == '%') {
            base = 2;
            ++pos;
        }
        // Digits are gathered as hex for every base, then strtol with the real base rejects any
        // digit left over. For "%102", strtol in base 2 stops at '2', so it fails instead of
        // reading 2. A lone "$" gives no digits and also fails.
        if (base != 10 || std::isdigit(static_cast<unsigned char>(c))) {
            size_t start = pos;
            while (pos < s.size() && std::isxdigit(static_cast<unsigned char>(s[pos])))
                ++pos;
            std::string digits = s.substr(start, pos - start);
            char* end = nullptr;
            long v = std::strtol(digits.c_str(), &end, base);
            if (digits.empty() || *end != 0)
                fail(where, "bad number in " + s);
            return v;
        }
        if (is_name_start(c)) {
            size_t start = pos;
            while (pos < s.size() && is_name_char(s[pos]))
                ++pos;
            std::string name = s.substr(start, pos - start);
            auto it = as.symbols.find(name);
            if (it != as.symbols.end())
                return it->second;
            // On pass 2 every name must be defined; on pass 1 a missing name reads as 0 and marks
            // the result unknown.
            if (as.pass == 2)
                fail(where, "unknown name " + name);
            unknown = true;
            return 0;
        }
        fail(where, "cannot read expression " + s);
    }
    // Works left to right with integer division: 7/2*2 is 3*2 = 6.
    long product()
    {
        long v = primary();
        for (;;) {
            skip();
            if (pos < s.size() && (s[pos] == '*' || s[pos] == '/')) {
                char op = s[pos++];
                long r = primary();
                if (op == '*')
                    v *= r;
                else if (r == 0)
                    fail(where, "division by zero in " + s);
                else
                    v /= r;
            } else
                return v;
        }
    }
    // Left-associative: 10-3-2 is 5, not 9.
    long sum()
    {
        long v = product();
        for (;;) {
            skip();
            if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
                char op = s[pos++];
                long r = product();
                v = op == '+' ? v + r : v - r;
            } else
                return v;
        }
    }
};

// The whole text must be consumed, so "1 2" fails. Returns nullopt when any name was unknown on
// pass 1.
std::optional<long> evaluate(Assembler& as, const std::string& where, const std::string& text)
{
    Expr e{as, where, text};
    long v = e.sum();
    e.skip();
    if (e.pos != text.size())
        fail(where, "cannot read expression " + text);
    if (e.unknown)
        return std::nullopt;
    return v;
}

// For uses that need no value on pass 1; on pass 2 an unknown name already fails inside evaluate.
long value_of(Assembler& as, const std::string& where, const std::string& text)
{
    std::optional<long> v = evaluate(as, where, text);
    return v ? *v : 0;
}

// Splits at commas outside quotes and parentheses.
std::vector<std::string> split_args(const std::string& s)
{
    std::vector<std::string> args;
    std::string cur;
    int depth = 0;
    bool quoted = false;
    for (char c : s) {
        if (c == '"')
            quoted = !quoted;
        if (!quoted && c == '(')
            ++depth;
        if (!quoted && c == ')')
            --depth;
        if (c == ',' && !quoted && depth == 0) {
            args.push_back(trim(cur));
            cur.clear();
        } else
            cur += c;
    }
    if (!trim(cur).empty() || !args.empty())
        args.push_back(trim(cur));
    return args;
}

// No escapes: the text between the outer quotes is taken as it is.
std::string string_literal(const std::string& where, const std::string& s)
{
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        fail(where, "expected a string in quotes: " + s);
    return s.substr(1, s.size() - 2);
}

// Keeps the low 8 bits, so -1 comes out as $FF. .org moves pc without emitting, so pc is not the
// offset into out.
void emit(Assembler& as, long v)
{
    as.out.push_back(static_cast<uint8_t>(v & 0xFF));
    ++as.pc;
}

// Allows -128..255, so a negative immediate such as #-1 passes and emits $FF.
void check_byte(const std::string& where, long v)
{
    if (v < -128 || v > 255)
        fail(where, "value does not fit in a byte: " + std::to_string(v));
}

void instruction(Assembler& as, const std::string& where, const Opcode& op, std::string operand)
{
    // Spaces mean nothing inside an operand ("$d400, y" is "$d400,y").
    std::string packed;
    for (char c : operand)
        if (c != ' ' && c != '\t')
            packed += c;
    operand = packed;
    // The suffix tests use a lowercase copy, so ",X" and ",Y" are accepted; expr is still cut from
    // the original operand.
    std::string low = lower(operand);
    Mode mode;
    std::string expr;
    auto ends_with = [&](const char* tail) {
        size_t n = std::char_traits<char>::length(tail);
        return low.size() >= n && low.compare(low.size() - n, n, tail) == 0;
    };
    // An empty operand picks the accumulator form for shifts such as "asl", which have no implied
    // form; otherwise it picks implied.
    if (operand.empty())
        mode = op.code[Acc] != N && op.code[Imp] == N ? Acc : Imp;
    else if (low == "a" && op.code[Acc] != N)
        mode = Acc;
    else if (operand[0] == '#') {
        mode = Imm;
        expr = operand.substr(1);
    } else if (operand[0] == '(' && ends_with(",x)")) {
        mode = Indx;
        expr = operand.substr(1, operand.size() - 4);
    } else if (operand[0] == '(' && ends_with("),y")) {
        mode = Indy;
        expr = operand.substr(1, operand.size() - 4);
    } else if (operand[0] == '(' && op.code[Ind] != N && ends_with(")")) {
        mode = Ind;
        expr = operand.substr(1, operand.size() - 2);
    } else if (ends_with(",x")) {
        mode = Absx;
        expr = operand.substr(0, operand.size() - 2);
    } else if (ends_with(",y")) {
        mode = Absy;
        expr = operand.substr(0, operand.size() - 2);
    } else {
        // A branch takes its plain operand as a relative target.
        mode = op.code[Rel] != N ? Rel : Abs;
        expr = operand;
    }

    // Zero page where the instruction has it and the value is known on the
    // first pass; the second pass keeps that choice so no label moves.
    bool absolute = mode == Abs || mode == Absx || mode == Absy;
    // For non-absolute modes this lands on Zpy, but absolute is false then, so it is never used.
    Mode zp = mode == Abs ? Zp : mode == Absx ? Zpx : Zpy;
    if (as.pass == 1) {
        std::optional<long> v = absolute ? evaluate(as, where, expr) : std::nullopt;
        // One decision is pushed for every instruction, so pass 2 can index them by statement. A
        // forward reference is unknown here and stays absolute even if it ends below $100, so the
        // size is the same in both passes.
        as.zero_page_choice.push_back(absolute && op.code[zp] != N && v && *v >= 0 && *v < 0x100);
    }
    // at() throws if pass 2 meets more instructions than pass 1 recorded.
    if (as.zero_page_choice.at(as.statement++))
        mode = zp;

    if (op.code[mode] == N)
        fail(where, std::string(op.name) + " has no such addressing mode: " + operand);
    if (mode != Imp && mode != Acc && trim(expr).empty())
        fail(where, std::string(op.name) + " is missing its operand");
    emit(as, op.code[mode]);
    // On pass 1 the value may be a placeholder 0, so range checks wait for pass 2.
    long v = expr.empty() ? 0 : value_of(as, where, expr);
    switch (mode) {
    case Imp:
    case Acc:
        break;
    case Rel: {
        // pc has already passed the opcode byte, so pc + 1 is the address after the branch. A bne
        // at $1000 aimed at $1005 gives $1005 - $1002 = 3.
        long offset = v - (as.pc + 1);
        if (as.pass == 2 && (offset < -128 || offset > 127))
            fail(where, "branch too far: " + operand);
        emit(as, offset);
        break;
    }
    case Imm:
    case Zp:
    case Zpx:
    case Zpy:
    case Indx:
    case Indy:
        if (as.pass == 2)
            check_byte(where, v);
        emit(as, v);
        break;
    // Abs, Absx, Absy and Ind take a little-endian 16-bit operand.
    default:
        if (as.pass == 2 && (v < 0 || v > 0xFFFF))
            fail(where, "address out of range: " + operand);
        emit(as, v);
        emit(as, v >> 8);
    }
}

void directive(Assembler& as, const std::string& where, const std::string& name, const std::string& rest)
{
    std::vector<std::string> args = split_args(rest);
    if (name == ".org") {
        if (args.size() != 1)
            fail(where, ".org wants one address");
        std::optional<long> v = evaluate(as, where, args[0]);
        if (!v)
            fail(where, ".org needs a value known at that point");
        // Only moves pc and pads nothing, so output stays contiguous. It must be known on pass 1
        // because the label addresses after it depend on it.
        as.pc = *v;
    } else if (name == ".byte") {
        for (const std::string& a : args) {
            long v = value_of(as, where, a);
            if (as.pass == 2)
                check_byte(where, v);
            emit(as, v);
        }
    } else if (name == ".word" || name == ".dbyte") {
        for (const std::string& a : args) {
            long v = value_of(as, where, a);
            if (as.pass == 2 && (v < 0 || v > 0xFFFF))
                fail(where, "value does not fit in a word: " + a);
            if (name == ".word") {
                emit(as, v);
                emit(as, v >> 8);
            } else {
                emit(as, v >> 8);
                emit(as, v);
            }
        }
    } else if (name == ".text") {
        for (const std::string& a : args)
            for (char c : string_literal(where, a))
                emit(as, static_cast<unsigned char>(c));
    } else if (name == ".field") {
        if (args.size() != 2)
            fail(where, ".field wants a size and a string");
        long size = value_of(as, where, args[0]);
        std::string text = string_literal(where, args[1]);
        if (static_cast<long>(text.size()) > size)
            fail(where, "text longer than its field");
        // .field 4, "ab" emits 'a' 'b' 0 0.
        for (long i = 0; i < size; ++i)
            emit(as, i < static_cast<long>(text.size()) ? static_cast<unsigned char>(text[static_cast<size_t>(i)]) : 0);
    } else if (name == ".fill") {
        if (args.empty() || args.size() > 2)
            fail(where, ".fill wants a count and maybe a value");
        // The count decides how many bytes follow, so it must be known on pass 1. Up to $10000
        // bytes are allowed.
        std::optional<long> count = evaluate(as, where, args[0]);
        if (!count || *count < 0 || *count > 0x10000)
            fail(where, ".fill needs a known count");
        long v = args.size() == 2 ? value_of(as, where, args[1]) : 0;
        for (long i = 0; i < *count; ++i)
            emit(as, v);
    } else
        fail(where, "unknown directive " + name);
}

// Flattens every include into one list of lines before any pass runs. An include is found relative
// to the including file's folder, and the depth limit stops an include circle. from is the
// includer's location, used in error messages.
void read_source(const std::string& path, std::vector<Line>& lines, int depth, const std::string& from)
{
    std::ifstream in(path);
    if (!in)
        fail(from.empty() ? "zerla-asm65" : from, "cannot open " + path);
    if (depth > 8)
        fail(from, "includes nested too deep");
    std::string dir = path.rfind('/') == std::string::npos ? "" : path.substr(0, path.rfind('/') + 1);
    std::string text;
    int no = 0;
    while (std::getline(in, text)) {
        ++no;
        std::string where = path + ":" + std::to_string(no);
        // Cut the comment, leaving ';' inside quotes alone.
        bool quoted = false;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '"')
                quoted = !quoted;
            if (text[i] == ';' && !quoted) {
                text.erase(i);
                break;
            }
        }
        std::string t = trim(text);
        // The .include keyword is matched in any case and must be followed by a space.
        if (lower(t.substr(0, 9)) == ".include ") {
            std::string name = string_literal(where, trim(t.substr(9)));
            read_source(dir + name, lines, depth + 1, where);
            continue;
        }
        if (!t.empty())
            lines.push_back({where, t});
    }
}

// Resetting pc, statement and out lets pass 2 rebuild everything from scratch; symbols are kept
// from pass 1.
void run_pass(Assembler& as, const std::vector<Line>& lines)
{
    as.pc = 0;
    as.statement = 0;
    as.out.clear();
    for (const Line& line : lines) {
        std::string t = line.text;
        // Labels.
        for (;;) {
            size_t n = 0;
            while (n < t.size() && is_name_char(t[n]))
                ++n;
            // A label is a name followed directly by ':'. The loop takes several labels on one
            // line, and the leading-'.' test keeps directives out.
            if (n > 0 && n < t.size() && t[n] == ':' && is_name_start(t[0]) && t[0] != '.') {
                std::string label = t.substr(0, n);
                if (as.pass == 1) {
                    if (as.symbols.count(label))
                        fail(line.where, label + " defined twice");
                    as.symbols[label] = as.pc;
                } else if (as.symbols[label] != as.pc)
                    fail(line.where, "internal: " + label + " moved between passes");
                t = trim(t.substr(n + 1));
                continue;
            }
            break;
        }
        if (t.empty())
            continue;
        // Constants.
        size_t eq = t.find('=');
        // "name = expr" sets a constant only when the left side is a plain name; other lines with
        // '=' go on as statements. The value must be known on pass 1, so a constant cannot refer
        // forward, and pass 2 leaves it alone.
        if (eq != std::string::npos && is_name_start(t[0]) && t[0] != '.') {
            std::string name = trim(t.substr(0, eq));
            bool plain = !name.empty();
            for (char c : name)
                plain = plain && is_name_char(c);
            if (plain) {
                std::optional<long> v = evaluate(as, line.where, trim(t.substr(eq + 1)));
                if (as.pass == 1) {
                    if (as.symbols.count(name))
                        fail(line.where, name + " defined twice");
                    if (!v)
                        fail(line.where, "a constant must be known where it is set: " + name);
                    as.symbols[name] = *v;
                }
                continue;
            }
        }
        size_t space = t.find_first_of(" \t");
        // Mnemonics and directives are lowercased, so their case does not matter; labels and
        // constants stay case-sensitive.
        std::string word = lower(t.substr(0, space));
        std::string rest = space == std::string::npos ? "" : trim(t.substr(space));
        if (word[0] == '.')
            directive(as, line.where, word, rest);
        else if (const Opcode* op = find_opcode(word))
            instruction(as, line.where, *op, rest);
        else
            fail(line.where, "unknown instruction " + word);
        // pc may reach exactly $10000, which means the last byte went to $FFFF.
        if (as.pc > 0x10000)
            fail(line.where, "past the end of memory");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zerla-asm65 SOURCE.s OUT.bin\n");
        return 2;
    }
    std::vector<Line> lines;
    read_source(argv[1], lines, 0, "");
    Assembler as;
    run_pass(as, lines);
    as.pass = 2;
    run_pass(as, lines);
    // The bytes go to OUT.part and are renamed into place, so OUT.bin is replaced only after the
    // whole file has been written.
    std::string temp = std::string(argv[2]) + ".part";
    {
        std::ofstream out(temp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(as.out.data()), static_cast<std::streamsize>(as.out.size()));
        if (!out)
            fail("zerla-asm65", "cannot write " + temp);
    }
    if (std::rename(temp.c_str(), argv[2]) != 0)
        fail("zerla-asm65", std::string("cannot rename to ") + argv[2]);
    return 0;
}
