// lzss_pack.h: the archive builder's side of "data.lzs": an LZSS encoder
// for the game's decoder and the archive layout around it. Used by the
// zerla-lzs tool, the tests and the benchmarks; the game only reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Smallest stream for the data (an optimal parse over the longest match at
// every position). chain_depth bounds the hash-chain search per position.
std::vector<uint8_t> lzss_encode(const uint8_t* data, size_t size, int chain_depth = 256);
// Literals only: every byte stored as it is (nine bits a byte).
std::vector<uint8_t> lzss_store(const uint8_t* data, size_t size);

struct ArchiveSource {
    std::string name;
    std::vector<uint8_t> data;  // unpacked
};

// The whole archive file: packed entries in order, directory, its offset.
// pack: false stores the entries as literals only.
std::vector<uint8_t> build_archive(const std::vector<ArchiveSource>& sources, bool pack = true);
// The same around streams that are already packed (or damaged on purpose).
struct PackedEntry {
    std::string name;
    std::vector<uint8_t> packed;
    uint32_t unpacked_size;
};
std::vector<uint8_t> build_archive_packed(const std::vector<PackedEntry>& entries);
