// zerla-stagec: compiles the stage text grids of content/stages into the
// byte arrays the game holds as its built-in stages and title map.
//
//   zerla-stagec LEGEND OUT.inc FILE...
//
// A source file (see content/stages/README.md):
//   stage N | title        which map this is
//   world NAME             checked against the world the main flow uses
//   length BYTES           stored length of the StageData
//   object TYPE COL ROW    one object table entry (at most 32)
//   map COL                25 lines follow: the rows of the map from COL on
// Every map character comes from the tile legend; a space is code 0.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int MapOffset = 129;
constexpr int Rows = 25;
constexpr int Objects = 32;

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

std::map<char, int> read_legend(const char* path)
{
    std::map<char, int> codes;
    codes[' '] = 0;
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "zerla-stagec: cannot read %s\n", path);
        exit(2);
    }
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

int object_code(const std::string& name)
{
    for (const ObjectName& o : ObjectNames)
        if (name == o.name)
            return o.code;
    return -1;
}

Source read_source(const char* path, const std::map<char, int>& legend)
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
    std::vector<std::pair<int, int>> blocks;  // start column, first line index
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& l = lines[i];
        if (l.empty() || l[0] == '#')
            continue;
        std::istringstream w(l);
        std::string key;
        w >> key;
        std::string where = std::string(path) + ":" + std::to_string(i + 1);
        if (key == "stage") {
            w >> s.number;
            if (s.number < 1 || s.number > 19)
                fail(where, "stage number outside 1..19");
        } else if (key == "title") {
            s.number = 0;
        } else if (key == "world") {
            w >> s.world;
        } else if (key == "length") {
            w >> s.length;
        } else if (key == "object") {
            std::string type;
            int column = -1, row = -1;
            w >> type >> column >> row;
            int code = object_code(type);
            if (code < 0)
                fail(where, "unknown object type " + type);
            if (column < 1 || column > 65535 || row < 0 || row > 24)
                fail(where, "object position outside the map");
            objects.push_back({code, column, row, static_cast<int>(i + 1)});
        } else if (key == "map") {
            int column = -1;
            w >> column;
            if (column < 0)
                fail(where, "map block without a start column");
            if (i + Rows >= lines.size())
                fail(where, "a map block needs 25 lines");
            blocks.push_back({column, static_cast<int>(i + 1)});
            i += Rows;
        } else {
            fail(where, "unknown line");
        }
    }
    if (s.number < 0) {
        fail(path, "names no stage");
        return s;
    }
    int expected = s.number == 0 ? TitleLength : StageLengths[s.number];
    if (s.length != expected)
        fail(path, "length " + std::to_string(s.length) + ", expected " + std::to_string(expected));
    s.length = expected;
    const char* world = s.number == 0 ? "Title" : StageWorlds[s.number];
    if (s.world != world)
        fail(path, "world " + s.world + ", this stage plays in " + world);
    if (objects.size() > static_cast<size_t>(Objects))
        fail(path, "more than 32 objects");
    if (s.number == 0 && !objects.empty())
        fail(path, "the title map holds no objects");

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
        int start = blocks[b].first;
        int limit = b + 1 < blocks.size() ? blocks[b + 1].first : 1 << 30;
        for (int r = 0; r < Rows; r++) {
            size_t li = static_cast<size_t>(blocks[b].second + r);
            if (li >= lines.size())
                break;
            const std::string& l = lines[li];
            std::string where = std::string(path) + ":" + std::to_string(li + 1);
            for (size_t k = 0; k < l.size(); k++) {
                int column = start + static_cast<int>(k);
                auto it = legend.find(l[k]);
                if (it == legend.end()) {
                    fail(where, std::string("character '") + l[k] + "' is not in the tile legend");
                    continue;
                }
                if (it->second == 0)
                    continue;
                if (column >= limit) {
                    fail(where, "row runs into the next map block");
                    break;
                }
                int index = Rows * column + r;
                if (index >= map_bytes) {
                    fail(where, "tile beyond the stored length");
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
    int want_stop = s.number == 0 ? TitleStopColumn
                    : s.length == TitleLength ? -2
                                               : (map_bytes - 2) / Rows - 2;
    if (stop < 0)
        fail(path, "no stop column (E in row 0)");
    else if (want_stop >= 0 && stop != want_stop)
        fail(path, "stop column " + std::to_string(stop) + ", the length puts it at " +
                       std::to_string(want_stop));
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
            fail(path, "no exit block (2 x 3 E standing on ground) before the stop column");
    }
    for (const Entry& e : objects)
        if (stop > 0 && e.column >= stop)
            fail(std::string(path) + ":" + std::to_string(e.line), "object beyond the stop column");
    return s;
}

void write_array(FILE* out, const char* name, const std::vector<uint8_t>& bytes)
{
    fprintf(out, "const uint8_t %s[%zu] = {", name, bytes.size());
    for (size_t i = 0; i < bytes.size(); i++)
        fprintf(out, "%s%u,", i % 24 == 0 ? "\n" : "", bytes[i]);
    fprintf(out, "\n};\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: zerla-stagec LEGEND OUT.inc FILE...\n");
        return 2;
    }
    std::map<char, int> legend = read_legend(argv[1]);
    std::vector<Source> stages(20);
    for (int i = 3; i < argc; i++) {
        Source s = read_source(argv[i], legend);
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

    std::string tmp = std::string(argv[2]) + ".tmp";
    FILE* out = fopen(tmp.c_str(), "w");
    if (!out) {
        fprintf(stderr, "zerla-stagec: cannot write %s\n", tmp.c_str());
        return 1;
    }
    fprintf(out, "// Made by zerla-stagec from content/stages; edit the text grids there.\n");
    for (int n = 0; n < 20; n++) {
        char name[32];
        snprintf(name, sizeof name, n == 0 ? "title_map_bytes" : "stage_%02d_bytes", n);
        write_array(out, name, stages[n].bytes);
    }
    fprintf(out, "const uint8_t* const builtin_stage_table[20] = {\n    title_map_bytes,");
    for (int n = 1; n < 20; n++)
        fprintf(out, "%s stage_%02d_bytes,", n % 5 == 0 ? "\n   " : "", n);
    fprintf(out, "\n};\n");
    bool ok = fclose(out) == 0;
    if (!ok || rename(tmp.c_str(), argv[2]) != 0) {
        fprintf(stderr, "zerla-stagec: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
