// The player model. Every 5 to 7 frames it looks at the screen as it is now
// and tries each of a few moves (stand, walk, back off, walk and jump short
// or long, jump in place), each with a few follow-ups, through the stage
// code for about 60 frames, plus the rest of a jump until she lands. It
// takes the move that survives and gets furthest. Creatures off the screen
// are hidden from that look, and what it has already pressed is planned
// with its usual delay, not with the real one. Then the move is carried
// out late (a random reaction delay) and each press ends a little early
// or late.
#include "human.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "stage/game_progress.h"
#include "solver.h"
#include "strip.h"
#include "stage/heroine.h"
#include "stage/stage_loop.h"
#include "stage/stage_state.h"
#include "stage/stage_world.h"
#include "resources/tile_class.h"

namespace {

constexpr int Horizon = 60;        // frames looked ahead
constexpr int LandingGrace = 60;   // more frames, to see where a jump ends
constexpr int DecideMin = 5;       // frames between two looks
constexpr int DecideMax = 7;
constexpr int ShortPress = 8;      // Up held for a low jump
constexpr int LongPress = 40;      // and for a full one
constexpr int TrialFrames = 69 * 85 + 300;  // the countdown and a little more
constexpr int StuckFrames = 400;   // no new ground for this long: look for another way
constexpr uint8_t Sideways = StepLeft | StepRight;

struct Action {
    uint8_t move;  // Left, Right or neither
    int press;     // planned length of an Up press, 0 for none
};

// In order of preference when two moves look equally good.
const Action Moves[] = {
    {StepRight, 0}, {StepRight, LongPress}, {StepRight, ShortPress}, {0, 0},
    {0, LongPress}, {StepLeft, 0},          {StepLeft, LongPress},
};
const Action FollowUps[] = {{StepRight, 0}, {StepRight, LongPress}, {0, 0}, {StepLeft, 0}};

// Set the keys of mask to value from frame on.
struct KeyChange {
    int frame;
    uint8_t mask;
    uint8_t value;
};

// What the player aims at: progress to the right, height of the ground
// she stands on; while stuck, first back off, then climb.
struct Aim {
    double per_x;
    double per_height;
};
constexpr Aim Onwards{1.0, 0.1};
constexpr Aim BackOff{-1.0, 2.0};
constexpr Aim Climb{1.0, 2.0};

struct Outlook {
    bool dead = false;
    bool cleared = false;
    int frame = 0;          // when it ended
    double x = 0;           // where she got to
    double x_soon = 0;      // where she was at the end of the look
    double height = 0;      // of the ground she comes to rest on
    double crowding = 0;    // creatures close by at the end
};

constexpr int SettleFrames = 40;  // to let go of the keys and come to rest
double world_x() { return std::trunc(camera.scroll_x) + heroine.screen_x; }

// A person sees only the picture: creatures outside it do not exist yet.
void hide_unseen_creatures()
{
    const double left = camera.scroll_x, right = camera.scroll_x + 320;
    for (int i = 0; i < stage_world.creature_count; i++) {
        Creature& c = stage_world.creatures[i];
        if (c.x + c.width <= left || c.x >= right || c.y + c.height < -30)
            c.alive = 0;
    }
}

uint8_t keys_at(uint8_t held, const std::vector<KeyChange>& changes, size_t* next, int frame)
{
    while (*next < changes.size() && changes[*next].frame <= frame) {
        const KeyChange& k = changes[*next];
        held = static_cast<uint8_t>((held & ~k.mask) | (k.value & k.mask));
        ++*next;
    }
    return held;
}

double crowding()
{
    // Nobody likes to end up right beside a creature coming her way...
    double sum = 0;
    const double hx = world_x();
    for (int i = 0; i < stage_world.creature_count; i++) {
        const Creature& c = stage_world.creatures[i];
        const bool coming = c.vx == 0 || (c.vx > 0) == (hx > c.x);
        if (c.alive && c.mode != CreatureMode::ItemWalking && coming && std::fabs(c.x - hx) < 36 &&
            std::fabs(c.y - heroine.y) < 30)
            sum += 150;
    }
    // Nor right at the edge of something deadly: there is no room left to
    // jump it.
    const int left = static_cast<int>((hx - 4) / 8), right = static_cast<int>((hx + 28) / 8);
    const int top = static_cast<int>(heroine.y / 8);
    for (int c = left; c <= right; c++)
        for (int r = top; r <= top + 3; r++)
            if (r >= 0 && r < MapRows && tile_class[map_cell(c, r)] == TileClass::Deadly)
                return sum + 40;
    return sum;
}

// Plays frames from..until-1 with the given key changes (sorted by frame).
// With judge set it then looks at where that leaves her, with the
// creatures out of the way: it plays on while she is in the air (to see
// where a jump ends); lets go of every key until she stands still (the
// place must be one she can stop at: falling to her death there counts as
// death); and, from the place she landed, walks on towards the aim until
// the moment given, so runs are compared at one moment.
Outlook play_ahead(uint8_t held, const std::vector<KeyChange>& changes, int from, int until, const Aim* judge,
                   int moment)
{
    Outlook o;
    size_t next = 0;
    const int last = judge ? until + LandingGrace : until;
    int f = from;
    auto step = [&](uint8_t keys) {
        bool going = step_stage_frame(keys);
        o.frame = ++f;
        if (stage_run.dead)
            o.dead = true;
        else if (!going)
            o.cleared = true;
        return !o.dead && !o.cleared;
    };
    while (f < last) {
        if (f == until)
            o.x_soon = world_x();
        if (f >= until && sensed.below == TileClass::Solid)
            break;
        held = keys_at(held, changes, &next, f);
        if (!step(held))
            return o;
    }
    o.x = world_x();
    if (f <= until)
        o.x_soon = o.x;
    if (!judge)
        return o;
    o.crowding = crowding();
    for (int i = 0; i < stage_world.creature_count; i++)
        stage_world.creatures[i].alive = 0;
    // A floor that has started to crumble counts as floor here: the player
    // means to be off it in time, and the look after this one will see.
    auto hold_floors = [] {
        for (int i = 0; i < stage_world.crumble_floor_count; i++)
            if (stage_world.crumble_floors[i].state < 5)
                stage_world.crumble_floors[i].state = 0;
    };
    hold_floors();
    StageSnapshot landed;
    save_stage_state(&landed);
    const int landed_frame = f;
    const uint8_t towards = judge->per_x < 0 ? StepLeft : StepRight;
    auto come_to_rest = [&] {
        for (int i = 0; i < SettleFrames; i++) {
            if (sensed.below == TileClass::Solid && heroine.vx == 0 && heroine.vy == 0)
                break;
            if (!step(0))
                return false;
            hold_floors();
        }
        return true;
    };
    if (!come_to_rest()) {
        // Too close to the next danger to stop: can she jump on at once
        // and stop after that?
        if (o.cleared)
            return o;
        restore_stage_state(landed);
        f = landed_frame;
        o.dead = false;
        bool on = step(towards);
        for (int i = 0; on && i < LongPress; i++)
            on = step(towards | StepUp);
        for (int i = 0; on && i < LandingGrace && sensed.below != TileClass::Solid; i++)
            on = step(towards);
        if (!on || !come_to_rest())
            return o;
    }
    o.height = 160.0 - heroine.y;
    restore_stage_state(landed);
    f = landed_frame;
    while (f < moment && step(towards))
        hold_floors();
    if (o.cleared)
        return o;
    o.dead = false;  // walking on blindly is only a measure of the way ahead
    o.x = world_x();
    return o;
}

double value_of(const Outlook& o, const Aim& aim)
{
    if (o.cleared)
        return 1e7 - o.frame;
    if (o.dead)
        return -1e7 + o.frame;
    // Of two ways to the same place, the one that gets on sooner.
    return aim.per_x * (o.x + 0.25 * o.x_soon) + aim.per_height * o.height - o.crowding;
}

// The keys of a move as planned from frame at. A press lasts press_change
// frames longer than planned; so does a walking press the move ends.
void add_action(std::vector<KeyChange>* changes, uint8_t held, int at, const Action& a, int press_change)
{
    uint8_t sideways = held & Sideways;
    for (const KeyChange& k : *changes)
        if (k.frame <= at && k.mask == Sideways)
            sideways = k.value;
    const int turn = (sideways & ~a.move) ? std::max(at + press_change, 0) : at;
    changes->push_back({turn, Sideways, a.move});
    if (a.press) {
        changes->push_back({at, StepUp, StepUp});
        changes->push_back({at + std::max(1, a.press + press_change), StepUp, 0});
    }
}

void sort_changes(std::vector<KeyChange>* changes)
{
    std::stable_sort(changes->begin(), changes->end(),
                     [](const KeyChange& a, const KeyChange& b) { return a.frame < b.frame; });
}

struct Player {
    std::mt19937 rng;
    const HumanOptions* o;
    uint8_t held = 0;
    // What the player has set in motion: each change with its real frame and
    // the frame the player expects it at.
    struct Pending {
        KeyChange change;
        int planned;
    };
    std::vector<Pending> pending;
    int last_sideways = 0;           // real frame of the last sideways change
    int up_free_at = 0;              // planned frame the current Up press ends

    int random(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
};

// Looks from the state now (frame t) and returns the index of the move.
// Each move is tried as if the player were quick and as if slow (shortest
// delay and press, longest delay and press), and so is the follow-up that
// the next look may bring; a move counts with the worse of the two, given
// the best follow-up: a person who knows they are imprecise keeps a
// margin instead of counting on the last possible moment.
int choose_move(const Player& p, int t, const Aim& aim, std::string* trace)
{
    const bool explain = trace && t == p.o->explain_frame;
    StageSnapshot now;
    save_stage_state(&now);
    const HumanOptions& o = *p.o;
    // Up may be pressed on the ground, or on the way down for a jump on landing.
    const bool on_ground = sensed.below == TileClass::Solid || heroine.vy > 0;
    const bool up_busy = p.up_free_at > t || (p.held & StepUp);
    std::vector<KeyChange> base;
    for (const Player::Pending& k : p.pending)
        base.push_back({std::max(k.planned, t), k.change.mask, k.change.value});
    struct Timing {
        int delay;
        int press_change;
        int follow;  // when a follow-up chosen at the next look starts
    };
    const Timing timings[2] = {{o.delay_min, -o.jitter, t + DecideMin + o.delay_min},
                               {o.delay_max, o.jitter, t + DecideMax + o.delay_max}};

    int best = 0;
    double best_value = -1e18;
    StageSnapshot mid[2];
    for (int m = 0; m < static_cast<int>(sizeof Moves / sizeof Moves[0]); m++) {
        const Action& a = Moves[m];
        if (a.press && (up_busy || !on_ground))
            continue;
        double worst = 1e18;
        for (const Timing& move_timing : timings) {
            // Presses already under way may end early or late as well.
            std::vector<KeyChange> changes = base;
            for (KeyChange& k : changes)
                if (k.value != k.mask)
                    k.frame = std::max(t, k.frame + move_timing.press_change);
            add_action(&changes, p.held, t + move_timing.delay, a, move_timing.press_change);
            sort_changes(&changes);
            restore_stage_state(now);
            hide_unseen_creatures();
            // The move alone up to each of the follow-up's two starts.
            Outlook ended;
            uint8_t held_at[2];
            size_t next = 0;
            uint8_t held = p.held;
            int frame = t;
            for (int k = 0; k < 2 && !ended.dead && !ended.cleared; k++) {
                Outlook part = play_ahead(held, std::vector<KeyChange>(changes.begin() + static_cast<long>(next),
                                                                       changes.end()),
                                          frame, timings[k].follow, nullptr, 0);
                held = keys_at(held, changes, &next, timings[k].follow - 1);
                frame = timings[k].follow;
                if (part.dead || part.cleared)
                    ended = part;
                save_stage_state(&mid[k]);
                held_at[k] = held;
            }
            double v;
            if (ended.dead || ended.cleared) {
                v = value_of(ended, aim);
                if (explain)
                    fprintf(stderr, "  move %d delay %d: %s at %d\n", m, move_timing.delay,
                            ended.dead ? "dies" : "clears", ended.frame);
            } else {
                v = -1e18;
                for (const Action& f : FollowUps) {
                    if (f.press && (a.press || up_busy))
                        continue;
                    double follow_worst = 1e18;
                    for (int k = 0; k < 2; k++) {
                        size_t from = 0;
                        keys_at(p.held, changes, &from, timings[k].follow - 1);
                        std::vector<KeyChange> more(changes.begin() + static_cast<long>(from), changes.end());
                        add_action(&more, held_at[k], timings[k].follow, f, timings[k].press_change);
                        sort_changes(&more);
                        restore_stage_state(mid[k]);
                        Outlook ahead = play_ahead(held_at[k], more, timings[k].follow, t + Horizon, &aim,
                                                   t + Horizon + LandingGrace);
                        follow_worst = std::min(follow_worst, value_of(ahead, aim));
                        if (explain)
                            fprintf(stderr, "  move %d delay %d, then %c%s at %d: %s at %d, x %.1f soon %.1f height %.0f crowding %.0f\n",
                                    m, move_timing.delay, f.move == StepRight ? 'R' : f.move == StepLeft ? 'L' : '-',
                                    f.press ? "J" : "", timings[k].follow, ahead.dead ? "dies" : "lives", ahead.frame,
                                    ahead.x, ahead.x_soon, ahead.height, ahead.crowding);
                        if (follow_worst <= v)
                            break;
                    }
                    v = std::max(v, follow_worst);
                }
            }
            worst = std::min(worst, v);
            if (worst <= best_value)
                break;  // cannot beat the best any more
        }
        if (trace) {
            char v[32];
            snprintf(v, sizeof v, " %d:%.0f", m, worst);
            *trace += v;
        }
        if (worst > best_value + 1e-9) {
            best_value = worst;
            best = m;
        }
    }
    restore_stage_state(now);
    return best;
}

// Carries a move out: late by the reaction delay, each press ending up to
// jitter frames early or late.
void carry_out(Player* p, int t, const Action& a)
{
    const HumanOptions& o = *p->o;
    const int delay = p->random(o.delay_min, o.delay_max);
    const int usual_delay = (o.delay_min + o.delay_max) / 2;
    uint8_t intended = p->held & Sideways;
    for (const Player::Pending& k : p->pending)
        if (k.change.mask == Sideways)
            intended = k.change.value;
    if (intended != a.move) {
        int at = t + delay;
        if (intended & ~a.move)  // a walking press ends
            at += p->random(-o.jitter, o.jitter);
        at = std::max({at, t, p->last_sideways});
        p->last_sideways = at;
        p->pending.push_back({{at, Sideways, a.move}, t + usual_delay});
    }
    if (a.press) {
        const int at = t + delay;
        const int length = std::max(1, a.press + p->random(-o.jitter, o.jitter));
        p->pending.push_back({{at, StepUp, StepUp}, t + usual_delay});
        p->pending.push_back({{at + length, StepUp, 0}, t + usual_delay + a.press});
        p->up_free_at = std::max(at + length, t + usual_delay + a.press) + 1;
    }
    std::stable_sort(p->pending.begin(), p->pending.end(),
                     [](const Player::Pending& a, const Player::Pending& b) { return a.change.frame < b.change.frame; });
}

const char* deadly_tile_name(uint8_t code)
{
    if ((code >= 8 && code <= 11) || code == 100)
        return game.world == WorldTheme::Lava ? "lava" : "water";
    if (code == 60)
        return "spikes";
    if (code == 61)
        return "icicles";
    if (code == 62 || code == 63)
        return "flame";
    return "thorns";
}

const char* creature_name(const Creature& c)
{
    switch (c.type) {
    case 0: case 1: case 2: case 3: return "walker";
    case FlyerType: return std::fabs(c.vx) > 1.0 ? "fastflyer" : "flyer";
    case ArmouredType: return "armoured";
    case BobberType: return "bobber";
    default: return "creature";
    }
}

// Why she died in the frame just played.
std::string death_cause()
{
    if (heroine.y > 180)
        return "pit";
    const double hx = world_x();
    const int column = static_cast<int>((hx + 12) / 8);
    const int row = static_cast<int>(heroine.y / 8);
    for (int c = column - 3; c <= column + 3; c++)
        for (int r = row - 1; r <= row + 4; r++)
            if (r >= 0 && r < MapRows && tile_class[map_cell(c, r)] == TileClass::Deadly)
                return deadly_tile_name(map_cell(c, r));
    const Creature* nearest = nullptr;
    double distance = 1e9;
    for (int i = 0; i < stage_world.creature_count; i++) {
        const Creature& c = stage_world.creatures[i];
        if (!c.alive)
            continue;
        double d = std::fabs(c.x - hx) + std::fabs(c.y - heroine.y);
        if (d < distance) {
            distance = d;
            nearest = &c;
        }
    }
    return nearest && distance < 80 ? creature_name(*nearest) : "unknown";
}

// One life from a fresh start; true when the stage is cleared.
bool play_trial(int stage, const HumanOptions& o, uint32_t trial_seed, bool trace, int* frames, HumanDeath* death)
{
    Player p;
    p.rng.seed(trial_seed);
    p.o = &o;
    start_stage(stage, static_cast<uint32_t>(p.rng()), o.power_level);

    double best_x = world_x();
    int gained_at = 0;
    int retreat_until = -1;
    Aim aim = Onwards;
    int next_look = p.random(0, DecideMax);
    // The traced trial keeps its last looks, to draw them when she dies.
    constexpr int Kept = 10;
    std::vector<StageSnapshot> kept(trace && !o.shots_dir.empty() ? Kept : 0);
    int looks = 0;
    auto draw_kept = [&]() {
        if (kept.empty())
            return;
        for (int i = std::max(0, looks - Kept); i < looks; i++) {
            restore_stage_state(kept[i % Kept]);
            char name[64];
            snprintf(name, sizeof name, "/look%05d.png", kept[i % Kept].stage.run.frame_counter);
            write_screen_shot(o.shots_dir + name);
        }
    };
    for (int t = 0; t < TrialFrames; t++) {
        const double x = world_x();
        if (x > best_x + 8) {
            best_x = x;
            gained_at = t;
            aim = Onwards;
        } else if (t - gained_at > StuckFrames) {
            // No way on from here: back off for a while, then climb.
            gained_at = t;
            retreat_until = t + p.random(60, 240);
            aim = BackOff;
        }
        if (aim.per_x < 0 && t >= retreat_until)
            aim = Climb;
        if (t == next_look) {
            if (!kept.empty())
                save_stage_state(&kept[looks++ % Kept]);
            std::string values;
            int m = choose_move(p, t, aim, trace ? &values : nullptr);
            if (trace)
                fprintf(stderr, "t %5d  x %7.2f y %6.2f vx %5.2f vy %5.2f  held %d  aim %+.0f  move %c%s  %s\n", t,
                        world_x(), heroine.y, heroine.vx, heroine.vy, p.held, aim.per_x,
                        Moves[m].move == StepRight ? 'R' : Moves[m].move == StepLeft ? 'L' : '-',
                        Moves[m].press == LongPress ? " long jump" : Moves[m].press ? " short jump" : "",
                        values.c_str());
            carry_out(&p, t, Moves[m]);
            next_look = t + p.random(DecideMin, DecideMax);
        }
        while (!p.pending.empty() && p.pending.front().change.frame <= t) {
            const KeyChange& k = p.pending.front().change;
            p.held = static_cast<uint8_t>((p.held & ~k.mask) | (k.value & k.mask));
            p.pending.erase(p.pending.begin());
        }
        bool going = step_stage_frame(p.held);
        if (stage_run.dead) {
            death->column = static_cast<int>((world_x() + 12) / 8);
            death->cause = death_cause();
            *frames = t + 1;
            draw_kept();
            return false;
        }
        if (!going) {
            *frames = t + 1;
            return true;
        }
    }
    death->column = static_cast<int>((world_x() + 12) / 8);
    death->cause = "time";
    *frames = TrialFrames;
    draw_kept();
    return false;
}

}  // namespace

HumanFigures play_as_human(int stage, const HumanOptions& o)
{
    auto t0 = std::chrono::steady_clock::now();
    HumanFigures figures;
    std::vector<int> clear_frames;
    for (int i = 0; i < o.trials; i++) {
        std::seed_seq seq{o.seed, static_cast<uint32_t>(stage), static_cast<uint32_t>(i)};
        uint32_t trial_seed;
        seq.generate(&trial_seed, &trial_seed + 1);
        int frames = 0;
        HumanDeath death{};
        if (play_trial(stage, o, trial_seed, i == o.trace_trial, &frames, &death))
            clear_frames.push_back(frames);
        else
            figures.deaths.push_back(death);
        figures.trials++;
    }
    figures.cleared = static_cast<int>(clear_frames.size());
    if (!clear_frames.empty()) {
        std::sort(clear_frames.begin(), clear_frames.end());
        figures.median_frames = clear_frames[clear_frames.size() / 2];
    }
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return figures;
}

std::string describe_deaths(const std::vector<HumanDeath>& deaths)
{
    std::vector<HumanDeath> sorted = deaths;
    std::sort(sorted.begin(), sorted.end(),
              [](const HumanDeath& a, const HumanDeath& b) { return a.column < b.column; });
    std::string out;
    for (const HumanDeath& d : sorted) {
        if (!out.empty())
            out += ", ";
        out += std::to_string(d.column) + " " + d.cause;
    }
    return out;
}
