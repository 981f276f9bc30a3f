// fuzz-seeds OUT GAME_DIR SID_DIR: seed inputs for the fuzz programs from
// the game's real content: the built-in stages and the title map, entries
// of data.lzs (as small archives and as TGA inputs), the demos of
// GAME_DIR/Data, the PSID tunes' code, a default high-score file and
// settings files. Missing content is skipped.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/highscore.h"
#include "base/settings.h"
#include "resources/archive.h"
#include "resources/lzss_pack.h"
#include "stage/game_progress.h"
#include "stage/stage_data.h"
#include "stage/stage_loop.h"

namespace fs = std::filesystem;

namespace {

// Root that every seed lands under; main sets it before any seeder runs, since put joins it with
// each target name.
fs::path out_dir;

// Creates out_dir/target as needed and writes the bytes as the file name there, replacing any
// earlier file of that name.
void put(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes)
{
    fs::path dir = out_dir / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The cast to unsigned char keeps tolower defined for bytes above 127; used so extensions match in
// any case, ".DMO" as ".dmo".
std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

void stage_seeds()
{
    for (int n = 1; n <= LastStage; n++) {
        StageSequenceEntry e = builtin_stage_sequence(n);
        std::vector<uint8_t> bytes(e.data, e.data + e.length);
        // Zero padding to 10129 bytes puts the 400 key bytes that follow at the same offset
        // whatever the stage's own length.
        bytes.resize(10129, 0);
        // Keys: right, with a jump every half second.
        for (int i = 0; i < 400; i++)
            bytes.push_back(static_cast<uint8_t>(StepRight | ((i / 40) % 2 ? StepUp : 0)));
        put("stage", "builtin" + std::to_string(n), bytes);
    }
    // The title map goes in as it is, with no key bytes after it.
    put("stage", "title_map", std::vector<uint8_t>(title_map, title_map + TitleMapLength));
}

void archive_seeds(const fs::path& game_dir)
{
    // Without data.lzs there are no tga or archive seeds at all.
    if (!open_archive((game_dir / "data.lzs").c_str()))
        return;
    std::vector<ArchiveSource> small;
    for (int i = 0; i < archive_entry_count() && i < 40; i++) {
        const ArchiveEntry& e = archive_entry(i);
        if (!select_entry(i))
            continue;
        std::vector<uint8_t> tga(e.unpacked_size);
        read_current(tga.data());
        // TGA input: layout, pixel count and stated size, then the packed
        // entry, cut to at most 4095 pixels.
        size_t count = tga.size() > 18 ? std::min<size_t>((tga.size() - 18) / 2, 4095) : 0;
        tga.resize(std::min(tga.size(), 18 + 2 * count));
        std::vector<uint8_t> packed = lzss_encode(tga.data(), tga.size(), 32);
        // Six-byte header: index parity, pixel count and cut size as low/high byte pairs, then a
        // zero; 8208 at most, so both sizes fit in 16 bits.
        std::vector<uint8_t> input = {static_cast<uint8_t>(i & 1), static_cast<uint8_t>(count & 0xFF),
                                      static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(tga.size() & 0xFF),
                                      static_cast<uint8_t>(tga.size() >> 8), 0};
        input.insert(input.end(), packed.begin(), packed.end());
        put("tga", "entry" + std::to_string(i), input);
        // The first three entries read become the small archive, each cut to 600 bytes; the first
        // alone also becomes a bare packed stream.
        if (small.size() < 3) {
            tga.resize(std::min<size_t>(tga.size(), 600));
            small.push_back({e.name, tga});
        }
    }
    close_archive();
    if (!small.empty()) {
        put("archive", "real_entries", build_archive(small));
        put("archive", "real_stream", lzss_encode(small[0].data.data(), small[0].data.size()));
    }
}

// Demo inputs start with the target's flag byte: each demo once as it
// plays unseen and once with its pictures composed.
void demo_seeds(const fs::path& game_dir)
{
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(game_dir / "Data", ec)) {
        if (lower(e.path().extension().string()) != ".dmo")
            continue;
        std::vector<uint8_t> input = slurp(e.path());
        input.insert(input.begin(), 0);
        put("demo", e.path().filename().string(), input);
        input[0] = 1;
        // Same bytes but flag 1, under a new name so both files stay side by side.
        put("demo", e.path().stem().string() + "_pictures.dmo", input);
    }
}

void cpu_seeds(const fs::path& sid_dir)
{
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(sid_dir, ec)) {
        if (lower(e.path().extension().string()) != ".sid")
            continue;
        std::vector<uint8_t> sid = slurp(e.path());
        // PSID header: the data offset's low byte is sid[7]; at least 0x7E bytes and two bytes at
        // that offset are needed to read the little-endian load address placed before the code.
        if (sid.size() < 0x7E || sid[7] + 2u > sid.size())
            continue;
        size_t data = sid[7];
        uint16_t load = static_cast<uint16_t>(sid[data] | sid[data + 1] << 8);
        // cpu_fuzz layout: load address, then the header's big-endian init address swapped to
        // little-endian (sid[11] is its low byte), A 3, X and Y 0.
        std::vector<uint8_t> input = {static_cast<uint8_t>(load & 0xFF), static_cast<uint8_t>(load >> 8),
                                      sid[11], sid[10], 3, 0, 0};
        // At most 16384 code bytes follow the load address.
        size_t end = std::min(sid.size(), data + 2 + 16384);
        input.insert(input.end(), sid.begin() + static_cast<long>(data) + 2, sid.begin() + static_cast<long>(end));
        put("cpu", e.path().stem().string() + "_init", input);
        // The play seed differs only in its entry: the play address at header bytes 12–13.
        input[2] = sid[13];
        input[3] = sid[12];
        put("cpu", e.path().stem().string() + "_play", input);
    }
}

void text_seeds()
{
    default_high_scores();
    std::string text = high_score_file_text();
    put("highscore", "defaults", std::vector<uint8_t>(text.begin(), text.end()));

    SetupFile file;
    file.rate_choice = 1;
    file.hardsid_enabled = 1;
    file.sid_file_path = "C:\\Music\\tune.sid";
    std::string bytes = setup_file_bytes(file);
    put("settings", "hardsid", std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: fuzz-seeds OUT GAME_DIR SID_DIR\n");
        return 2;
    }
    out_dir = argv[1];
    fs::create_directories(out_dir);
    // Stage and text seeds need no content directory; the content seeders each skip what cannot be
    // opened or listed.
    stage_seeds();
    archive_seeds(argv[2]);
    demo_seeds(argv[2]);
    cpu_seeds(argv[3]);
    text_seeds();
    return 0;
}
