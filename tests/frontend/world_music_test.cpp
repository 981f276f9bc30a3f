// The music of each world: a game entering a world and a demo starting in
// it ask for different SID sub-tunes.
#include <gtest/gtest.h>

#include "frontend/world_music.h"

TEST(WorldMusic, SubtuneOnEnteringAWorld)
{
    struct Case {
        WorldTheme world;
        int game;  // 0: the playing sub-tune stays
        int demo;
    };
    const Case cases[] = {
        {WorldTheme::Water, 1, 1}, {WorldTheme::Snow, 1, 0},  {WorldTheme::Cave, 2, 2},
        {WorldTheme::Title, 0, 0}, {WorldTheme::Keep, 0, 0},  {WorldTheme::IceCave, 5, 0},
        {WorldTheme::SnowCave, 0, 0}, {WorldTheme::Lava, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world_subtune(c.world, WorldEntry::Game), c.game) << static_cast<int>(c.world);
        EXPECT_EQ(world_subtune(c.world, WorldEntry::Demo), c.demo) << static_cast<int>(c.world);
    }
}

TEST(WorldMusic, EveryWorldAStageUsesHasAModule)
{
    for (WorldTheme w : {WorldTheme::Water, WorldTheme::Snow, WorldTheme::Cave, WorldTheme::Title, WorldTheme::IceCave,
                         WorldTheme::Lava})
        EXPECT_NE(MusicByWorld[static_cast<int>(w)].file, nullptr) << static_cast<int>(w);
    EXPECT_EQ(MusicByWorld[static_cast<int>(WorldTheme::Keep)].file, nullptr);
    EXPECT_EQ(MusicByWorld[static_cast<int>(WorldTheme::SnowCave)].file, nullptr);
}
