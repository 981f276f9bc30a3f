// zerla-headless: the whole game on the headless backend, steered by a key
// script. Run it in a game directory:
//
//   zerla-headless [--keys SCRIPT] [--frames N [--end-by close|TERM|INT]] [--paced]
//                  [--shots DIR --every K] [STAGE FILE]
//
// Script lines ('#' starts a comment):
//   FRAME tap KEY...          held for one keyboard read at or after FRAME
//   FIRST-LAST hold KEY...    held on every read while FIRST <= frame <= LAST
// Keys: ESC RETURN SPACE BACKSPACE LEFT RIGHT UP DOWN DEL END F1 RCTRL
// KPMUL, KPENTER, letters A-Z, digits 0-9, COMMA, PERIOD. The game ends
// after N frames (default: runs until it quits) as if the window were
// closed, or by the signal SIGTERM or SIGINT that --end-by names.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "shell/game_main.h"

namespace {

struct KeyName {
    const char* name;
    int code;
};

const KeyName KeyNames[] = {
    {"ESC", 0x01},  {"RETURN", 0x1C}, {"SPACE", 0x39}, {"BACKSPACE", 0x0E}, {"LEFT", 0xCB},
    {"RIGHT", 0xCD}, {"UP", 0xC8},    {"DOWN", 0xD0},  {"DEL", 0xD3},       {"END", 0xCF},
    {"F1", 0x3B},   {"RCTRL", 0x9D},  {"KPMUL", 0x37}, {"KPENTER", 0x9C}, {"COMMA", 0x33},     {"PERIOD", 0x34},
    {"A", 0x1E}, {"B", 0x30}, {"C", 0x2E}, {"D", 0x20}, {"E", 0x12}, {"F", 0x21}, {"G", 0x22},
    {"H", 0x23}, {"I", 0x17}, {"J", 0x24}, {"K", 0x25}, {"L", 0x26}, {"M", 0x32}, {"N", 0x31},
    {"O", 0x18}, {"P", 0x19}, {"Q", 0x10}, {"R", 0x13}, {"S", 0x1F}, {"T", 0x14}, {"U", 0x16},
    {"V", 0x2F}, {"W", 0x11}, {"X", 0x2D}, {"Y", 0x15}, {"Z", 0x2C},
    {"1", 0x02}, {"2", 0x03}, {"3", 0x04}, {"4", 0x05}, {"5", 0x06}, {"6", 0x07}, {"7", 0x08},
    {"8", 0x09}, {"9", 0x0A}, {"0", 0x0B},
};

struct ScriptLine {
    uint64_t first;
    uint64_t last;
    bool tap;
    bool used;
    std::vector<int> keys;
};

std::vector<ScriptLine> script;
uint64_t frame_limit = 0;
int end_signal = 0;  // 0: a close request
bool ended = false;
std::string shots_dir;
uint64_t shot_every = 0;

int key_code(const std::string& name)
{
    for (const KeyName& k : KeyNames)
        if (name == k.name)
            return k.code;
    fprintf(stderr, "zerla-headless: unknown key %s\n", name.c_str());
    exit(2);
}

void load_script(const char* path)
{
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "zerla-headless: cannot read %s\n", path);
        exit(2);
    }
    std::string line;
    while (std::getline(in, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        std::string when, kind, key;
        if (!(words >> when >> kind))
            continue;
        ScriptLine s{};
        size_t dash = when.find('-');
        s.first = std::stoull(when.substr(0, dash));
        s.last = dash == std::string::npos ? s.first : std::stoull(when.substr(dash + 1));
        s.tap = kind == "tap";
        while (words >> key)
            s.keys.push_back(key_code(key));
        script.push_back(s);
    }
}

KeyboardRead scripted_keys(uint64_t, uint8_t keys[256], void*)
{
    uint64_t frame = headless_frame_count();
    bool tapped = false;
    for (ScriptLine& s : script) {
        if (s.tap) {
            // One tap per read, so taps in a row stay apart.
            if (!tapped && !s.used && frame >= s.first) {
                s.used = true;
                tapped = true;
                for (int k : s.keys)
                    keys[k] = 0x80;
            }
        } else if (frame >= s.first && frame <= s.last) {
            for (int k : s.keys)
                keys[k] = 0x80;
        }
    }
    return KeyboardRead::Ok;
}

void write_shot(uint64_t frame, const uint16_t* pixels)
{
    char name[512];
    snprintf(name, sizeof name, "%s/frame%06llu.tga", shots_dir.c_str(), static_cast<unsigned long long>(frame));
    FILE* f = fopen(name, "wb");
    if (!f)
        return;
    uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x01, 0xF0, 0x00, 16, 0x20};
    fwrite(header, 1, sizeof header, f);
    for (int i = 0; i < PictureWidth * PictureHeight; i++) {
        uint16_t p = pixels[i];
        uint16_t v = static_cast<uint16_t>(((p >> 11) << 10) | (((p >> 6) & 31) << 5) | (p & 31));
        fputc(v & 0xFF, f);
        fputc(v >> 8, f);
    }
    fclose(f);
}

void on_frame(uint64_t frame, const uint16_t* pixels, void*)
{
    if (shot_every && frame % shot_every == 0)
        write_shot(frame, pixels);
    if (!frame_limit || frame + 1 < frame_limit || ended)
        return;
    ended = true;
    if (end_signal)
        raise(end_signal);
    else
        headless_push_close_request();
}

}  // namespace

int main(int argc, char** argv)
{
    HeadlessConfig config;
    std::string stage_file;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--keys" && i + 1 < argc)
            load_script(argv[++i]);
        else if (a == "--frames" && i + 1 < argc)
            frame_limit = std::stoull(argv[++i]);
        else if (a == "--end-by" && i + 1 < argc && (argv[i + 1] == std::string("close") ||
                                                     argv[i + 1] == std::string("TERM") ||
                                                     argv[i + 1] == std::string("INT"))) {
            std::string how = argv[++i];
            end_signal = how == "TERM" ? SIGTERM : how == "INT" ? SIGINT : 0;
        } else if (a == "--paced")
            config.pace_85hz = true;
        else if (a == "--shots" && i + 1 < argc)
            shots_dir = argv[++i];
        else if (a == "--every" && i + 1 < argc)
            shot_every = std::stoull(argv[++i]);
        else if (!a.empty() && a[0] != '-')
            stage_file = stage_file.empty() ? a : stage_file + " " + a;
        else {
            fprintf(stderr, "usage: zerla-headless [--keys SCRIPT] [--frames N [--end-by close|TERM|INT]] [--paced] "
                            "[--shots DIR --every K] [STAGE]\n");
            return 2;
        }
    }
    if (!shots_dir.empty() && !shot_every)
        shot_every = 1;
    config.keep_audio = false;
    headless_configure(config);
    headless_set_key_source(scripted_keys, nullptr);
    headless_set_frame_sink(on_frame, nullptr);
    return game_main(stage_file.c_str());
}
