// ZerlaRealms083: the game's entry point. The command line, joined by
// single spaces, names an external stage file.
#include <string>

#include "shell/shell.h"

int main(int argc, char** argv)
{
    std::string command_line;
    for (int i = 1; i < argc; i++) {
        if (i > 1)
            command_line += ' ';
        command_line += argv[i];
    }
    return game_main(command_line.c_str());
}
