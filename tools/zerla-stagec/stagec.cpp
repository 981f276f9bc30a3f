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
//   map COL                25 lines follow: the rows of the map from COL on
// Every map character comes from the tile legend; a space is code 0.
// Every mistake is reported as FILE:LINE: what is wrong.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"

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

int errors = 0;

void fail(const std::string& where, const std::string& what)
{
    fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    errors++;
}

std::string at(const std::string& path, int line) { return path + ":" + std::to_string(line); }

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

std::map<char, int> read_legend(const char* path)
{
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "zerla-stagec: cannot read %s\n", path);
        exit(2);
    }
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

Source read_source(const char* path, const std::map<char, int>& legend, Kind kind)
{
    Source s;
    s.path = path;
    std::ifstream in(path);
    if (!in) {
        fail(path, "cannot read");
        return s;
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    struct Entry {
        int code, column, row, line;
    };
    std::vector<Entry> objects;
    struct Block {
        int column, first_row;  // first_row: index of the row 0 line, and the number of the map line
    };
    std::vector<Block> blocks;
    int world_line = 0, length_line = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& l = lines[i];
        if (l.empty() || l[0] == '#')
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
                fail(where, "unknown object type " + type + " (known: " + object_type_list() + ")");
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
            if (i + Rows >= lines.size())
                fail(where, "a map block needs 25 lines");
            blocks.push_back({column, static_cast<int>(i + 1)});
            i += Rows;
        } else {
            fail(where, "unknown line (lines start with stage, world, length, object, map or #)");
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
             "world " + s.world + ", this stage plays in " + world);
    if (s.number == 0 && !objects.empty())
        fail(at(path, objects[0].line), "the title map holds no objects");
    if (blocks.empty()) {
        fail(at(path, static_cast<int>(lines.size())), "no map block (\"map 0\" and 25 rows)");
        return s;
    }
    std::string map_at = at(path, blocks[0].first_row);  // the first "map" line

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
        for (int r = 0; r < Rows; r++) {
            size_t li = static_cast<size_t>(blocks[b].first_row + r);
            if (li >= lines.size())
                break;
            const std::string& l = lines[li];
            std::string where = at(path, static_cast<int>(li + 1));
            for (size_t k = 0; k < l.size(); k++) {
                int column = start + static_cast<int>(k);
                auto it = legend.find(l[k]);
                if (it == legend.end()) {
                    fail(where, std::string("character '") + l[k] + "' in column " + std::to_string(column) +
                                    " is not in the tile legend");
                    continue;
                }
                if (it->second == 0)
                    continue;
                if (column >= limit) {
                    fail(where, "row runs into the next map block (column " + std::to_string(column) + ")");
                    break;
                }
                int index = Rows * column + r;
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
    if (s.number > 0 && stop > 0) {
        // The exit: 255 in a 2 x 3 block standing on solid ground before
        // the stop column.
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
            fail(map_at, "no exit block (2 x 3 E standing on ground) before the stop column");
    }
    for (const Entry& e : objects)
        if (stop > 0 && e.column >= stop)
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
    std::istringstream built_in(BuiltInLegend);
    std::map<char, int> legend = legend_path ? read_legend(legend_path) : parse_legend(built_in);
    Source s = read_source(source, legend, Kind::Own);
    if (errors) {
        fprintf(stderr, "zerla-stagec: %d mistake%s in %s, nothing written\n", errors, errors == 1 ? "" : "s",
                source);
        return 1;
    }
    return write_out(out, s.bytes.data(), s.bytes.size()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        printf("usage: zerla-stagec [--legend FILE] STAGE -o OUT\n"
               "Compiles a stage written as a text grid into a stage file that\n"
               "ZerlaRealms083 OUT plays in place of stage 1. The format: man 6 zerla-stagec\n");
        return 0;
    }
    for (int i = 1; i < argc; i++)
        if (strcmp(argv[i], "-o") == 0)
            return compile_own_stage(argc, argv);
    if (argc < 4)
        usage();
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
    if (errors)
        return 1;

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
