// ZerlaRealms083: the game's entry point. Options first; the one word
// left names an external stage file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "install_layout.h"
#include "shell/game_main.h"

namespace {

// Help goes to standard output; the usage text after an error goes to standard error.
void print_usage(FILE* to)
{
    fprintf(to,
            "Usage: ZerlaRealms083 [OPTION]... [STAGE-FILE]\n"
            "Zerla Realms, a side-scrolling jump-and-run in 19 stages.\n"
            "\n"
            "  --windowed     play in a window (as ZERLA_WINDOWED=1 does)\n"
            "  --fullscreen   play full screen, whatever ZERLA_WINDOWED says\n"
            "  --help         show this help and leave\n"
            "  --version      show the version and leave\n"
            "\n"
            "STAGE-FILE, a stage made with zerla-stagec, is played in place of stage 1.\n"
            "Keys, files and settings: man 6 zerla-realms\n");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string command_line;
    bool options_done = false;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        // A lone - is not an option but a file name, and after -- every word is a file name, even
        // one that starts with a dash.
        if (!options_done && a[0] == '-' && a[1]) {
            if (strcmp(a, "--") == 0) {
                options_done = true;
            } else if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
                print_usage(stdout);
                return 0;
            } else if (strcmp(a, "--version") == 0) {
                printf("Zerla Realms %s\n", GameVersion);
                return 0;
            } else if (strcmp(a, "--windowed") == 0) {
                // Overwrites any inherited ZERLA_WINDOWED, so the last of --windowed and
                // --fullscreen on the line wins.
                setenv("ZERLA_WINDOWED", "1", 1);
            } else if (strcmp(a, "--fullscreen") == 0) {
                setenv("ZERLA_WINDOWED", "0", 1);
            } else {
                fprintf(stderr, "ZerlaRealms083: unknown option %s\n", a);
                print_usage(stderr);
                // Usage errors end with status 2 before the game starts.
                return 2;
            }
            continue;
        }
        if (!*a)
            continue;  // an empty word names nothing, as an empty command line
        // Two words are two files, never one name with a blank in it.
        if (!command_line.empty()) {
            fprintf(stderr, "ZerlaRealms083: only one stage file can be given (%s, %s)\n", command_line.c_str(), a);
            print_usage(stderr);
            return 2;
        }
        command_line = a;
    }
    // Passes at most one stage file; with none, the string is empty.
    return game_main(command_line.c_str());
}
