// paint.h: the painters of every picture the game loads.
#pragma once

#include <string>
#include <vector>

#include "art.h"
#include "canvas.h"

// The five looks that have their own tile and object sheets.
enum class Look { Water, Snow, Cave, Title, Lava };
constexpr Look AllLooks[] = {Look::Water, Look::Snow, Look::Cave, Look::Title, Look::Lava};

struct LookInfo {
    const char* name;          // as in the tile plan
    const char* tile_prefix;   // "Pexel" -> Pexel1.tga .. Pexel4.tga
    const char* object_sheet;  // "objects.tga"
};
const LookInfo& look_info(Look look);

// The tile plan: every code a stage may use, the same in every world.
enum class Role {
    BrickL, BrickM, BrickR, CrumbleL, CrumbleR, Glass, Block,
    SurfaceA, SurfaceB, Body, BodyBubbles,
    GroundTL, GroundT, GroundTR, GroundL, Ground, GroundR, GroundBL, GroundB, GroundBR,
    GroundStones, GroundTopFlowers, GroundDark,
    LedgeL, LedgeM, LedgeR, LedgeSingle,
    BigTL, BigTR, BigBL, BigBR, PillarTop, Pillar, PillarBase, SmallBlock,
    StoneTL, StoneT, StoneTR, StoneL, Stone, StoneR, StoneBL, StoneB, StoneBR, StoneCracked,
    BridgeL, BridgeM, BridgeR, Crate,
    UsedTL, UsedT, UsedTR, UsedBL, UsedB, UsedBR,
    DiamondTL, DiamondTR, DiamondBL, DiamondBR,
    BonusTL, BonusT, BonusTR, BonusBL, BonusB, BonusBR, ItemTL,
    SpikesUp, SpikesDown, FlameA, FlameB, DeepBody, Thorns,
    BushL, BushR, Tuft, Flower, Pebble, Sprout, TallGrass,
    CrownTL, CrownT, CrownTR, CrownBL, CrownB, CrownBR, Trunk,
    BackWall, BackWallTop, Vine, Lamp, Exit,
};

struct TilePlanEntry {
    int code;
    char symbol;  // the character for stage text grids
    Role role;
    const char* what;  // short description, the same in every world
};
const std::vector<TilePlanEntry>& tile_plan();
const char* class_name(int code);  // "Solid", "Empty", "Deadly", "Exit"
// What a role shows in a look (e.g. "grass-topped earth").
std::string describe(Look look, const TilePlanEntry& e);
std::string legend_text();

// Pictures. Tile sheets need the object sheet (their marker tiles are cut
// from it); object sheets and sprites come from the hand-made art.
Canvas paint_object_sheet(const ArtBook& art, Look look);
std::vector<Canvas> paint_tile_pages(const ArtBook& art, Look look, const Canvas& objects);
Canvas paint_sprite_sheet(const ArtBook& art);
Canvas paint_clouds(int layer);  // 0: 640x23, 1: 640x42

// Backgrounds: the 960-wide pictures and their animated strips, painted
// down to the picture's last row (the play field ends at row 230; the
// rows below it show the background alone).
constexpr int BackgroundRows = 240;
constexpr int StripRows = BackgroundRows - 185;
Canvas paint_mountains_water(bool dusk);        // 960x185
Canvas paint_water_strip(bool dusk, int frame);  // 960x55, rows 185..239
Canvas paint_mountains_snow();                  // 960x240
Canvas paint_cave(bool icy);                    // 960x240
Canvas paint_mountains_lava();                  // 960x185
Canvas paint_lava_strip(int frame);             // 960x55

enum class Overlay { HallOfFame, GameOver, StageCompleted };
Canvas paint_overlay(const ArtBook& art, Overlay which);

// The desktop icon: the heroine jumping over a tile of sky, 24 or 32
// pixels square.
Canvas paint_icon(const ArtBook& art, int size);
// The picture as SVG, one square per pixel run, for any size.
bool write_svg(const std::string& path, const Canvas& c);
