// zerla-stagec: compiles stage text grids.
//
//   zerla-stagec [--legend FILE] STAGE -o OUT
//       a player's own stage, written as the stage file the game plays in
//       place of stage 1 (ZerlaRealms083 OUT)
//   zerla-stagec LEGEND OUT.inc FILE...
//       the 19 built-in stages and the title map of content/stages, as the
//       byte arrays the game holds
//
// A source file (see docs/STAGES.md):
//   stage N | title        which map this is
//   world NAME             checked against the world the main flow uses
//   length BYTES           stored length of the StageData
//   object TYPE COL ROW    one object table entry (at most 32)
//   map COL                the next 25 lines (comments aside): map rows from COL on
// Lines starting with # are comments everywhere, also between map rows.
// Every map character comes from the tile legend; a space is code 0.
// Every mistake is reported as FILE:LINE: what is wrong.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "install_layout.h"

namespace {

#include "stagec_legend.inc"

constexpr int MapOffset = 129;
constexpr int Rows = 25;
constexpr int Objects = 32;
constexpr int ExternalLength = 10129;

const int StageLengths[20] = {0,    9181, 10129, 9181, 9181, 9231, 9181, 9181, 9206, 9181,
                              9206, 9156, 9206,  9181, 9181, 9181, 9181, 9281, 9231, 9181};
const char* const StageWorlds[20] = {"",        "Water",   "Water",   "Water",   "Cave",
                                     "Snow",    "Snow",    "IceCave", "IceCave", "IceCave",
                                     "Title",   "Title",   "Title",   "Title",   "Cave",
                                     "Cave",    "Lava",    "Lava",    "Lava",    "Lava"};
constexpr int TitleLength = 10129;
constexpr int TitleStopColumn = 255;

struct ObjectName {
    const char* name;
    int code;
};
const ObjectName ObjectNames[] = {
    {"walker0", 0}, {"walker1", 1}, {"walker2", 2}, {"walker3", 3},   {"flyer", 4},
    {"armoured", 5}, {"bobber", 6}, {"fastflyer", 100},
};

// Built-in: one of the program's own maps, checked against the stage table.
// Own: a player's stage, which the game plays as stage 1 in the Water world.
enum class Kind { BuiltIn, Own };

struct Source {
    std::string path;
    int number = -1;  // 0: title map
    std::string world;
    int length = 0;
    std::vector<uint8_t> bytes;
};

// Every mistake is counted; the first ShownMistakes are printed, so a
// binary file or a stray paste does not bury the first lines in noise.
constexpr int ShownMistakes = 20;
int errors = 0;

void fail(const std::string& where, const std::string& what)
{
    if (errors < ShownMistakes)
        fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    errors++;
}

void report_unshown_mistakes()
{
    if (errors > ShownMistakes)
        fprintf(stderr, "zerla-stagec: ... and %d more mistake%s\n", errors - ShownMistakes,
                errors - ShownMistakes == 1 ? "" : "s");
}

std::string at(const std::string& path, int line) { return path + ":" + std::to_string(line); }

// One character of UTF-8 text starting at *at: its code point, or -1 for
// a byte that starts no valid character. *at moves past it.
int next_char(const std::string& text, size_t* at)
{
    const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    unsigned b = byte(*at);
    int length = b < 0x80                 ? 1
                 : b >= 0xC2 && b <= 0xDF ? 2
                 : b >= 0xE0 && b <= 0xEF ? 3
                 : b >= 0xF0 && b <= 0xF4 ? 4
                                          : 0;
    if (length == 1) {
        (*at)++;
        return static_cast<int>(b);
    }
    // The second byte's range rules out overlong forms, surrogates and
    // anything past U+10FFFF.
    unsigned low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
    unsigned high = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
    int cp = static_cast<int>(b & (0x7F >> length));
    for (int k = 1; k < length; k++) {
        unsigned c = byte(*at + k);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) {
            length = 0;
            break;
        }
        cp = cp << 6 | static_cast<int>(c & 0x3F);
    }
    if (length == 0) {
        (*at)++;
        return -1;
    }
    *at += static_cast<size_t>(length);
    return cp;
}

// A character as a message shows it: printable ASCII as itself, tab and
// carriage return as \t and \r, other control bytes and broken UTF-8 as
// \xNN, everything else as U+XXXX, so a terminal never mangles it.
std::string visible_char(int cp, unsigned char first_byte)
{
    char text[16];
    if (cp == '\t')
        return "\\t";
    if (cp == '\r')
        return "\\r";
    if (cp < 0)
        snprintf(text, sizeof text, "\\x%02X", first_byte);
    else if (cp < 0x20 || cp == 0x7F)
        snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(cp));
    else if (cp < 0x80)
        snprintf(text, sizeof text, "%c", cp);
    else
        snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
    return text;
}

std::string visible(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char first = static_cast<unsigned char>(text[i]);
        out += visible_char(next_char(text, &i), first);
    }
    return out;
}

std::map<char, int> parse_legend(std::istream& in)
{
    std::map<char, int> codes;
    codes[' '] = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream w(line);
        std::string world, cls, ch;
        int code = 0;
        if (!(w >> world >> code >> cls >> ch) || ch.size() != 1)
            continue;
        codes[ch[0]] = code;
    }
    return codes;
}

// A source is a few tens of kilobytes; anything far larger is no source,
// and reading it whole (a device, a disk image) would only take memory.
constexpr size_t MaxSourceBytes = 1 << 20;

// Reads a whole text file. On failure reports why, as "PATH: reason", and
// returns false.
bool read_text(const char* path, std::string* text)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        fail(path, std::string("cannot read: ") + strerror(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        fail(path, "is a folder; give the file inside it");
        return false;
    }
    FILE* f = fopen(path, "rb");
    if (!f) {
        fail(path, std::string("cannot read: ") + strerror(errno));
        return false;
    }
    text->clear();
    char buffer[65536];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0 && text->size() <= MaxSourceBytes)
        text->append(buffer, got);
    int read_errno = ferror(f) ? errno : 0;
    fclose(f);
    if (read_errno) {
        fail(path, std::string("cannot read: ") + strerror(read_errno));
        return false;
    }
    if (text->size() > MaxSourceBytes) {
        fail(path, "more than 1 MiB: too big for a stage source");
        return false;
    }
    return true;
}

std::map<char, int> read_legend(const char* path)
{
    std::string text;
    if (!read_text(path, &text))
        exit(2);
    std::istringstream in(text);
    return parse_legend(in);
}

int object_code(const std::string& name)
{
    for (const ObjectName& o : ObjectNames)
        if (name == o.name)
            return o.code;
    return -1;
}

std::string object_type_list()
{
    std::string list;
    for (const ObjectName& o : ObjectNames)
        list += std::string(list.empty() ? "" : ", ") + o.name;
    return list;
}

// Reads whole numbers and nothing else; false when a word is missing, is
// no number or something follows the last one.
bool numbers(std::istringstream& w, std::initializer_list<int*> out)
{
    for (int* n : out) {
        std::string word;
        if (!(w >> word))
            return false;
        char* end = nullptr;
        long v = strtol(word.c_str(), &end, 10);
        if (*end || v < -1000000 || v > 1000000)
            return false;
        *n = static_cast<int>(v);
    }
    std::string rest;
    return !(w >> rest);
}

bool is_comment(const std::string& line) { return !line.empty() && line[0] == '#'; }

// A line that starts with one of the source's words: inside a map block it
// ends the block instead of becoming a row of tiles.
bool starts_with_keyword(const std::string& line)
{
    static const char* const Keywords[] = {"stage", "title", "world", "length", "object", "map"};
    std::string word = line.substr(0, line.find_first_of(" \t"));
    for (const char* k : Keywords)
        if (word == k)
            return true;
    return false;
}

// True when every row from line index first on is empty or blanks only.
bool blank_lines(const std::vector<std::string>& lines, const std::vector<size_t>& rows, size_t first)
{
    for (size_t r : rows)
        if (r >= first && lines[r].find_first_not_of(" \t") != std::string::npos)
            return false;
    return true;
}

bool only_tiles(const std::string& line, const std::map<char, int>& legend)
{
    for (char c : line)
        if (!legend.count(c))
            return false;
    return true;
}

Source read_source(const char* path, const std::map<char, int>& legend, Kind kind)
{
    Source s;
    s.path = path;
    std::string text;
    if (!read_text(path, &text))
        return s;
    // Editors on some systems put a byte order mark before the first line.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    if (text.empty()) {
        fail(path, "the file is empty; a stage needs at least a \"map 0\" line and the 25 rows under it");
        return s;
    }
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (!lines.back().empty() && lines.back().back() == '\r')
            lines.back().pop_back();
        start = end + 1;
    }
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].find('\0') != std::string::npos) {
            fail(at(path, static_cast<int>(i + 1)),
                 "a zero byte: this is no text file (give the stage source, not a compiled stage)");
            return s;
        }
    struct Entry {
        int code, column, row, line;
    };
    std::vector<Entry> objects;
    struct Block {
        int column, line;          // the "map" line's number
        std::vector<size_t> rows;  // index in lines of rows 0..24
    };
    std::vector<Block> blocks;
    size_t block_end = 0;  // index of the first line after the last block's rows
    int world_line = 0, length_line = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& l = lines[i];
        if (l.find_first_not_of(" \t") == std::string::npos || is_comment(l))
            continue;
        std::istringstream w(l);
        std::string key;
        w >> key;
        std::string where = at(path, static_cast<int>(i + 1));
        if (key == "stage") {
            if (!numbers(w, {&s.number}) || s.number < 1 || s.number > 19) {
                fail(where, "stage number outside 1..19");
                s.number = kind == Kind::Own ? 1 : -1;
            } else if (kind == Kind::Own && s.number != 1) {
                fail(where, "your own stage is played as stage 1: write \"stage 1\" or leave the line out");
            }
        } else if (key == "title") {
            if (kind == Kind::Own)
                fail(where, "the title map is not played as a stage");
            s.number = 0;
        } else if (key == "world") {
            w >> s.world;
            world_line = static_cast<int>(i + 1);
        } else if (key == "length") {
            if (!numbers(w, {&s.length}))
                fail(where, "length needs one number");
            length_line = static_cast<int>(i + 1);
        } else if (key == "object") {
            std::string type;
            int column = -1, row = -1;
            w >> type;
            int code = object_code(type);
            if (code < 0)
                fail(where, "unknown object type " + visible(type) + " (known: " + object_type_list() + ")");
            if (!numbers(w, {&column, &row}))
                fail(where, "an object line is: object TYPE COLUMN ROW");
            else if (column < 1 || column > 65535 || row < 0 || row > 24)
                fail(where, "object position outside the map (columns from 1, rows 0..24)");
            if (objects.size() == static_cast<size_t>(Objects))
                fail(where, "more than 32 objects");
            objects.push_back({code, column, row, static_cast<int>(i + 1)});
        } else if (key == "map") {
            int column = -1;
            if (!numbers(w, {&column}) || column < 0)
                fail(where, "map block without a start column");
            // The rows: the next 25 lines that are no comments. A line with
            // one of the source's words ends a block that is too short
            // rather than becoming a row.
            Block b{column, static_cast<int>(i + 1), {}};
            size_t j = i + 1;
            for (; j < lines.size() && b.rows.size() < static_cast<size_t>(Rows); j++) {
                if (is_comment(lines[j]))
                    continue;
                if (starts_with_keyword(lines[j]))
                    break;
                b.rows.push_back(j);
            }
            if (b.rows.size() < static_cast<size_t>(Rows)) {
                std::string end = j < lines.size() ? "line " + std::to_string(j + 1) : "the end of the file";
                fail(where, "map block with " + std::to_string(b.rows.size()) + " row" +
                                (b.rows.size() == 1 ? "" : "s") + ", ended by " + end +
                                ": a map block has 25 rows (0 to 24)");
            } else if (b.rows.back() > i + Rows && blank_lines(lines, b.rows, i + Rows + 1)) {
                // Comments took the place of rows and an empty line became
                // the last row. Had the comment been a row of tiles that
                // starts with the # tile, every row below it moved up one:
                // say so rather than shift the map without a word.
                for (size_t k = i + 1; k <= i + Rows; k++)
                    if (is_comment(lines[k]) && only_tiles(lines[k], legend)) {
                        fail(at(path, static_cast<int>(k + 1)),
                             "starts with #, so it is a comment and no row, and the block takes the empty line " +
                                 std::to_string(b.rows.back() + 1) +
                                 " as its row 24; a row of tiles cannot start with # (begin the block a column "
                                 "earlier, with a space)");
                        break;
                    }
            }
            blocks.push_back(b);
            block_end = j;
            i = j - 1;
        } else {
            bool right_after_block = !blocks.empty() && blocks.back().rows.size() == static_cast<size_t>(Rows) &&
                                     block_end <= i;
            for (size_t k = block_end; right_after_block && k < i; k++)
                right_after_block = is_comment(lines[k]);
            if (right_after_block)
                fail(where, "a 26th row: a map block has 25 rows (0 to 24), and the one of line " +
                                std::to_string(blocks.back().line) + " has them all");
            else {
                // The word as written, control characters and all.
                size_t from = l.find_first_not_of(" \t");
                std::string word = l.substr(from, l.find_first_of(" \t", from) - from);
                size_t cut = 0;
                for (int n = 0; n < 24 && cut < word.size(); n++)
                    next_char(word, &cut);
                if (cut < word.size())
                    word = word.substr(0, cut) + "...";
                fail(where, "unknown line starting \"" + visible(word) +
                                "\" (lines start with stage, world, length, object, map or #)");
            }
        }
    }
    if (kind == Kind::Own && s.number < 0)
        s.number = 1;
    if (s.number < 0) {
        fail(at(path, 1), "names no stage (a \"stage N\" or \"title\" line)");
        return s;
    }
    int expected = kind == Kind::Own ? ExternalLength : s.number == 0 ? TitleLength : StageLengths[s.number];
    std::string length_at = length_line ? at(path, length_line) : std::string(path);
    if (kind == Kind::BuiltIn && s.length != expected)
        fail(length_at, "length " + std::to_string(s.length) + ", expected " + std::to_string(expected));
    if (kind == Kind::Own && length_line && s.length != expected)
        fail(length_at, "length " + std::to_string(s.length) + ": a stage file is always " +
                            std::to_string(expected) + " bytes; leave the line out");
    s.length = expected;
    const char* world = s.number == 0 ? "Title" : StageWorlds[s.number];
    if ((kind == Kind::BuiltIn || world_line) && s.world != world)
        fail(world_line ? at(path, world_line) : std::string(path),
             "world " + (s.world.empty() ? std::string("without a name") : visible(s.world)) +
                 ", this stage plays in " + world);
    if (s.number == 0 && !objects.empty())
        fail(at(path, objects[0].line), "the title map holds no objects");
    if (blocks.empty()) {
        fail(at(path, static_cast<int>(lines.size())), "no map block (\"map 0\" and 25 rows)");
        return s;
    }
    std::string map_at = at(path, blocks[0].line);  // the first "map" line

    s.bytes.assign(s.length, 0);
    s.bytes[0] = 0;
    for (size_t k = 0; k < objects.size() && k < static_cast<size_t>(Objects); k++) {
        uint8_t* e = &s.bytes[1 + 4 * k];
        e[0] = static_cast<uint8_t>(objects[k].code);
        e[1] = static_cast<uint8_t>(objects[k].column >> 8);
        e[2] = static_cast<uint8_t>(objects[k].column & 0xFF);
        e[3] = static_cast<uint8_t>(objects[k].row);
    }
    const int map_bytes = s.length - MapOffset;
    for (size_t b = 0; b < blocks.size(); b++) {
        int start = blocks[b].column;
        int limit = b + 1 < blocks.size() ? blocks[b + 1].column : 1 << 30;
        for (size_t r = 0; r < blocks[b].rows.size(); r++) {
            const std::string& l = lines[blocks[b].rows[r]];
            std::string where = at(path, static_cast<int>(blocks[b].rows[r] + 1));
            // One column per character, however many bytes it takes.
            int column = start;
            for (size_t k = 0; k < l.size(); column++) {
                unsigned char first = static_cast<unsigned char>(l[k]);
                int cp = next_char(l, &k);
                auto it = cp >= 0 && cp < 0x80 ? legend.find(static_cast<char>(cp)) : legend.end();
                if (it == legend.end()) {
                    if (cp == '\t')
                        fail(where, "a tab in column " + std::to_string(column) +
                                        ": write one space for each empty tile");
                    else
                        fail(where, "character " + (cp > 0x20 && cp < 0x7F ? "'" + visible_char(cp, first) + "'"
                                                                            : visible_char(cp, first)) +
                                        " in column " + std::to_string(column) + " is not in the tile legend");
                    continue;
                }
                if (it->second == 0)
                    continue;
                if (column >= limit) {
                    fail(where, "row runs into the next map block (column " + std::to_string(column) + ")");
                    break;
                }
                int index = Rows * column + static_cast<int>(r);
                if (index >= map_bytes) {
                    fail(where, "tile beyond the stored length (column " + std::to_string(column) + ", the map has " +
                                    std::to_string(map_bytes / Rows) + " columns)");
                    break;
                }
                s.bytes[MapOffset + index] = static_cast<uint8_t>(it->second);
            }
        }
    }

    // The stop column: the first column with 255 in row 0.
    int stop = -1;
    for (int c = 0; Rows * c < map_bytes; c++)
        if (s.bytes[MapOffset + Rows * c] == 255) {
            stop = c;
            break;
        }
    int want_stop = s.number == 0               ? TitleStopColumn
                    : s.length == TitleLength ? -2
                                              : (map_bytes - 2) / Rows - 2;
    if (stop < 0)
        fail(map_at, "no stop column (E in row 0, the first row of a map block)");
    else if (want_stop >= 0 && stop != want_stop)
        fail(map_at, "stop column " + std::to_string(stop) + ", the length puts it at " + std::to_string(want_stop));
    if (s.number > 0 && stop >= 0) {
        // The exit: 255 in a 2 x 3 block standing on solid ground before
        // the stop column. A stop column at 0 leaves no room for one.
        bool found = false;
        for (int c = 1; c + 1 < stop && !found; c++)
            for (int r = 1; r + 3 < Rows && !found; r++) {
                bool block = true;
                for (int dc = 0; dc < 2; dc++)
                    for (int dr = 0; dr < 3; dr++)
                        block = block && s.bytes[MapOffset + Rows * (c + dc) + r + dr] == 255;
                found = block && s.bytes[MapOffset + Rows * c + r + 3] != 0;
            }
        if (!found)
            fail(map_at, "no exit block (2 x 3 E standing on ground) before the stop column (column " +
                             std::to_string(stop) + ")");
    }
    for (const Entry& e : objects)
        if (stop >= 0 && e.column >= stop)
            fail(at(path, e.line), "object beyond the stop column");
    return s;
}

void append_array(std::string* out, const char* name, const std::vector<uint8_t>& bytes)
{
    char line[64];
    snprintf(line, sizeof line, "const uint8_t %s[%zu] = {", name, bytes.size());
    *out += line;
    for (size_t i = 0; i < bytes.size(); i++) {
        snprintf(line, sizeof line, "%s%u,", i % 24 == 0 ? "\n" : "", bytes[i]);
        *out += line;
    }
    *out += "\n};\n";
}

bool write_out(const char* path, const void* data, size_t size)
{
    std::string reason;
    if (replace_file(path, data, size, &reason))
        return true;
    fprintf(stderr, "zerla-stagec: cannot write %s: %s\n", path, reason.c_str());
    return false;
}

// True when writing out would replace or cut short the file input: the
// same file under any name (a link, another letter case, which the write
// resolves) or the temporary file the write goes through.
bool output_hits(const char* out, const char* input)
{
    struct stat in, st;
    if (stat(input, &in) != 0)
        return false;
    std::string target = resolve_path(out);
    for (const std::string& p : {target, target + ".tmp"})
        if (stat(p.c_str(), &st) == 0 && st.st_dev == in.st_dev && st.st_ino == in.st_ino)
            return true;
    return false;
}

// Refuses an output that would destroy one of the inputs.
bool output_spares(const char* out, const std::vector<const char*>& inputs)
{
    for (const char* input : inputs)
        if (output_hits(out, input)) {
            fprintf(stderr, "zerla-stagec: writing %s would overwrite %s, which is read from; nothing written\n", out,
                    input);
            return false;
        }
    return true;
}

[[noreturn]] void usage()
{
    fprintf(stderr,
            "usage: zerla-stagec [--legend FILE] STAGE -o OUT    your own stage, for ZerlaRealms083 OUT\n"
            "       zerla-stagec LEGEND OUT.inc FILE...          the built-in stages\n");
    exit(2);
}

int compile_own_stage(int argc, char** argv)
{
    const char* source = nullptr;
    const char* out = nullptr;
    const char* legend_path = nullptr;
    for (int i = 1; i < argc; i++) {
        if ((strcmp(argv[i], "-o") == 0 || strcmp(argv[i], "--legend") == 0) && i + 1 < argc) {
            (argv[i][1] == 'o' ? out : legend_path) = argv[i + 1];
            i++;
        } else if (argv[i][0] == '-' || source) {
            usage();
        } else {
            source = argv[i];
        }
    }
    if (!source || !out)
        usage();
    std::vector<const char*> inputs{source};
    if (legend_path)
        inputs.push_back(legend_path);
    if (!output_spares(out, inputs)) {
        std::string name = source;
        size_t dot = name.rfind('.');
        if (dot != std::string::npos && name.find('/', dot) == std::string::npos)
            name.erase(dot);
        fprintf(stderr, "zerla-stagec: write the stage to a file of its own: zerla-stagec %s -o %s.lvl\n", source,
                name.c_str());
        return 2;
    }
    std::istringstream built_in(BuiltInLegend);
    std::map<char, int> legend = legend_path ? read_legend(legend_path) : parse_legend(built_in);
    Source s = read_source(source, legend, Kind::Own);
    if (errors) {
        report_unshown_mistakes();
        fprintf(stderr, "zerla-stagec: %d mistake%s in %s, nothing written\n", errors, errors == 1 ? "" : "s",
                source);
        return 1;
    }
    return write_out(out, s.bytes.data(), s.bytes.size()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && strcmp(argv[1], "--version") == 0) {
        printf("zerla-stagec (Zerla Realms) %s\n", GameVersion);
        return 0;
    }
    if (argc >= 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        printf("usage: zerla-stagec [--legend FILE] STAGE -o OUT\n"
               "Compiles a stage written as a text grid into a stage file that\n"
               "ZerlaRealms083 OUT plays in place of stage 1. The format: man 6 zerla-stagec\n"
               "  --legend FILE  read the tile legend from FILE instead of the built-in one\n"
               "  --help         show this help and leave\n"
               "  --version      show the version and leave\n");
        return 0;
    }
    for (int i = 1; i < argc; i++)
        if (strcmp(argv[i], "-o") == 0)
            return compile_own_stage(argc, argv);
    if (argc < 4)
        usage();
    std::vector<const char*> inputs(argv + 1, argv + argc);
    inputs.erase(inputs.begin() + 1);
    if (!output_spares(argv[2], inputs))
        return 2;
    std::map<char, int> legend = read_legend(argv[1]);
    std::vector<Source> stages(20);
    for (int i = 3; i < argc; i++) {
        Source s = read_source(argv[i], legend, Kind::BuiltIn);
        if (s.number < 0)
            continue;
        if (!stages[s.number].path.empty())
            fail(argv[i], "map already given by " + stages[s.number].path);
        stages[s.number] = s;
    }
    for (int n = 0; n < 20; n++)
        if (stages[n].path.empty())
            fail("zerla-stagec", n == 0 ? std::string("no title map") : "no stage " + std::to_string(n));
    if (errors) {
        report_unshown_mistakes();
        return 1;
    }

    std::string text = "// Made by zerla-stagec from content/stages; edit the text grids there.\n";
    for (int n = 0; n < 20; n++) {
        char name[32];
        snprintf(name, sizeof name, n == 0 ? "title_map_bytes" : "stage_%02d_bytes", n);
        append_array(&text, name, stages[n].bytes);
    }
    text += "const uint8_t* const builtin_stage_table[20] = {\n    title_map_bytes,";
    for (int n = 1; n < 20; n++) {
        char entry[32];
        snprintf(entry, sizeof entry, "%s stage_%02d_bytes,", n % 5 == 0 ? "\n   " : "", n);
        text += entry;
    }
    text += "\n};\n";
    return write_out(argv[2], text.data(), text.size()) ? 0 : 1;
}
