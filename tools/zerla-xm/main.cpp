// zerla-xm: builds a FastTracker 2 module from a text score and the
// instruments it describes.
//
//   zerla-xm SCORE.txt OUT.XM
//
// The score format is described in content/music/README.md.
#include <cstdio>
#include <fstream>
#include <string>

#include "xm.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zerla-xm SCORE.txt OUT.XM\n");
        return 2;
    }
    Song song;
    if (!read_score(argv[1], song))
        return 1;
    for (Instrument& inst : song.instruments)
        make_sample(inst);
    std::vector<uint8_t> bytes = write_xm(song);
    std::string temp = std::string(argv[2]) + ".part";
    {
        std::ofstream out(temp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "zerla-xm: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "zerla-xm: cannot rename to %s\n", argv[2]);
        return 1;
    }
    return 0;
}
