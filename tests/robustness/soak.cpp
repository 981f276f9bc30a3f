// zerla-soak GAME_DIR [FRAMES]: attract mode for a long time in turbo on the
// headless backend: the title screen and the three built-in demos in
// rotation, nobody at the keys. The game plays in a scratch copy of
// GAME_DIR (links to its archive and Data files); a built-in demo the game
// directory lacks is replaced by a short recording of our own.
//
// Resident memory and open descriptors are taken after the first full cycle
// (title, three demos, back at the title), at every later return to the
// title and at the end; the run fails when memory grew by more than 2 MB or
// a descriptor was left open.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/demo.h"
#include "platform/headless/headless.h"
#include "stage/game_progress.h"
#include "shell/game_main.h"
#include "stage/stage_loop.h"

namespace fs = std::filesystem;

// Under AddressSanitizer freed memory is held back in quarantine, so the
// resident size grows by design: only descriptors are checked there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryChecked = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MemoryChecked = false;
#else
constexpr bool MemoryChecked = true;
#endif
#else
constexpr bool MemoryChecked = true;
#endif

namespace {

struct Sample {
    uint64_t frame = 0;
    long resident_kb = 0;
    int descriptors = 0;
};

uint64_t frame_limit = 300000;
int demo_starts = 0;
bool was_playing = false;
Sample after_first_cycle;
Sample at_end;
Sample last_return;
int returns = 0;
std::chrono::steady_clock::time_point started;
fs::path scratch_dir;

long resident_kb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int open_descriptors()
{
    int n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        n++;
    return n;
}

Sample sample(uint64_t frame)
{
    return Sample{frame, resident_kb(), open_descriptors()};
}

// The verdict, at the last frame.
[[noreturn]] void report_and_exit()
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::error_code ec;
    fs::remove_all(scratch_dir, ec);
    printf("frames %llu in %.1f s, %d demo starts\n", static_cast<unsigned long long>(at_end.frame + 1), seconds,
           demo_starts);
    if (after_first_cycle.frame == 0 || at_end.frame == 0) {
        printf("FAIL: the run ended before a full cycle and its last frame\n");
        std::exit(1);
    }
    printf("after the first cycle (frame %llu, at the title): resident %ld kB, %d descriptors\n",
           static_cast<unsigned long long>(after_first_cycle.frame), after_first_cycle.resident_kb,
           after_first_cycle.descriptors);
    printf("last return to the title (frame %llu): resident %ld kB, %d descriptors\n",
           static_cast<unsigned long long>(last_return.frame), last_return.resident_kb, last_return.descriptors);
    printf("at the end (frame %llu): resident %ld kB\n", static_cast<unsigned long long>(at_end.frame),
           at_end.resident_kb);
    const long growth =
        std::max(at_end.resident_kb, last_return.resident_kb) - after_first_cycle.resident_kb;
    bool ok = true;
    if (!MemoryChecked)
        printf("(AddressSanitizer build: memory not checked)\n");
    else if (growth > 2048) {
        printf("FAIL: resident memory grew by %ld kB\n", growth);
        ok = false;
    }
    // Descriptors compared in the same state (at the title: no demo file open).
    if (last_return.descriptors != after_first_cycle.descriptors) {
        printf("FAIL: %d descriptors open at the last return to the title, %d after the first cycle\n",
               last_return.descriptors, after_first_cycle.descriptors);
        ok = false;
    }
    if (ok)
        printf("ok: memory grew by %ld kB, descriptors steady\n", growth);
    std::exit(ok ? 0 : 1);
}

void on_frame(uint64_t frame, const uint16_t*, void*)
{
    const bool playing = demo_mode == DemoMode::Playback;
    if (playing && !was_playing) {
        demo_starts++;
        fprintf(stderr, "frame %llu: demo %d (%s)\n", static_cast<unsigned long long>(frame), demo_starts,
                demo_path);
    }
    // Back at the title after a demo: the same state every time. The third
    // return closes the first cycle (title, three demos).
    if (!playing && was_playing) {
        returns++;
        last_return = sample(frame);
        if (returns == 3)
            after_first_cycle = last_return;
    }
    was_playing = playing;
    if (frame + 1 == frame_limit) {
        at_end = sample(frame);
        report_and_exit();
    }
}

// A demo of our own: the header, then right with a jump now and then;
// the file's end holds every key, which ends the stage.
void write_demo(const fs::path& path, int stage)
{
    int world = static_cast<int>(WorldTheme::Water);
    for (int s = 1; s <= stage; s++)
        if (world_change_for_stage(s) >= 0)
            world = world_change_for_stage(s);
    std::ofstream out(path, std::ios::binary);
    out.put(static_cast<char>(world));
    out.put(static_cast<char>(stage));
    for (int i = 0; i < 1500; i++) {
        const char keys[4] = {0, static_cast<char>(0x80), static_cast<char>((i / 40) % 2 ? 0x80 : 0), 0};
        out.write(keys, 4);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: zerla-soak GAME_DIR [FRAMES]\n");
        return 2;
    }
    const fs::path game_dir = fs::absolute(argv[1]);
    if (argc == 3)
        frame_limit = std::stoull(argv[2]);

    char pattern[] = "/tmp/zerla-soak-XXXXXX";
    if (!mkdtemp(pattern)) {
        perror("mkdtemp");
        return 2;
    }
    const fs::path scratch = pattern;
    fs::create_directories(scratch / "Data");
    fs::create_symlink(game_dir / "data.lzs", scratch / "data.lzs");
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(game_dir / "Data", ec))
        fs::create_symlink(e.path(), scratch / "Data" / e.path().filename());
    const struct {
        const char* name;
        int stage;
    } demos[3] = {{"level15.dmo", 15}, {"dj.dmo", 9}, {"level7.dmo", 7}};
    for (const auto& d : demos)
        if (!fs::exists(scratch / "Data" / d.name)) {
            fprintf(stderr, "no Data/%s in the game directory: a recording of our own stands in\n", d.name);
            write_demo(scratch / "Data" / d.name, d.stage);
        }
    if (chdir(scratch.c_str()) != 0) {
        perror("chdir");
        return 2;
    }

    // A fatal message ends the process from inside the game: say which.
    atexit([] {
        if (at_end.frame == 0) {
            printf("FAIL: the game ended at frame %llu: %s\n",
                   static_cast<unsigned long long>(headless_frame_count()), headless_last_message().c_str());
            _exit(1);
        }
    });

    HeadlessConfig config;
    config.keep_audio = false;
    headless_configure(config);
    headless_set_frame_sink(on_frame, nullptr);
    scratch_dir = scratch;
    started = std::chrono::steady_clock::now();
    const int code = game_main("");
    fs::remove_all(scratch, ec);

    // The last frame's close request ends the program inside the game
    // (exit from the frame), so the report is made there; reaching this
    // line means the game quit on its own before that.
    printf("FAIL: the game quit at frame %llu with code %d\n",
           static_cast<unsigned long long>(headless_frame_count()), code);
    return 1;
}
