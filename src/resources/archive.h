// archive.h: "data.lzs", the packed archive all pictures come from.
#pragma once

#include <cstdint>

// Opens the archive and reads its directory; false when it cannot be opened.
bool open_archive(const char* file_name);
bool find_entry(const char* name);
uint32_t unpacked_size();
uint32_t read_current(uint8_t* destination);
