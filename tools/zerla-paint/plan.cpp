// plan.cpp: which tile code shows what, and the legend stage authors use.
#include <cstdio>
#include <set>

#include "paint.h"

// Picks the row by the enum's integer value, so the rows must stay in the same order as the Look
// values and look must convert to 0..4.
const LookInfo& look_info(Look look)
{
    // One row per look, with its three strings in LookInfo's field order.
    static const LookInfo infos[] = {
        {"Water", "Pexel", "objects.tga"},
        {"Snow", "Snow", "SnowObj.tga"},
        {"Cave", "CavePex", "CaveObj.tga"},
        {"Title", "TitlePex", "TitleObj.tga"},
        {"Lava", "LavaPex", "LavaObj.tga"},
    };
    return infos[int(look)];
}

// Built once, on the first call, as a function-local static; later calls return the same vector.
// Each entry ties a numeric tile code to the one character stage text grids use for it, a Role and
// a description. stage_view turns the symbols back into codes and legend_text prints one line per
// entry, so each symbol has to be unique: a repeated symbol would make stage_view use the later
// entry's code.
const std::vector<TilePlanEntry>& tile_plan()
{
    // Entries run in ascending code order with gaps (36..39, 54..59 and so on), and the legend
    // follows this order. Space has no entry because it stands for code 0. Multi-tile pieces are
    // typed as their grid shape, e.g. a brick is "[=]" on one row over "[=]" on the next.
    static const std::vector<TilePlanEntry> plan = {
        {1, '[', Role::BrickL, "brick marker, left (3x2: [=] over [=])"},
        {2, '=', Role::BrickM, "brick marker, middle"},
        {3, ']', Role::BrickR, "brick marker, right"},
        {4, '{', Role::CrumbleL, "crumbling floor marker, left (2x1: {})"},
        {5, '}', Role::CrumbleR, "crumbling floor marker, right"},
        {6, '%', Role::Glass, "see-through, drawn 50% blended"},
        {7, '#', Role::Block, "single solid block"},
        {8, '~', Role::SurfaceA, "deadly surface, half-transparent"},
        {9, '`', Role::SurfaceB, "deadly surface, other wave phase"},
        {10, ':', Role::Body, "deadly body under a surface, half-transparent"},
        {11, ';', Role::BodyBubbles, "deadly body with bubbles, half-transparent"},
        {12, 'q', Role::GroundTL, "ground, top-left corner"},
        {13, 'w', Role::GroundT, "ground, top edge"},
        {14, 'e', Role::GroundTR, "ground, top-right corner"},
        {15, 'a', Role::GroundL, "ground, left edge"},
        {16, 's', Role::Ground, "ground, inside"},
        {17, 'd', Role::GroundR, "ground, right edge"},
        {18, 'z', Role::GroundBL, "ground, bottom-left corner"},
        {19, 'x', Role::GroundB, "ground, bottom edge"},
        {20, 'c', Role::GroundBR, "ground, bottom-right corner"},
        {21, 'v', Role::GroundStones, "ground, inside with a stone"},
        {22, 'r', Role::GroundTopFlowers, "ground, top edge with growth"},
        {23, 'f', Role::GroundDark, "ground, inside, darker"},
        {24, 'h', Role::LedgeL, "floating ledge, left end"},
        {25, 'j', Role::LedgeM, "floating ledge, middle"},
        {26, 'k', Role::LedgeR, "floating ledge, right end"},
        {27, 'l', Role::LedgeSingle, "floating ledge, one tile"},
        {28, 'F', Role::BigTL, "big block 2x2 (FG over HJ), top-left"},
        {29, 'G', Role::BigTR, "big block, top-right"},
        {30, 'H', Role::BigBL, "big block, bottom-left"},
        {31, 'J', Role::BigBR, "big block, bottom-right"},
        {32, 'I', Role::PillarTop, "pillar, top"},
        {33, '|', Role::Pillar, "pillar, shaft (repeat)"},
        {34, 'L', Role::PillarBase, "pillar, base"},
        {35, 'O', Role::SmallBlock, "small hard block"},
        {40, '(', Role::UsedTL, "used block marker, top-left (3x2: ()* over PQR)"},
        {41, ')', Role::UsedT, "used block marker, top"},
        {42, '*', Role::UsedTR, "used block marker, top-right"},
        {43, '+', Role::DiamondTL, "diamond marker, top-left (2x2: +, over ST)"},
        {44, ',', Role::DiamondTR, "diamond marker, top-right"},
        {45, '-', Role::BonusTL, "bonus block marker, top-left (3x2: -./ over UVW)"},
        {46, '.', Role::BonusT, "bonus block marker, top"},
        {47, '/', Role::BonusTR, "bonus block marker, top-right"},
        {48, 'b', Role::BushL, "bush, left half (2x1: bn)"},
        {49, 'n', Role::BushR, "bush, right half"},
        {50, '\'', Role::Tuft, "tuft"},
        {51, 'p', Role::Flower, "flower"},
        {52, 'o', Role::Pebble, "pebble"},
        {53, 'i', Role::Sprout, "small growth"},
        {60, '^', Role::SpikesUp, "spikes pointing up"},
        {61, 'm', Role::SpikesDown, "spikes hanging down"},
        {62, '@', Role::FlameA, "flame"},
        {63, '&', Role::FlameB, "flame, other phase"},
        {64, '7', Role::StoneTL, "masonry, top-left corner (numpad layout 789/456/123)"},
        {65, '8', Role::StoneT, "masonry, top edge"},
        {66, '9', Role::StoneTR, "masonry, top-right corner"},
        {67, '4', Role::StoneL, "masonry, left edge"},
        {68, '5', Role::Stone, "masonry, inside"},
        {69, '6', Role::StoneR, "masonry, right edge"},
        {70, '1', Role::StoneBL, "masonry, bottom-left corner"},
        {71, '2', Role::StoneB, "masonry, bottom edge"},
        {72, '3', Role::StoneBR, "masonry, bottom-right corner"},
        {73, '0', Role::StoneCracked, "masonry, inside, cracked"},
        {74, '<', Role::BridgeL, "bridge, left end"},
        {75, '_', Role::BridgeM, "bridge, middle"},
        {76, '>', Role::BridgeR, "bridge, right end"},
        {77, 'X', Role::Crate, "crate"},
        {80, 'P', Role::UsedBL, "used block marker, bottom-left"},
        {81, 'Q', Role::UsedB, "used block marker, bottom"},
        {82, 'R', Role::UsedBR, "used block marker, bottom-right"},
        {83, 'S', Role::DiamondBL, "diamond marker, bottom-left"},
        {84, 'T', Role::DiamondBR, "diamond marker, bottom-right"},
        {85, 'U', Role::BonusBL, "bonus block marker, bottom-left"},
        {86, 'V', Role::BonusB, "bonus block marker, bottom"},
        {87, 'W', Role::BonusBR, "bonus block marker, bottom-right"},
        {88, 't', Role::TallGrass, "tall growth"},
        {100, '$', Role::DeepBody, "deadly deep body, opaque"},
        {134, 'A', Role::CrownTL, "tree crown 3x2 (ABC over DKN), top-left"},
        {135, 'B', Role::CrownT, "tree crown, top"},
        {136, 'C', Role::CrownTR, "tree crown, top-right"},
        {137, 'D', Role::CrownBL, "tree crown, bottom-left"},
        {138, 'K', Role::CrownB, "tree crown, bottom"},
        {139, 'N', Role::CrownBR, "tree crown, bottom-right"},
        {140, 'Y', Role::Trunk, "tree trunk (repeat down to the ground)"},
        {142, 'M', Role::BackWall, "back wall, passable, inside"},
        {143, 'u', Role::BackWallTop, "back wall, passable, top edge"},
        {148, 'y', Role::Vine, "hanging vine or chain (repeat)"},
        {150, '"', Role::Lamp, "lamp or torch"},
        {157, '?', Role::Thorns, "deadly thorns"},
        {254, '!', Role::ItemTL, "item block marker, top-left (3x2: !./ over UVW)"},
        {255, 'E', Role::Exit, "exit (the stages use a block 2 wide, 3 high)"},
    };
    return plan;
}

// Classifies a code by inclusive ranges. The empty list is checked first, then the deadly list,
// then 255 is Exit, and everything else is Solid. Some traces: 140 (trunk) falls in 134..156 and
// gives Empty, 100 gives Deadly, 7 gives Solid, and 254 also gives Solid. The ranges cover codes
// that tile_plan does not list.
const char* class_name(int code)
{
    // Each pair is {low, high}, both ends included; a single code is written as {n, n}. This is
    // why 43..44 (diamond top) is Empty while 45..47 (bonus top) are Solid, and why 142/143 (back
    // wall) are passable.
    static const int empty[][2] = {{0, 0},     {6, 6},     {43, 44},   {48, 53},   {83, 84},
                                   {88, 93},   {98, 99},   {134, 156}, {174, 195}, {214, 235}};
    static const int deadly[][2] = {{8, 11},    {60, 63},   {100, 103}, {106, 109},
                                    {157, 157}, {196, 198}, {236, 238}};
    for (const auto& r : empty)
        if (code >= r[0] && code <= r[1]) return "Empty";
    for (const auto& r : deadly)
        if (code >= r[0] && code <= r[1]) return "Deadly";
    return code == 255 ? "Exit" : "Solid";
}

// Appends the world's word for the role's group in parentheses. For example, Look::Snow with entry
// 16 ('s', Ground) gives "ground, inside (snowy earth)". Roles in no group, such as markers,
// spikes, flames, crate and exit, keep the bare description.
std::string describe(Look look, const TilePlanEntry& e)
{
    // One noun per role group; the field order is the column order of the rows below.
    struct Words {
        const char *ground, *stone, *hazard, *glass, *growth, *tree, *ledge;
    };
    // Rows are indexed by int(look), in the same order as look_info's table.
    static const Words words[] = {
        {"grassy earth", "grey stone", "water", "waterfall", "grass and flowers", "leafy tree", "wooden"},
        {"snowy earth", "ice bricks", "icy water", "ice pane", "frosted shrubs", "snowy pine", "icy"},
        {"rocky earth", "cave stone", "dark water", "mist", "ferns and mushrooms", "giant mushroom", "stone"},
        {"mossy earth", "castle stone", "sea water", "stained glass", "roses", "blossom tree", "golden"},
        {"scorched rock", "basalt", "lava", "heat haze", "embers and ash", "burnt tree", "iron"},
    };
    const Words& w = words[int(look)];
    std::string extra;
    // Groups are chosen by role, not by class. So Thorns, which class_name calls Deadly, still
    // takes the growth word, and the back wall takes the stone word.
    switch (e.role) {
    case Role::GroundTL: case Role::GroundT: case Role::GroundTR: case Role::GroundL: case Role::Ground:
    case Role::GroundR: case Role::GroundBL: case Role::GroundB: case Role::GroundBR: case Role::GroundStones:
    case Role::GroundTopFlowers: case Role::GroundDark:
        extra = w.ground; break;
    case Role::StoneTL: case Role::StoneT: case Role::StoneTR: case Role::StoneL: case Role::Stone:
    case Role::StoneR: case Role::StoneBL: case Role::StoneB: case Role::StoneBR: case Role::StoneCracked:
    case Role::BigTL: case Role::BigTR: case Role::BigBL: case Role::BigBR: case Role::PillarTop:
    case Role::Pillar: case Role::PillarBase: case Role::Block: case Role::BackWall: case Role::BackWallTop:
        extra = w.stone; break;
    case Role::SurfaceA: case Role::SurfaceB: case Role::Body: case Role::BodyBubbles: case Role::DeepBody:
        extra = w.hazard; break;
    case Role::Glass: extra = w.glass; break;
    case Role::BushL: case Role::BushR: case Role::Tuft: case Role::Flower: case Role::Pebble: case Role::Sprout:
    case Role::TallGrass: case Role::Thorns:
        extra = w.growth; break;
    case Role::CrownTL: case Role::CrownT: case Role::CrownTR: case Role::CrownBL: case Role::CrownB:
    case Role::CrownBR: case Role::Trunk:
        extra = w.tree; break;
    case Role::LedgeL: case Role::LedgeM: case Role::LedgeR: case Role::LedgeSingle: case Role::BridgeL:
    case Role::BridgeM: case Role::BridgeR:
        extra = w.ledge; break;
    default: break;
    }
    // extra stays empty only when no case matched, since every word in the table is non-empty.
    return extra.empty() ? e.what : std::string(e.what) + " (" + extra + ")";
}

// Returns the four header lines followed by one line per world per plan entry: 7 worlds times the
// plan's size. For example, Snow with code 16 prints "Snow 16 Solid s ground, inside (snowy
// earth)".
std::string legend_text()
{
    std::string out =
        "# Tile legend: one line per tile code per world.\n"
        "# world code class char description\n"
        "# In stage text grids a space is code 0 (empty). The char of a code is\n"
        "# the same in every world; IceCave and SnowCave show the Snow tiles.\n";
    struct World {
        const char* name;
        Look look;
    };
    // IceCave and SnowCave reuse Look::Snow, so their lines differ from Snow's only in the world
    // name. This is why the header says they show the Snow tiles.
    static const World worlds[] = {{"Water", Look::Water}, {"Snow", Look::Snow},     {"Cave", Look::Cave},
                                   {"Title", Look::Title}, {"IceCave", Look::Snow},  {"SnowCave", Look::Snow},
                                   {"Lava", Look::Lava}};
    for (const World& w : worlds)
        for (const TilePlanEntry& e : tile_plan()) {
            // snprintf never writes past these 256 bytes; the shown descriptions plus their extra
            // words stay far shorter.
            char line[256];
            std::snprintf(line, sizeof line, "%s %d %s %c %s\n", w.name, e.code, class_name(e.code), e.symbol,
                          describe(w.look, e).c_str());
            out += line;
        }
    return out;
}
