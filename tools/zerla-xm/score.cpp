// score.cpp: reads the text score format of content/music/README.md.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "xm.h"

namespace {

// One line of the score after comments and trailing spaces are stripped; its leading indentation
// is kept, since read_score uses it to tell body lines from statement heads, and `where` is the
// prefix of every error reported for it.
struct Line {
    std::string where; // "file:line"
    std::string text;
};

// A statement is an unindented head line plus the indented lines that follow it, up to the next
// unindented line.
struct Statement {
    Line head;
    std::vector<Line> body;
};

using Step = std::vector<Cell>; // the notes of one step (several for a chord)

// Lies outside the -64..64 panning range, so read_pattern can tell a channel with no panning set
// and then writes no panning into its notes.
constexpr int NoPan = 1000; // the sample's own panning

// A part's settings and its body expanded into steps. `inst` is the default instrument number (0
// for none), `step` the rows each step takes, and `vol` a default note volume (-1 for none).
struct Part {
    int inst = 0, step = 1, vol = -1;
    std::vector<Step> steps;
};

// State shared by every statement in file order. `instruments` maps a name to its 1-based XM
// number and `patterns` maps a name to its 0-based index in song.patterns. Order names are kept as
// text and resolved only after all statements are read, so an order line may name a pattern
// defined later. `restart_mark` stays -1 until set.
struct Reader {
    Song& song;
    std::map<std::string, int> instruments;
    std::map<std::string, int> patterns;
    std::map<std::string, std::string> aliases;
    std::map<std::string, Part> parts;
    std::vector<std::pair<std::string, std::string>> order_names; // where, name
    std::vector<int> channel_pan = std::vector<int>(32, NoPan); // -64..64 per channel
    int restart_mark = -1;
    std::string error;

    // Keeps only the first error and always returns false, so callers can write `return
    // r.fail(...)` and the rest of the chain ends without replacing the message.
    bool fail(const std::string& where, const std::string& what)
    {
        if (error.empty())
            error = where + ": " + what;
        return false;
    }
};

// The directory keeps its trailing slash so a name can be appended directly: "music/a.txt" gives
// "music/"; a path with no slash gives "", so includes resolve from the working directory.
std::string directory_of(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Appends the file's lines to `lines`, splicing each included file's lines in place of its include
// line. The top file is read at depth 0; an include found in a file at depth 9 fails.
bool read_lines(const std::string& path, std::vector<Line>& lines, std::string& error, int depth)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string text;
    int no = 0;
    while (std::getline(in, text)) {
        ++no;
        // A comment starts with '#' at the start of a line or after a space
        // (a '#' inside a word is a sharp, as in C#4).
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) {
                // In "C#4 # bass", the '#' at index 1 follows 'C' and stays, while the one at
                // index 4 follows a space and cuts the rest of the line.
                text.erase(i);
                break;
            }
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        // Blank and comment-only lines are dropped, so every kept line has at least one word;
        // read_statement and read_score rely on that.
        if (text.find_first_not_of(" \t") == std::string::npos)
            continue;
        std::string where = path + ":" + std::to_string(no);
        // Only an unindented "include " line is taken as an include; an indented one stays as an
        // ordinary body line.
        if (text.rfind("include ", 0) == 0) {
            if (depth > 8) {
                error = where + ": includes nested too deep";
                return false;
            }
            std::string name = text.substr(8);
            name.erase(0, name.find_first_not_of(" \t"));
            if (!read_lines(directory_of(path) + name, lines, error, depth + 1)) {
                // Only a "cannot open" error gets this include line's location, and only at the
                // innermost level: once prefixed, the message no longer starts with "cannot open",
                // so outer levels leave it alone.
                if (error.rfind("cannot open", 0) == 0)
                    error = where + ": " + error;
                return false;
            }
            continue;
        }
        lines.push_back({where, text});
    }
    return true;
}

std::vector<std::string> words_of(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// The whole string must be a number: strtol stops at the first bad character, so "12x" fails. A
// leading sign is accepted.
bool to_int(const std::string& s, int& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != 0)
        return false;
    out = static_cast<int>(v);
    return true;
}

bool to_double(const std::string& s, double& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == 0;
}

// std::getline gives no empty last piece for a trailing separator: "1,2," gives two pieces, ""
// gives none, and ",1" gives "" and "1".
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(s);
    while (std::getline(in, piece, sep))
        pieces.push_back(piece);
    return pieces;
}

// Succeeds only with exactly `count` numbers. For example "2:0.5" split on ':' with count 2 gives
// {2, 0.5}, while "2:" or "2:0.5:1" fails.
bool numbers(const std::string& s, char sep, size_t count, std::vector<double>& out)
{
    out.clear();
    for (const std::string& p : split(s, sep)) {
        double v;
        if (!to_double(p, v))
            return false;
        out.push_back(v);
    }
    return out.size() == count;
}

// "A" or "A-B": channels from 1 up to `channels`.
bool channel_range(const std::string& s, int channels, int& first, int& last)
{
    // With no dash, substr(0, npos) and the whole string both give the same number, so "4" means
    // 4-4. A leading dash leaves an empty first number, so "-3" fails.
    auto dash = s.find('-');
    return to_int(s.substr(0, dash), first) && to_int(dash == std::string::npos ? s : s.substr(dash + 1), last) &&
           first >= 1 && last >= first && last <= channels;
}

// "V" or "V1,V2,...": a panning from -64 (left) to 64 (right) for each
// channel of a range of `count`; a single value serves them all.
bool pan_list(const std::string& s, int count, std::vector<int>& pans)
{
    // For a range of three channels, "-40,0,40" gives one value each and "20" is copied to all
    // three; two values for three channels fail.
    pans.clear();
    for (const std::string& piece : split(s, ',')) {
        int v = 0;
        if (!to_int(piece, v) || v < -64 || v > 64)
            return false;
        pans.push_back(v);
    }
    if (pans.size() == 1)
        pans.assign(static_cast<size_t>(count), pans[0]);
    return static_cast<int>(pans.size()) == count;
}

// Applies one key=value word to `inst`. The split is at the first '=', so the value may hold more
// '=' signs. A later setting of the same key replaces an earlier one.
bool instrument_setting(Reader& r, Instrument& inst, const std::string& where, const std::string& pair)
{
    auto eq = pair.find('=');
    if (eq == std::string::npos)
        return r.fail(where, "expected key=value, got " + pair);
    std::string k = pair.substr(0, eq), v = pair.substr(eq + 1);
    std::vector<double> n;
    double d = 0;
    int i = 0;
    auto bad = [&] { return r.fail(where, "bad value for " + k + ": " + v); };
    if (k == "wave") {
        if (v != "sine" && v != "saw" && v != "square" && v != "triangle" && v != "organ" && v != "fm" && v != "drum")
            return r.fail(where, "unknown wave " + v);
        inst.wave = v;
    } else if (k == "partials") {
        inst.partials.clear();
        for (const std::string& p : split(v, ',')) {
            // Each partial is harmonic:amplitude with the harmonic from 1 to 32, as in
            // "1:1,3:0.3".
            if (!numbers(p, ':', 2, n) || n[0] < 1 || n[0] > 32)
                return bad();
            inst.partials.push_back({static_cast<int>(n[0]), n[1]});
        }
    } else if (k == "fm") {
        if (!numbers(v, ':', 3, n))
            return bad();
        inst.fm_ratio = static_cast<int>(n[0]);
        inst.fm_index = n[1];
        inst.fm_decay = n[2];
    } else if (k == "env") {
        inst.env.points.clear();
        for (const std::string& p : split(v, ',')) {
            // Points are tick:level with the level from 0 to 64, as in "0:64,8:40,32:0"; each env
            // setting clears the points before it.
            if (!numbers(p, ':', 2, n) || n[1] < 0 || n[1] > 64)
                return bad();
            if (!inst.env.points.empty() && n[0] <= inst.env.points.back().first)
                return r.fail(where, "envelope ticks must rise");
            inst.env.points.push_back({static_cast<int>(n[0]), static_cast<int>(n[1])});
        }
        if (inst.env.points.empty() || inst.env.points.size() > 12 || inst.env.points.front().first != 0)
            return r.fail(where, "an envelope has 1 to 12 points and starts at tick 0");
    } else if (k == "envsus") {
        // Checked against the point count only in read_instrument, after all settings, so envsus
        // may come before env.
        if (!to_int(v, inst.env.sustain))
            return bad();
    } else if (k == "envloop") {
        // The bounds are split on '-', so "envloop=1-3" sets 1 and 3 and a negative bound cannot
        // be written.
        if (!numbers(v, '-', 2, n))
            return bad();
        inst.env.loop_start = static_cast<int>(n[0]);
        inst.env.loop_end = static_cast<int>(n[1]);
    } else if (k == "vib") {
        if (!numbers(v, ':', 4, n))
            return bad();
        inst.vib_type = static_cast<int>(n[0]);
        inst.vib_sweep = static_cast<int>(n[1]);
        inst.vib_depth = static_cast<int>(n[2]);
        inst.vib_rate = static_cast<int>(n[3]);
    } else if (k == "vol" || k == "pan" || k == "fadeout" || k == "harmonics" || k == "cycles" || k == "seed") {
        // Negative values are refused, then values too large are capped, and harmonics and cycles
        // are also raised to 1: vol=80 becomes 64 and harmonics=0 becomes 1.
        if (!to_int(v, i) || i < 0)
            return bad();
        if (k == "vol") inst.volume = std::min(i, 64);
        else if (k == "pan") inst.pan = std::min(i, 255);
        else if (k == "fadeout") inst.fadeout = std::min(i, 0xFFF);
        else if (k == "harmonics") inst.harmonics = std::clamp(i, 1, 60);
        else if (k == "cycles") inst.loop_cycles = std::clamp(i, 1, 64);
        else inst.seed = static_cast<uint32_t>(i);
    } else {
        // A remaining key is checked only after its value parses as a number, so "foo=abc" is
        // reported as a bad value rather than an unknown setting.
        if (!to_double(v, d))
            return bad();
        if (k == "duty") inst.duty = d;
        else if (k == "length") inst.length = d;
        else if (k == "attack") inst.attack = d;
        else if (k == "decay") inst.decay = d;
        else if (k == "sustain") inst.sustain = d;
        else if (k == "freq") inst.freq = d;
        else if (k == "to") inst.freq_end = d;
        else if (k == "sweep") inst.sweep = d;
        else if (k == "noise") inst.noise = d;
        else if (k == "colour") inst.colour = d;
        else if (k == "highpass") inst.highpass = d;
        else return r.fail(where, "unknown instrument setting " + k);
    }
    return true;
}

bool read_instrument(Reader& r, const Statement& st, const std::vector<std::string>& words)
{
    // Settings come from the head words after the name and then from every word of the body lines,
    // so body settings override head ones.
    if (words.size() < 2)
        return r.fail(st.head.where, "instrument needs a name");
    if (r.instruments.count(words[1]))
        return r.fail(st.head.where, "instrument " + words[1] + " defined twice");
    Instrument inst;
    inst.name = words[1];
    for (size_t i = 2; i < words.size(); ++i)
        if (!instrument_setting(r, inst, st.head.where, words[i]))
            return false;
    for (const Line& l : st.body)
        for (const std::string& w : words_of(l.text))
            if (!instrument_setting(r, inst, l.where, w))
                return false;
    int points = static_cast<int>(inst.env.points.size());
    // The sustain and loop end must index existing points and the loop must not run backwards; for
    // 3 points, envloop=1-3 fails because 3 is not an index.
    if (inst.env.sustain >= points || inst.env.loop_end >= points || inst.env.loop_start > inst.env.loop_end)
        return r.fail(st.head.where, "envelope sustain or loop point out of range");
    if (r.song.instruments.size() >= 128)
        return r.fail(st.head.where, "more than 128 instruments");
    r.song.instruments.push_back(inst);
    // The number is the new size, so the first instrument is 1, leaving 0 to mean "no instrument"
    // in parts and cells.
    r.instruments[inst.name] = static_cast<int>(r.song.instruments.size());
    return true;
}

// Returns 1 to 96 for a note, or 0 for anything else. "C-4" gives 4*12 + 0 + 1 = 49 and "A#2"
// gives 24 + 10 + 1 = 35; "B-7" is 96, and "C-8" would be 97, which is refused because 97 stands
// for key off below.
int note_number(const std::string& s)
{
    static const char* names = "C-C#D-D#E-F-F#G-G#A-A#B-";
    if (s.size() != 3 || !std::isdigit(static_cast<unsigned char>(s[2])))
        return 0;
    for (int i = 0; i < 12; ++i)
        if (s[0] == names[2 * i] && s[1] == names[2 * i + 1]) {
            int n = (s[2] - '0') * 12 + i + 1;
            return n <= 96 ? n : 0;
        }
    return 0;
}

// One token of a part body: "." (nothing), "^" (key off), a note or chord
// like "C-4" or "C-4,E-4,G-4" with suffixes @inst vNN !EPP *N, or only
// suffixes (a volume or effect on its own).
bool parse_token(Reader& r, const Part& part, const std::string& where, std::string token, std::vector<Step>& out)
{
    int length = 1;
    // The length is taken off first: "C-4*4" yields the note's step and then three empty steps.
    if (auto star = token.find('*'); star != std::string::npos) {
        if (!to_int(token.substr(star + 1), length) || length < 1)
            return r.fail(where, "bad length in " + token);
        token.erase(star);
    }
    // An alias stands for its text, with anything written after it added.
    for (size_t cut = token.size(); cut > 0; --cut) {
        // The longest prefix that names an alias wins, and the rest of the token is kept: with
        // alias bd = "C-4@kick", "bdv40" becomes "C-4@kickv40".
        auto a = r.aliases.find(token.substr(0, cut));
        if (a != r.aliases.end()) {
            token = a->second + token.substr(cut);
            break;
        }
    }
    Step step;
    if (token == ".") {
        out.push_back(step);
    } else {
        std::vector<uint8_t> notes;
        size_t pos = 0;
        if (token[0] == '^') {
            notes.push_back(97);
            pos = 1;
        } else {
            // Notes are read three characters at a time, with a comma between chord notes; reading
            // stops at the first three characters that are not a note, and the suffixes begin
            // there.
            while (pos + 3 <= token.size()) {
                int n = note_number(token.substr(pos, 3));
                if (!n)
                    break;
                notes.push_back(static_cast<uint8_t>(n));
                pos += 3;
                if (pos < token.size() && token[pos] == ',')
                    ++pos;
                else
                    break;
            }
        }
        int inst = 0, vol = -1, fx = -1, param = 0;
        while (pos < token.size()) {
            char c = token[pos];
            // A suffix runs to the next '@', '!' or 'v' with a digit after it.
            size_t end = pos + 1;
            // Because 'v' ends a suffix only before a digit, an instrument name may contain a 'v':
            // "C-4@bassv40!A0F" gives instrument "bass", volume 40 and effect A with parameter 0F.
            while (end < token.size() && token[end] != '@' && token[end] != '!' &&
                   !(token[end] == 'v' && end + 1 < token.size() && std::isdigit(static_cast<unsigned char>(token[end + 1]))))
                ++end;
            if (end >= token.size())
                end = std::string::npos;
            std::string value = token.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
            pos = end == std::string::npos ? token.size() : end;
            if (c == '@') {
                auto it = r.instruments.find(value);
                if (it == r.instruments.end())
                    return r.fail(where, "unknown instrument " + value);
                inst = it->second;
            } else if (c == 'v') {
                if (!to_int(value, vol) || vol < 0 || vol > 64)
                    return r.fail(where, "bad volume in " + token);
            } else if (c == '!') {
                if (value.size() != 3 || !std::isxdigit(static_cast<unsigned char>(value[1])) ||
                    !std::isxdigit(static_cast<unsigned char>(value[2])))
                    return r.fail(where, "bad effect in " + token);
                // The effect character maps 0-9 to 0-9 and A-Z to 10-35, and the two hex digits
                // become the parameter.
                char e = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
                if (e >= '0' && e <= '9') fx = e - '0';
                else if (e >= 'A' && e <= 'Z') fx = e - 'A' + 10;
                else return r.fail(where, "bad effect in " + token);
                param = static_cast<int>(std::strtol(value.substr(1).c_str(), nullptr, 16));
            } else
                return r.fail(where, "cannot read " + token);
        }
        // A token of suffixes alone must set a volume or an effect; "@bass" on its own is refused.
        if (notes.empty() && vol < 0 && fx < 0)
            return r.fail(where, "cannot read " + token);
        // Note 0 is a placeholder, so a volume-only or effect-only token still yields one cell.
        if (notes.empty())
            notes.push_back(0);
        for (uint8_t n : notes) {
            Cell c;
            c.note = n;
            // The instrument and the part's default volume go only on real notes; key off (97) and
            // the placeholder get neither.
            if (n >= 1 && n <= 96) {
                c.inst = static_cast<uint8_t>(inst ? inst : part.inst);
                if (!c.inst)
                    return r.fail(where, "note without an instrument: " + token);
                if (vol < 0 && part.vol >= 0)
                    c.vol = static_cast<uint8_t>(0x10 + part.vol);
            }
            // An explicit volume goes on every cell, key offs included, stored as 0x10 plus the
            // volume as in the XM volume column.
            if (vol >= 0)
                c.vol = static_cast<uint8_t>(0x10 + vol);
            if (fx >= 0) {
                c.fx = static_cast<uint8_t>(fx);
                c.param = static_cast<uint8_t>(param);
            }
            step.push_back(c);
        }
        out.push_back(step);
    }
    for (int i = 1; i < length; ++i)
        out.push_back(Step{});
    return true;
}

struct Token {
    std::string where, text;
};

// Appends the steps of `tokens` from `pos` to `out` and leaves `pos` after the last token read. A
// nested call returns at its ')', so "( C-4 E-4 ) x3" yields those two steps three times. Bar
// lines "|" are skipped.
bool expand(Reader& r, const Part& part, const std::vector<Token>& tokens, size_t& pos, std::vector<Step>& out,
            bool nested)
{
    while (pos < tokens.size()) {
        const Token& t = tokens[pos++];
        if (t.text == "(") {
            std::vector<Step> group;
            if (!expand(r, part, tokens, pos, group, true))
                return false;
            int times = 1;
            // The repeat count must be the very next token; without one the group plays once, and
            // "x0" fails.
            if (pos < tokens.size() && tokens[pos].text.size() > 1 && tokens[pos].text[0] == 'x' &&
                to_int(tokens[pos].text.substr(1), times))
                ++pos;
            if (times < 1)
                return r.fail(t.where, "bad repeat count");
            for (int i = 0; i < times; ++i)
                out.insert(out.end(), group.begin(), group.end());
        } else if (t.text == ")") {
            if (!nested)
                return r.fail(t.where, "')' without '('");
            return true;
        } else if (t.text != "|") {
            if (!parse_token(r, part, t.where, t.text, out))
                return false;
        }
    }
    if (nested)
        return r.fail(tokens.back().where, "'(' without ')'");
    return true;
}

bool read_part(Reader& r, const Statement& st, const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return r.fail(st.head.where, "part needs a name");
    if (r.parts.count(words[1]))
        return r.fail(st.head.where, "part " + words[1] + " defined twice");
    Part part;
    // Head settings are inst=, step= and vol=; a word without '=' gets an empty value and fails
    // its check.
    for (size_t i = 2; i < words.size(); ++i) {
        const std::string& w = words[i];
        auto eq = w.find('=');
        std::string k = w.substr(0, eq), v = eq == std::string::npos ? "" : w.substr(eq + 1);
        if (k == "inst") {
            auto it = r.instruments.find(v);
            if (it == r.instruments.end())
                return r.fail(st.head.where, "unknown instrument " + v);
            part.inst = it->second;
        } else if (k == "step") {
            if (!to_int(v, part.step) || part.step < 1 || part.step > 64)
                return r.fail(st.head.where, "bad step " + v);
        } else if (k == "vol") {
            if (!to_int(v, part.vol) || part.vol < 0 || part.vol > 64)
                return r.fail(st.head.where, "bad volume " + v);
        } else
            return r.fail(st.head.where, "unknown part setting " + w);
    }
    std::vector<Token> tokens;
    for (const Line& l : st.body) {
        std::string spaced;
        for (char c : l.text) {
            // Brackets get spaces round them so "(C-4" and "E-4)x2" split into separate tokens;
            // the tokens of all body lines are joined into one list, so a group may span lines.
            if (c == '(' || c == ')') {
                spaced += ' ';
                spaced += c;
                spaced += ' ';
            } else
                spaced += c;
        }
        for (const std::string& w : words_of(spaced))
            tokens.push_back({l.where, w});
    }
    if (tokens.empty())
        return r.fail(st.head.where, "part " + words[1] + " is empty");
    size_t pos = 0;
    if (!expand(r, part, tokens, pos, part.steps, false))
        return false;
    // The part is stored only after the whole body is read without error.
    r.parts[words[1]] = part;
    return true;
}

bool read_pattern(Reader& r, const Statement& st, const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return r.fail(st.head.where, "pattern needs a name");
    if (r.patterns.count(words[1]))
        return r.fail(st.head.where, "pattern " + words[1] + " defined twice");
    Pattern p;
    p.name = words[1];
    for (size_t i = 2; i < words.size(); ++i) {
        // Only rows= is accepted; rows left unset keep the Pattern default.
        if (words[i].rfind("rows=", 0) != 0 || !to_int(words[i].substr(5), p.rows) || p.rows < 1 || p.rows > 256)
            return r.fail(st.head.where, "bad pattern setting " + words[i]);
    }
    int channels = r.song.channels;
    // Cells are stored row by row: the cell for row R and channel C is at R * channels + C - 1.
    // The channel count is the one in force now, which is why channels must be set before any
    // pattern.
    p.cells.assign(static_cast<size_t>(p.rows * channels), Cell{});
    std::vector<bool> used(static_cast<size_t>(channels), false);
    for (const Line& l : st.body) {
        std::vector<std::string> w = words_of(l.text);
        if (w.size() < 2)
            return r.fail(l.where, "expected CHANNEL PART [+N|-N] [>N] [vN] [@INST]");
        int first = 0, last = 0;
        if (!channel_range(w[0], channels, first, last))
            return r.fail(l.where, "bad channel " + w[0]);
        auto it = r.parts.find(w[1]);
        if (it == r.parts.end())
            return r.fail(l.where, "unknown part " + w[1]);
        // Options: transposition, a delay in rows (the part comes in that
        // much later, its end wrapping round to the pattern's start), a
        // volume, an instrument and a panning for every note.
        int transpose = 0, delay = 0, volume = -1, inst = 0;
        // Each channel of the range starts with the panning set by pan statements so far, and a
        // pan= option replaces it for this line only.
        std::vector<int> pans(r.channel_pan.begin() + first - 1, r.channel_pan.begin() + last);
        for (size_t i = 2; i < w.size(); ++i) {
            const std::string& o = w[i];
            bool ok = o.size() > 1;
            if (o.rfind("pan=", 0) == 0)
                ok = pan_list(o.substr(4), last - first + 1, pans);
            else if (ok && (o[0] == '+' || o[0] == '-'))
                ok = to_int(o[0] == '+' ? o.substr(1) : o, transpose);
            else if (ok && o[0] == '>')
                ok = to_int(o.substr(1), delay) && delay >= 0;
            else if (ok && o[0] == 'v')
                ok = to_int(o.substr(1), volume) && volume >= 0 && volume <= 64;
            else if (ok && o[0] == '@') {
                auto found = r.instruments.find(o.substr(1));
                ok = found != r.instruments.end();
                if (ok)
                    inst = found->second;
            } else
                ok = false;
            if (!ok)
                return r.fail(l.where, "bad part option " + o);
        }
        for (int c = first; c <= last; ++c) {
            // A channel may be written by only one line of a pattern, so parts never overwrite
            // each other.
            if (used[static_cast<size_t>(c - 1)])
                return r.fail(l.where, "channel " + std::to_string(c) + " used twice");
            used[static_cast<size_t>(c - 1)] = true;
        }
        const Part& part = it->second;
        int steps = static_cast<int>(part.steps.size());
        // A part repeats to fill the pattern, so its length must divide the
        // pattern's (which also catches a miscounted bar).
        int part_rows = steps * part.step;
        if (p.rows % part_rows != 0)
            return r.fail(l.where, "part " + w[1] + " is " + std::to_string(part_rows) +
                                       " rows, which does not fit the pattern's " + std::to_string(p.rows));
        // Only rows on a step boundary are written; the rows between stay empty. With rows=64 and
        // >4, row 62 lands on row 2.
        for (int row = 0; row < p.rows; row += part.step) {
            const Step& step = part.steps[static_cast<size_t>((row / part.step) % steps)];
            int at = (row + delay) % p.rows;
            // The notes of a chord go to consecutive channels from the range's first, so a
            // three-note chord needs a range of at least three.
            if (static_cast<int>(step.size()) > last - first + 1)
                return r.fail(l.where, "part " + w[1] + " has more notes in a chord than channels " + w[0]);
            for (size_t k = 0; k < step.size(); ++k) {
                Cell c = step[k];
                if (c.note >= 1 && c.note <= 96) {
                    int n = c.note + transpose;
                    if (n < 1 || n > 96)
                        return r.fail(l.where, "transposition takes a note out of range");
                    c.note = static_cast<uint8_t>(n);
                    if (inst)
                        c.inst = static_cast<uint8_t>(inst);
                    if (volume >= 0)
                        c.vol = static_cast<uint8_t>(0x10 + volume);
                    // A note with an instrument resets the channel to the
                    // sample's panning, so every such note carries its own.
                    int pan = pans[k];
                    if (pan != NoPan) {
                        // The -64..64 panning maps to 0..255: -64 gives 0, 0 gives 128 and 64
                        // gives 256, capped to 255.
                        int xm_pan = std::min(255, 128 + 2 * pan);
                        if (c.fx == 0 && c.param == 0) {
                            c.fx = 8;
                            c.param = static_cast<uint8_t>(xm_pan);
                        } else if (c.vol == 0) {
                            // With the effect column taken, the panning goes in the volume column
                            // as 0xC0 plus its top four bits: panning 40 gives 208, then 0xCD.
                            c.vol = static_cast<uint8_t>(0xC0 + (xm_pan >> 4));
                        } else
                            return r.fail(l.where, "no room for the panning of channel " +
                                                       std::to_string(first + static_cast<int>(k)) +
                                                       ": the note has a volume and an effect");
                    }
                }
                // Each step of the line is written, empty ones included, at the delayed row in the
                // channel of its chord note.
                p.cells[static_cast<size_t>(at * channels + first - 1) + k] = c;
            }
        }
    }
    r.song.patterns.push_back(p);
    // The index is 0-based, as the order list uses pattern indexes.
    r.patterns[p.name] = static_cast<int>(r.song.patterns.size() - 1);
    return true;
}

bool read_statement(Reader& r, const Statement& st)
{
    std::vector<std::string> words = words_of(st.head.text);
    // words[0] always exists, as read_lines keeps no blank lines.
    const std::string& key = words[0];
    const std::string& where = st.head.where;
    if (key == "instrument")
        return read_instrument(r, st, words);
    if (key == "part")
        return read_part(r, st, words);
    if (key == "pattern")
        return read_pattern(r, st, words);
    // Only instrument, part and pattern take indented lines.
    if (!st.body.empty())
        return r.fail(st.body[0].where, "indented line after " + key);
    if (key == "song") {
        // The name is the rest of the line, with leading spaces and an opening quote dropped and
        // cut at the next quote: `song "Night Run" x` gives Night Run.
        std::string name = st.head.text.substr(4);
        name.erase(0, name.find_first_not_of(" \t\""));
        if (auto q = name.find('"'); q != std::string::npos)
            name.erase(q);
        r.song.name = name;
        return true;
    }
    if (key == "alias") {
        // The rest of the line, spaces left out, is one token.
        if (words.size() < 3)
            return r.fail(where, "alias NAME TOKEN");
        // "alias bd C-4 @kick" stores "C-4@kick"; a later alias of the same name replaces it.
        std::string text;
        for (size_t i = 2; i < words.size(); ++i)
            text += words[i];
        r.aliases[words[1]] = text;
        return true;
    }
    if (key == "pan") {
        // pan CHANNEL=VALUE ...; a range takes a list, as in 3-5=-40,0,40.
        if (!r.song.patterns.empty())
            return r.fail(where, "pan must come before the patterns");
        if (words.size() < 2)
            return r.fail(where, "pan CHANNEL=VALUE ...");
        for (size_t i = 1; i < words.size(); ++i) {
            auto eq = words[i].find('=');
            int first = 0, last = 0;
            std::vector<int> pans;
            if (eq == std::string::npos || !channel_range(words[i].substr(0, eq), r.song.channels, first, last) ||
                !pan_list(words[i].substr(eq + 1), last - first + 1, pans))
                return r.fail(where, "bad panning " + words[i]);
            // The range was checked against the channel count, and channel_pan holds 32 entries,
            // the most channels allowed.
            std::copy(pans.begin(), pans.end(), r.channel_pan.begin() + first - 1);
        }
        return true;
    }
    if (key == "order") {
        for (size_t i = 1; i < words.size(); ++i) {
            // "|" marks the restart at the index of the next entry: "order intro | a b" restarts
            // at entry 1. Order lines add up, so the list may span several.
            if (words[i] == "|")
                r.restart_mark = static_cast<int>(r.order_names.size());
            else
                r.order_names.push_back({where, words[i]});
        }
        return true;
    }
    int v = 0;
    if (words.size() != 2 || !to_int(words[1], v))
        return r.fail(where, "expected " + key + " NUMBER");
    // A value out of range gets the same "bad" message as an unknown key.
    if (key == "speed" && v >= 1 && v <= 31)
        r.song.speed = v;
    else if (key == "bpm" && v >= 32 && v <= 255)
        r.song.bpm = v;
    else if (key == "channels" && v >= 2 && v <= 32 && v % 2 == 0) {
        if (!r.song.patterns.empty())
            return r.fail(where, "channels must come before the patterns");
        r.song.channels = v;
    } else if (key == "restart" && v >= 0)
        r.restart_mark = v;
    else
        return r.fail(where, "bad " + key + " " + words[1]);
    return true;
}

} // namespace

// Works in two passes: lines are grouped into statements by indentation, then the statements are
// read in order, after which the order names are resolved and the whole song is checked. Any error
// is printed and makes the result false.
bool read_score(const std::string& path, Song& song)
{
    std::vector<Line> lines;
    std::string error;
    if (!read_lines(path, lines, error, 0)) {
        std::fprintf(stderr, "zerla-xm: %s\n", error.c_str());
        return false;
    }
    std::vector<Statement> statements;
    for (const Line& l : lines) {
        if (std::isspace(static_cast<unsigned char>(l.text[0]))) {
            if (statements.empty()) {
                std::fprintf(stderr, "%s: indented line before any statement\n", l.where.c_str());
                return false;
            }
            statements.back().body.push_back(l);
        } else
            statements.push_back({l, {}});
    }
    // Braced initialisation fills the fields in declaration order.
    Reader r{song, {}, {}, {}, {}, {}, std::vector<int>(32, NoPan), -1, {}};
    // Reading stops at the first failing statement, so only its error is reported.
    for (const Statement& st : statements)
        if (!read_statement(r, st))
            break;
    if (r.error.empty()) {
        for (auto& [where, name] : r.order_names) {
            auto it = r.patterns.find(name);
            if (it == r.patterns.end()) {
                r.fail(where, "unknown pattern " + name);
                break;
            }
            song.order.push_back(it->second);
        }
    }
    if (r.error.empty() && (song.order.empty() || song.order.size() > 256))
        r.fail(path, "the order list needs 1 to 256 entries");
    // An unset mark of -1 passes this check and becomes 0 below.
    if (r.error.empty() && (r.restart_mark >= static_cast<int>(song.order.size())))
        r.fail(path, "restart position past the end of the order list");
    if (r.error.empty() && song.instruments.empty())
        r.fail(path, "no instruments");
    if (!r.error.empty()) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return false;
    }
    // Written only when every check has passed.
    song.restart = std::max(0, r.restart_mark);
    return true;
}
