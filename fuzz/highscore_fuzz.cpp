// "ZerlaRealms.hi" from arbitrary bytes through the table's parser (the
// part of read_high_scores before its fatal message): names stay
// terminated inside their field, every row formats, and a table that
// passes its checks is written and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/highscore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HighScoreTable table;
    const bool passed = high_scores_from_bytes(data, size, &table);
    for (const HighScoreEntry& e : table.entries) {
        if (memchr(e.name, 0, sizeof e.name) == nullptr)
            abort();
        if (high_score_row(e).size() < 28)
            abort();
    }
    if (!passed)
        return 0;

    static HighScoreTable saved;
    high_scores = table;
    const std::string text = high_score_file_text();
    if (!high_scores_from_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &saved))
        abort();
    for (int i = 0; i < HighScoreRows; i++) {
        const HighScoreEntry& a = table.entries[i];
        const HighScoreEntry& b = saved.entries[i];
        if (strcmp(a.name, b.name) != 0 || a.score != b.score || a.level != b.level || a.check != b.check)
            abort();
    }
    return 0;
}
