// world_music.h: the music of each world, as module files and as SID
// sub-tunes, for the main flow and the demos alike.
#pragma once

#include "resources/world_theme.h"

struct MusicEntry {
    const char* file;     // nullptr: the world has no module
    const char* failure;  // fatal message when it cannot be loaded
};

extern const MusicEntry MusicByWorld[8];
extern const MusicEntry TitleMusic;

// How the music comes to change: a game reaching a new world, or a demo
// starting in one.
enum class WorldEntry { Game, Demo };

// The SID sub-tune for entering world, 0 when the playing one stays: a
// game switches for Water, Snow, Cave and IceCave, a demo only for Water
// and Cave.
int world_subtune(WorldTheme world, WorldEntry entry);
