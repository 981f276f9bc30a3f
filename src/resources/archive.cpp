// Placeholder until the archive reader lands: it only opens the file.
#include "resources/archive.h"

#include <cstdio>

#include "shell/files.h"

namespace {
FILE* archive_file = nullptr;
}

bool open_archive(const char* file_name)
{
    if (archive_file)
        fclose(archive_file);
    archive_file = open_game_file(file_name, "rb");
    return archive_file != nullptr;
}

bool find_entry(const char*) { return false; }
uint32_t unpacked_size() { return 0; }
uint32_t read_current(uint8_t*) { return 0; }
