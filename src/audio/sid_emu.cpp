// The software SID: reSID behind a minimal C64 environment whose only clock
// is our own PAL cycle count.
#include "audio/sid_emu.h"

#include <sidplay/builders/resid.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

// reSID asks its environment what time it is; the answer is the cycle the
// renderer has reached. Nothing is ever scheduled.
class CycleClock : public EventContext {
public:
    event_clock_t now = 0;
    void cancel(Event*) override {}
    void schedule(Event*, event_clock_t, event_phase_t) override {}
    event_clock_t getTime(event_phase_t) const override { return now; }
    event_clock_t getTime(event_clock_t since, event_phase_t) const override { return now - since; }
    event_phase_t phase() const override { return EVENT_CLOCK_PHI1; }
};

// A C64 with nothing but the SID in it.
class BareMachine : public c64env {
public:
    explicit BareMachine(EventContext* context) : c64env(context) {}
    void interruptIRQ(bool) override {}
    void interruptNMI() override {}
    void interruptRST() override {}
    void signalAEC(bool) override {}
    uint8_t readMemRamByte(uint_least16_t) override { return 0; }
    void sid2crc(uint8_t) override {}
    void lightpen() override {}
};

struct StampedWrite {
    uint64_t cycle;
    uint8_t reg;
    uint8_t value;
};

// Writes wait here between the thread that makes them and the renderer.
constexpr int QueueSize = 8192;
constexpr int64_t Latency = PalClockHz * 30 / 1000;     // stamp to sound
constexpr int64_t MostAhead = PalClockHz * 120 / 1000;  // renderer starved
constexpr int64_t MostBehind = PalClockHz * 60 / 1000;  // renderer ran ahead

struct Ring {
    StampedWrite items[QueueSize];
    int first = 0;
    int count = 0;

    void push(const StampedWrite& w)
    {
        items[(first + count) % QueueSize] = w;
        count++;
    }
    const StampedWrite& front() const { return items[first]; }
    const StampedWrite& back() const { return items[(first + count - 1) % QueueSize]; }
    void pop()
    {
        first = (first + 1) % QueueSize;
        count--;
    }
    void clear() { first = count = 0; }
};

// The chip and the renderer's state below: the mixer clocks the chip on
// the sound device's thread while the game's thread may open or close it.
std::mutex chip_lock;
CycleClock cycle_clock;
BareMachine machine(&cycle_clock);
ReSIDBuilder* builder = nullptr;
sidemu* chip = nullptr;
std::atomic<bool> active{false};

// Shared between writer threads and the renderer.
std::mutex queue_lock;
Ring incoming;
bool overflowed = false;
uint8_t latest[32];

// Write clock.
std::atomic<bool> manual_clock{false};
std::atomic<uint64_t> manual_cycles{0};
std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();

// Renderer's own (under chip_lock).
Ring pending;
double render_cycle = 0;
double cycles_per_frame = 0;
bool synced = false;
int64_t offset = 0;  // stamp + offset = render cycle at which a write sounds

uint64_t write_clock()
{
    if (manual_clock.load())
        return manual_cycles.load();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - epoch).count();
    return static_cast<uint64_t>(static_cast<double>(ns) * (PalClockHz / 1e9));
}

// With chip_lock held, as keep_in_step.
void take_incoming()
{
    std::lock_guard<std::mutex> guard(queue_lock);
    if (overflowed) {
        // The renderer fell far behind: start again from the chip's latest
        // register values.
        pending.clear();
        incoming.clear();
        for (int r = 0; r < 25; r++)
            chip->write(static_cast<uint8_t>(r), latest[r]);
        overflowed = false;
        synced = false;
        return;
    }
    while (incoming.count > 0) {
        if (pending.count == QueueSize) {
            const StampedWrite& w = pending.front();
            chip->write(w.reg, w.value);
            pending.pop();
        }
        pending.push(incoming.front());
        incoming.pop();
    }
}

void keep_in_step()
{
    if (pending.count == 0)
        return;
    int64_t newest = static_cast<int64_t>(pending.back().cycle);
    int64_t at = static_cast<int64_t>(render_cycle);
    int64_t target = newest + offset;
    if (!synced || target > at + MostAhead || target < at - MostBehind) {
        // Older writes then fall due at once and bring the chip up to date.
        offset = at + Latency - newest;
        synced = true;
    }
}

void close_chip()
{
    active = false;
    if (builder) {
        if (chip)
            builder->unlock(chip);
        delete builder;
    }
    builder = nullptr;
    chip = nullptr;
}

}  // namespace

bool sid_emu_open(int rate)
{
    std::lock_guard<std::mutex> chip_guard(chip_lock);
    close_chip();
    if (rate <= 0)
        return false;
    builder = new ReSIDBuilder("zerla");
    if (!*builder || builder->create(1) == 0) {
        delete builder;
        builder = nullptr;
        return false;
    }
    builder->filter(true);
    builder->sampling(static_cast<uint_least32_t>(rate));
    cycle_clock.now = 0;
    chip = builder->lock(&machine, SID2_MOS6581);
    if (!chip) {
        delete builder;
        builder = nullptr;
        return false;
    }
    // The faster of reSID's clocking paths: a tenth of the work for a
    // sound that is hard to tell apart.
    chip->optimisation(1);
    chip->reset(0);
    render_cycle = 0;
    cycles_per_frame = static_cast<double>(PalClockHz) / rate;
    synced = false;
    pending.clear();
    {
        std::lock_guard<std::mutex> guard(queue_lock);
        incoming.clear();
        overflowed = false;
        memset(latest, 0, sizeof latest);
    }
    active = true;
    return true;
}

void sid_emu_close()
{
    std::lock_guard<std::mutex> chip_guard(chip_lock);
    close_chip();
}

bool sid_emu_active() { return active.load(); }

void sid_emu_write(uint8_t reg, uint8_t value)
{
    if (!active.load())
        return;
    StampedWrite w{write_clock(), static_cast<uint8_t>(reg & 0x1F), value};
    std::lock_guard<std::mutex> guard(queue_lock);
    latest[w.reg] = value;
    if (incoming.count == QueueSize) {
        overflowed = true;
        return;
    }
    incoming.push(w);
}

void sid_emu_mix(int32_t* mix, int frames)
{
    if (!active.load())
        return;
    std::lock_guard<std::mutex> chip_guard(chip_lock);
    if (!chip)
        return;
    take_incoming();
    keep_in_step();
    for (int i = 0; i < frames; i++) {
        render_cycle += cycles_per_frame;
        cycle_clock.now = static_cast<event_clock_t>(render_cycle);
        while (pending.count > 0 &&
               static_cast<int64_t>(pending.front().cycle) + offset <= static_cast<int64_t>(render_cycle)) {
            chip->write(pending.front().reg, pending.front().value);
            pending.pop();
        }
        int v = static_cast<int>(chip->output(16));
        v = v * 3 / 4;
        mix[2 * i] += v;
        mix[2 * i + 1] += v;
    }
}

void sid_emu_use_manual_clock(bool manual)
{
    manual_clock = manual;
    manual_cycles = 0;
}

void sid_emu_advance_manual_clock(uint32_t cycles) { manual_cycles += cycles; }
