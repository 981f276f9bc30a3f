// zerla-lzs: builds, lists and unpacks "data.lzs" archives.
//
//   zerla-lzs pack OUT.lzs FILE...   entries named by the files' base names
//   zerla-lzs list IN.lzs            name, packed and unpacked size a line
//   zerla-lzs unpack IN.lzs DIR      every entry into DIR, through the game's
//                                    own reader
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/archive.h"
#include "resources/lzss_pack.h"
#include "base/files.h"

namespace {

int usage()
{
    fprintf(stderr,
            "usage: zerla-lzs pack OUT.lzs FILE...\n"
            "       zerla-lzs list IN.lzs\n"
            "       zerla-lzs unpack IN.lzs DIR\n");
    return 2;
}

bool read_file(const std::string& path, std::vector<uint8_t>* data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int pack(const char* out_path, int count, char** files)
{
    std::vector<PackedEntry> entries;
    uint64_t total = 0;
    for (int i = 0; i < count; i++) {
        std::vector<uint8_t> data;
        if (!read_file(files[i], &data)) {
            fprintf(stderr, "zerla-lzs: cannot read %s\n", files[i]);
            return 1;
        }
        std::string name = std::filesystem::path(files[i]).filename().string();
        if (name.empty() || name.size() > 255) {
            fprintf(stderr, "zerla-lzs: %s: entry names must be 1 to 255 characters\n", files[i]);
            return 1;
        }
        if (data.size() > 0xFFFFFFFFu) {
            fprintf(stderr, "zerla-lzs: %s is too large\n", files[i]);
            return 1;
        }
        entries.push_back({name, lzss_encode(data.data(), data.size()), static_cast<uint32_t>(data.size())});
        total += entries.back().packed.size();
    }
    if (total > 0xFFFFFFF0u) {
        fprintf(stderr, "zerla-lzs: archive would exceed 4 GB\n");
        return 1;
    }
    std::vector<uint8_t> archive = build_archive_packed(entries);
    std::string error;
    if (!replace_file(out_path, archive.data(), archive.size(), &error)) {
        fprintf(stderr, "zerla-lzs: cannot write %s: %s\n", out_path, error.c_str());
        return 1;
    }
    return 0;
}

bool open_for_reading(const char* path)
{
    if (!open_archive_stream(fopen(path, "rb"))) {
        fprintf(stderr, "zerla-lzs: cannot open %s\n", path);
        return false;
    }
    return true;
}

int list(const char* path)
{
    if (!open_for_reading(path))
        return 1;
    for (int i = 0; i < archive_entry_count(); i++) {
        const ArchiveEntry& e = archive_entry(i);
        printf("%s %u %u%s\n", e.name.c_str(), e.packed_size, e.unpacked_size, e.usable ? "" : " (outside the file)");
    }
    return 0;
}

// Only the last path component of an entry name is used, so a name cannot
// write outside the target directory.
std::string safe_name(const std::string& name)
{
    std::string base = name.substr(name.find_last_of("/\\") + 1);
    if (base.empty() || base == "." || base == "..")
        return "";
    return base;
}

int unpack(const char* path, const char* dir)
{
    if (!open_for_reading(path))
        return 1;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int status = 0;
    for (int i = 0; i < archive_entry_count(); i++) {
        const ArchiveEntry& e = archive_entry(i);
        std::string name = safe_name(e.name);
        if (name.empty() || !e.usable) {
            fprintf(stderr, "zerla-lzs: skipping entry %d (%s)\n", i, e.usable ? "bad name" : "outside the file");
            status = 1;
            continue;
        }
        // The size is the directory's word; the packed bytes bound it.
        if (e.unpacked_size > lzss_decoded_limit(e.packed_size)) {
            fprintf(stderr,
                    "zerla-lzs: skipping entry %d (%s): it claims %u unpacked bytes, "
                    "but its %u packed bytes give at most %llu\n",
                    i, name.c_str(), e.unpacked_size, e.packed_size,
                    static_cast<unsigned long long>(lzss_decoded_limit(e.packed_size)));
            status = 1;
            continue;
        }
        // By index: find_entry would take the first of two equal names.
        std::vector<uint8_t> data(e.unpacked_size);
        select_entry(i);
        read_current(data.data());
        std::string out = std::string(dir) + "/" + name;
        FILE* f = fopen(out.c_str(), "wb");
        // An empty entry has no buffer to hand to fwrite.
        if (!f || (!data.empty() && fwrite(data.data(), 1, data.size(), f) != data.size())) {
            fprintf(stderr, "zerla-lzs: cannot write %s\n", out.c_str());
            status = 1;
        }
        if (f)
            fclose(f);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && strcmp(argv[1], "pack") == 0)
        return pack(argv[2], argc - 3, argv + 3);
    if (argc == 3 && strcmp(argv[1], "list") == 0)
        return list(argv[2]);
    if (argc == 4 && strcmp(argv[1], "unpack") == 0)
        return unpack(argv[2], argv[3]);
    return usage();
}
