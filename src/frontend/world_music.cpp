/*
 * Lookup tables for world music: a module file and its fatal load message for each of the eight
 * worlds and for the title, plus a game and a demo SID sub-tune per world, which world_subtune
 * selects by how the world is entered.
 */
#include "frontend/world_music.h"

const MusicEntry MusicByWorld[8] = {
    {"Data\\LEVEL1.XM", "Fatal error:\r\nUnable to load Title-Music LEVEL1.XM"},
    {"Data\\ICE.XM", "Fatal error:\r\nUnable to load Title-Music ICE.XM"},
    {"Data\\CAVE.XM", "Fatal error:\r\nUnable to load Title-Music CAVE.XM"},
    {"Data\\JAZZ.XM", "Fatal error:\r\nUnable to load Title-Music JAZZ.XM"},
    {nullptr, nullptr},
    {"Data\\CAVE2.XM", "Fatal error:\r\nUnable to load Title-Music CAVE2.XM"},
    {nullptr, nullptr},
    {"Data\\LAVA.XM", "Fatal error:\r\nUnable to load Title-Music LAVA.XM"},
};

const MusicEntry TitleMusic = {"Data\\TITLE.XM", "Fatal error:\r\nUnable to load Title-Music TITLE.XM"};

namespace {

struct WorldSubtunes {
    int game;
    int demo;
};

// Title and Lava keep whatever plays; so do the worlds no stage uses.
constexpr WorldSubtunes SubtuneByWorld[8] = {
    {1, 1},  // Water
    {1, 0},  // Snow
    {2, 2},  // Cave
    {0, 0},  // Title
    {0, 0},  // Keep
    {5, 0},  // IceCave
    {0, 0},  // SnowCave
    {0, 0},  // Lava
};

}  // namespace

int world_subtune(WorldTheme world, WorldEntry entry)
{
    // Masking with 7 keeps any theme value inside the eight rows, so a value of 9 would read row
    // 1.
    const WorldSubtunes& s = SubtuneByWorld[static_cast<int>(world) & 7];
    return entry == WorldEntry::Game ? s.game : s.demo;
}
