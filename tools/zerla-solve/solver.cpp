// The stage solver: a beam search over 8-frame key blocks. The controls act
// every 8th frame and on a change of keys, so blocks lose nothing but the
// finest jump heights, and a run found this way is never pixel-perfect.
#include "solver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "platform/headless/headless.h"
#include "resources/archive.h"
#include "resources/world_graphics.h"
#include "base/display.h"
#include "base/files.h"
#include "stage/game_progress.h"
#include "base/input.h"
#include "stage/heroine.h"
#include "stage/stage_data.h"
#include "stage/stage_loop.h"
#include "stage/stage_state.h"
#include "stage/stage_world.h"
#include "resources/tile_class.h"

namespace {

// Each search step holds one key combination for this many frames.
constexpr int Block = 8;
// The six key combinations tried from each beam node. Their order decides ties, since children are
// built parent by parent in this order and sorted stably.
constexpr uint8_t Actions[] = {StepRight, StepRight | StepUp, 0, StepUp, StepLeft, StepLeft | StepUp};
constexpr int ActionCount = sizeof Actions;
// The search stops after 760 blocks, that is 6080 frames.
constexpr int MaxBlocks = 760;  // the countdown's 69 units and then some

// Indexed by stage number; entry 0 gives world 3, as stage_world_of does for numbers outside
// 1..19.
const int StageWorlds[20] = {3, 0, 0, 0, 2, 1, 1, 5, 5, 5, 3, 3, 3, 3, 2, 2, 7, 7, 7, 7};

}  // namespace

// Resets the game globals to a fresh stage start: 69 units of time, score 0, 4 lives, no cheat and
// no diamonds. Only the random state and the power level passed in carry over. Every search root,
// check and replay starts through here.
void start_stage(int stage, uint32_t random_state, int power_level)
{
    game.world = static_cast<WorldTheme>(StageWorlds[stage]);
    game.stage_number = stage;
    game.stage_time = 69;
    game.score = 0;
    game.lives = 4;
    game.power_level = power_level;
    game.cheat_mode = 0;
    diamond_count = 0;
    extra_life_threshold = 100;
    game_random_state = random_state;
    StageSequenceEntry entry = stage_sequence(stage);
    begin_stage(entry.data, entry.length);
}

namespace {

// Looks for an object-table entry of the bobber type whose second or third byte is nonzero. For
// such stages solve_stage adds two more random states to the search.
bool has_bobbers(int stage)
{
    const uint8_t* data = stage_sequence(stage).data;
    for (int k = 0; k < ObjectEntryCount; k++) {
        const uint8_t* e = data + ObjectTableOffset + ObjectEntrySize * k;
        if (e[0] == BobberType && (e[1] | e[2]))
            return true;
    }
    return false;
}

// The heroine's map x: the camera scroll with its fraction dropped, plus her x on the screen.
double hero_world_x() { return std::trunc(camera.scroll_x) + heroine.screen_x; }

enum class Step { Alive, Dead, Cleared };

// Plays one block of frames; frames_used counts the frames actually played.
Step play_block(uint8_t keys, int* frames_used)
{
    // Stops early either when the stage loop ends, where stage_outcome tells a clear from any
    // other end, or when the heroine is marked dead while the loop goes on. A death on the fourth
    // frame leaves frames_used at 4.
    for (int f = 0; f < Block; f++) {
        bool going = step_stage_frame(keys);
        if (!going) {
            *frames_used = f + 1;
            return stage_outcome() == StageResult::StageCleared ? Step::Cleared : Step::Dead;
        }
        if (stage_run.dead) {
            *frames_used = f + 1;
            return Step::Dead;
        }
    }
    *frames_used = Block;
    return Step::Alive;
}

// One beam entry. snaps holds one snapshot per start, in the same order as the states vector that
// search was given.
struct Node {
    int history;  // index into the history list
    std::vector<std::unique_ptr<StageSnapshot>> snaps;
    double value;
};

// Entries form a tree of blocks. Entry 0 is the root, with parent -1, and expand stops before
// reaching it.
struct History {
    int parent;
    uint8_t action;
};

// A candidate block that survived in every start. It is kept only as far as ranking goes; the
// snapshots are made after pruning.
struct Child {
    int parent;  // index in the beam
    uint8_t action;
    double value;
    uint64_t key;
};

// Packs x/2 from bit 0, (y+64)/2 from bit 16, vx*4+8 from bit 26, vy*2+16 from bit 31, then
// jump_armed and powered. For example, x 300 gives 150 and vx 1.5 gives 14. Children with equal
// keys count as one way on.
uint64_t state_key(bool lively)
{
    // Coarse position and speeds; in lively runs also what was collected.
    uint64_t x = static_cast<uint64_t>(hero_world_x() / 2.0);
    uint64_t y = static_cast<uint64_t>(heroine.y + 64.0) / 2;
    uint64_t vx = static_cast<uint64_t>(std::lround(heroine.vx * 4) + 8);
    uint64_t vy = static_cast<uint64_t>(std::lround(heroine.vy * 2) + 16);
    uint64_t k = x | (y << 16) | (vx << 26) | (vy << 31) | (uint64_t(heroine.jump_armed) << 38) |
                 (uint64_t(game.power_level > 0) << 39);
    if (lively)
        k ^= static_cast<uint64_t>(game.score) * 0x9E3779B97F4A7C15ull;
    return k;
}

// Ranks nodes by map x, plus 0.9 per score point in lively runs. Otherwise it adds a flat 400
// while powered, so x 500 powered ranks as 900.
double node_value(bool lively)
{
    double v = hero_world_x();
    if (lively)
        v += game.score * 0.9;
    else if (game.power_level > 0)
        v += 400;  // the power-up lasts until a life is lost: a whole game
                   // played from the proofs meets most stages powered up
    return v;
}

// Walks the parents from h back to the root and reverses the blocks. Each block becomes 8 keys,
// except the last, which gets last_frames. Three blocks clearing on the fifth frame of the last
// give 8+8+5 = 21 keys.
std::vector<uint8_t> expand(const std::vector<History>& hist, int h, int last_frames)
{
    std::vector<uint8_t> blocks;
    for (; h > 0; h = hist[h].parent)
        blocks.push_back(hist[h].action);
    std::reverse(blocks.begin(), blocks.end());
    std::vector<uint8_t> keys;
    for (size_t i = 0; i < blocks.size(); i++) {
        int n = i + 1 == blocks.size() ? last_frames : Block;
        for (int f = 0; f < n; f++)
            keys.push_back(blocks[i]);
    }
    return keys;
}

// One beam search over the given starts together: a node lives only while
// the heroine lives in every one of them.
bool search(int stage, const std::vector<StageStart>& states, const SolveOptions& o, std::vector<uint8_t>* keys,
            int* best_x, int* narrowest)
{
    *narrowest = o.beam;
    // The root sentinel that every path in the tree ends at.
    std::vector<History> hist{{-1, 0}};
    std::vector<Node> beam(1);
    beam[0].history = 0;
    for (const StageStart& s : states) {
        start_stage(stage, s.random_state, s.power_level);
        auto snap = std::make_unique<StageSnapshot>();
        save_stage_state(snap.get());
        beam[0].snaps.push_back(std::move(snap));
    }
    *best_x = 0;
    StageSnapshot scratch;
    // Gives up with false when the depth limit is reached or no child survives.
    for (int depth = 0; depth < MaxBlocks && !beam.empty(); depth++) {
        std::vector<Child> children;
        children.reserve(beam.size() * ActionCount);
        int best_clear_parent = -1, best_clear_frames = 0;
        uint8_t best_clear_action = 0;
        double best_clear_value = -1e18;
        for (size_t p = 0; p < beam.size(); p++) {
            for (int a = 0; a < ActionCount; a++) {
                bool dead = false;
                int cleared = 0;
                int frames_used = Block;
                double value = 0;
                uint64_t key = 0;
                // Stops trying the remaining starts as soon as one start dies.
                for (size_t s = 0; s < states.size() && !dead; s++) {
                    restore_stage_state(*beam[p].snaps[s]);
                    Step r = play_block(Actions[a], &frames_used);
                    if (r == Step::Dead)
                        dead = true;
                    else if (r == Step::Cleared)
                        cleared++;
                    // The rank and the key come from the first start only; the other starts just
                    // have to survive.
                    if (s == 0) {
                        value = node_value(o.lively);
                        key = state_key(o.lively);
                    }
                }
                if (dead)
                    continue;
                if (cleared == static_cast<int>(states.size())) {
                    if (value > best_clear_value) {
                        best_clear_value = value;
                        best_clear_parent = static_cast<int>(p);
                        best_clear_action = Actions[a];
                        best_clear_frames = frames_used;
                    }
                    continue;
                }
                if (cleared)
                    continue;  // cleared in some states only: the states diverged
                children.push_back({static_cast<int>(p), Actions[a], value, key});
            }
        }
        // Any block that clears in every start ends the search at this depth, and the best-ranked
        // one is chosen over all children that go on.
        if (best_clear_parent >= 0) {
            hist.push_back({beam[best_clear_parent].history, best_clear_action});
            *keys = expand(hist, static_cast<int>(hist.size()) - 1, best_clear_frames);
            return true;
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const Child& a, const Child& b) { return a.value > b.value; });
        // After the sort, the best-ranked child with a given key is the only one kept; later ones
        // with the same key are skipped.
        std::unordered_map<uint64_t, bool> seen;
        std::vector<Node> next;
        for (const Child& c : children) {
            if (static_cast<int>(next.size()) >= o.beam)
                break;
            if (!seen.emplace(c.key, true).second)
                continue;
            Node n;
            hist.push_back({beam[c.parent].history, c.action});
            n.history = static_cast<int>(hist.size()) - 1;
            n.value = c.value;
            // Trying the children overwrote the live stage state, so the parent's snapshot is
            // restored and the block is played again in each start to build this node's snapshots.
            int used = 0;
            for (size_t s = 0; s < states.size(); s++) {
                restore_stage_state(*beam[c.parent].snaps[s]);
                play_block(c.action, &used);
                auto snap = std::make_unique<StageSnapshot>();
                save_stage_state(snap.get());
                n.snaps.push_back(std::move(snap));
            }
            *best_x = std::max(*best_x, static_cast<int>(c.value));
            next.push_back(std::move(n));
        }
        // How many different ways on there were: a stage that leaves only
        // one or two is a stage only a pixel-perfect run clears.
        if (depth > 4 && static_cast<int>(seen.size()) < *narrowest)
            *narrowest = static_cast<int>(seen.size());
        beam = std::move(next);
        if (o.verbose && depth % 50 == 0)
            fprintf(stderr, "  depth %d beam %zu best x %d\n", depth, beam.size(), *best_x);
    }
    return false;
}

}  // namespace

// Runs only once per process. It sets up an unpaced, silent headless display and the input state
// that the stage loop needs.
void solver_init()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    HeadlessConfig config;
    config.pace_85hz = false;
    config.keep_audio = false;
    headless_configure(config);
    create_window_and_display();
    make_named_colours();
    game.world = WorldTheme::Water;
    if (std::filesystem::exists("data.lzs") && open_archive("data.lzs")) {
        load_world_graphics(game.world);
        load_fixed_images();
        load_world_graphics(game.world);  // the creature pictures are cut from the sprite sheet
    } else {
        // No pictures: play needs only the tile classes and the hop heights.
        build_tile_class();
        // Fills the 320 hop heights with |sin| scaled to 0..56, since no archive supplies them.
        for (int i = 0; i < 320; i++)
            bob_table[i] = static_cast<int32_t>(std::fabs(std::sin(i * 0.0392699095)) * 56);
    }
    init_input();
}

int stage_world_of(int stage) { return stage >= 1 && stage <= 19 ? StageWorlds[stage] : 3; }

// Start 0 always uses random state 1, and any other index is mixed into a fixed value. The same
// index therefore gives the same start on every run.
uint32_t proof_random_state(int i)
{
    if (i == 0)
        return 1;
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u + 12345u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return x;
}

// Replays keys from a fresh start. When the keys run out, it holds left, right, up and escape
// together until the stage loop ends. A clear needs the cleared outcome with the heroine not dead.
bool run_clears(int stage, const StageStart& start, const std::vector<uint8_t>& keys, int* frames, int* score,
                int* power)
{
    start_stage(stage, start.random_state, start.power_level);
    size_t k = 0;
    for (;;) {
        uint8_t held = k < keys.size() ? keys[k] : (StepLeft | StepRight | StepUp | StepEscape);
        k++;
        if (!step_stage_frame(held))
            break;
    }
    if (frames)
        *frames = stage_run.frame_counter;
    if (score)
        *score = game.score;
    if (power)
        *power = game.power_level;
    return stage_outcome() == StageResult::StageCleared && !stage_run.dead;
}

// For example, dir "/p" and stage 7 give "/p/stage07.dmo".
std::string proof_file(const std::string& dir, int stage)
{
    char name[32];
    snprintf(name, sizeof name, "/stage%02d.dmo", stage);
    return dir + name;
}

// Starts from random state 1 and power 0, then replays each earlier stage's proof, whose recorded
// stage number must match. The next stage starts from the random state found right after the stage
// was loaded and from the power the run left. The first missing, mismatched or failing proof
// returns false.
bool chained_start(int stage, const std::string& proofs_dir, StageStart* start)
{
    StageStart s{1, 0};
    for (int k = 1; k < stage; k++) {
        int world = 0, number = 0;
        std::vector<uint8_t> keys;
        if (!read_demo(proof_file(proofs_dir, k), &world, &number, &keys) || number != k)
            return false;
        start_stage(k, s.random_state, s.power_level);
        const uint32_t after_load = game_random_state;
        if (!run_clears(k, s, keys, nullptr, nullptr, &s.power_level))
            return false;
        s.random_state = after_load;
    }
    *start = s;
    return true;
}

// The search runs on a few starts: one per power level, the extra starts, and two more for bobber
// stages. A found run must then clear every check start. The first check it fails joins the search
// and the search runs again, until max_search_states is reached.
SolveResult solve_stage(int stage, const SolveOptions& o)
{
    auto t0 = std::chrono::steady_clock::now();
    SolveResult r;
    // Every start the run must clear.
    std::vector<StageStart> checks = o.extra_starts;
    // With power levels {0, 1} and 3 verify states, this adds 6 checks after the extra starts.
    for (int i = 0; i < o.verify_states; i++)
        for (int p : o.power_levels)
            checks.push_back({proof_random_state(i), p});
    std::vector<StageStart> states;
    for (int p : o.power_levels)
        states.push_back({proof_random_state(0), p});
    for (const StageStart& e : o.extra_starts)
        states.push_back(e);
    if (has_bobbers(stage))
        for (int i = 1; i < 3; i++)
            states.push_back({proof_random_state(i), o.power_levels.back()});
    for (;;) {
        std::vector<uint8_t> keys;
        int best_x = 0;
        if (!search(stage, states, o, &keys, &best_x, &r.narrowest)) {
            r.best_x = best_x;
            break;
        }
        // A start the run fails joins the search.
        int failing = -1;
        for (size_t i = 0; i < checks.size() && failing < 0; i++)
            if (!run_clears(stage, checks[i], keys))
                failing = static_cast<int>(i);
        if (failing < 0) {
            r.cleared = true;
            r.keys = keys;
            r.states_tried = static_cast<int>(checks.size());
            r.states_searched = static_cast<int>(states.size());
            // The reported frames and score come from replaying the run on the first search start.
            run_clears(stage, states[0], keys, &r.frames, &r.score);
            break;
        }
        if (o.verbose)
            fprintf(stderr, "  start %d fails; searching again with it\n", failing);
        if (static_cast<int>(states.size()) >= o.max_search_states)
            break;
        states.push_back(checks[failing]);
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

// With a stage file loaded, stage 1's run is written with OwnStageMarker in place of the stage
// number. The stage bytes are written first, to the name demo_stage_name derives from path, and if
// that write fails no demo is written.
bool write_demo(const std::string& path, int stage, const std::vector<uint8_t>& keys)
{
    // A run on a stage file is bound to it, as the game's own recordings.
    bool own_stage = stage == 1 && game.external_stage_loaded;
    std::vector<uint8_t> bytes =
        demo_file_bytes(static_cast<int>(stage_world_of(stage)), own_stage ? OwnStageMarker : stage, keys);
    if (own_stage && !replace_file(demo_stage_name(path.c_str()).c_str(), external_stage, sizeof external_stage))
        return false;
    return replace_file(path.c_str(), bytes.data(), bytes.size());
}

bool read_demo(const std::string& path, int* world, int* stage, std::vector<uint8_t>* keys)
{
    return read_demo_file(path.c_str(), world, stage, keys);
}
