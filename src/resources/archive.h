// archive.h: "data.lzs", the packed archive all pictures come from.
//
// Layout: the entries' packed data from offset 0, then the directory (name,
// zero byte, data_offset, packed_size, unpacked_size, reserved, all 32-bit
// little-endian) up to the last four bytes, which hold the directory's
// offset. Entries are LZSS streams over a 4096-byte window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct ArchiveEntry {
    std::string name;
    uint32_t data_offset;
    uint32_t packed_size;
    uint32_t unpacked_size;
    uint32_t reserved;
    // False when the packed bytes lie outside the file: the entry is never
    // found, so its picture is reported missing like an absent one.
    bool usable;
};

// Opens the archive and reads its directory; false when it cannot be opened.
// A directory that runs past the end of the file is cut before the entry
// that does not fit.
bool open_archive(const char* file_name);
// The same on a stream that is already open; the archive takes it over.
bool open_archive_stream(FILE* file);
void close_archive();

// First usable entry whose name matches, ignoring ASCII case, becomes the
// current one. False (current entry unchanged) when none matches.
bool find_entry(const char* name);
uint32_t unpacked_size();
// Unpacks the current entry into unpacked_size() bytes at destination and
// returns unpacked_size(). Bytes the packed data do not reach are zero.
uint32_t read_current(uint8_t* destination);
// The same, writing no more than capacity bytes.
uint32_t read_current_bounded(uint8_t* destination, size_t capacity);

int archive_entry_count();
// Makes entry index the current one; false when it is unusable.
bool select_entry(int index);
const ArchiveEntry& archive_entry(int index);

// The LZSS decoder on its own: decodes until the packed bytes run out or
// the destination is full, never reading or writing past either, and
// returns the number of bytes decoded. Bytes between that count and the
// capacity may have been scribbled on.
size_t lzss_decode(const uint8_t* packed, size_t packed_size, uint8_t* destination, size_t capacity);

// The most bytes packed_size packed bytes can decode to: a whole group (a
// flag byte and eight longest references, 17 bytes) gives 144. An entry
// that claims more is damaged.
uint64_t lzss_decoded_limit(uint64_t packed_size);

// Window geometry shared by the decoder and the packer.
constexpr int LzssWindowSize = 4096;
constexpr int LzssMaxMatch = 18;
constexpr int LzssMinMatch = 3;
constexpr int LzssStart = LzssWindowSize - LzssMaxMatch;  // 4078
