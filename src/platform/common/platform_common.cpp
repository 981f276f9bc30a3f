// Platform pieces that do not depend on the backend: tick counter, the
// periodic timer thread, I/O ports and the processor test.
#include "platform/platform.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <thread>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
#define ZERLA_HAVE_PORTS 1
#endif

uint32_t platform_ticks_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

// ---------------------------------------------------------------------------
// Timer: one thread per timer, sleeping to absolute deadlines so the period
// does not drift however long the routine takes.

namespace {

struct TimerSlot {
    std::thread thread;
    std::atomic<bool> running{false};
    PlatformTimerRoutine routine = nullptr;
    void* context = nullptr;
    long period_ns = 0;
};

constexpr int MaxTimers = 4;
TimerSlot timers[MaxTimers];
std::mutex timer_table_lock;

void add_ns(timespec& t, long ns)
{
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        t.tv_sec += 1;
    }
}

void timer_thread(TimerSlot* slot)
{
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    for (;;) {
        add_ns(deadline, slot->period_ns);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
        if (!slot->running.load())
            return;
        slot->routine(slot->context);
    }
}

}  // namespace

int platform_timer_start(int period_ms, PlatformTimerRoutine routine, void* context)
{
    if (period_ms <= 0 || !routine)
        return 0;
    std::lock_guard<std::mutex> guard(timer_table_lock);
    for (int i = 0; i < MaxTimers; i++) {
        TimerSlot& slot = timers[i];
        if (slot.running.load() || slot.thread.joinable())
            continue;
        slot.routine = routine;
        slot.context = context;
        slot.period_ns = static_cast<long>(period_ms) * 1000000L;
        slot.running = true;
        slot.thread = std::thread(timer_thread, &slot);
        return i + 1;
    }
    return 0;
}

void platform_timer_stop(int handle)
{
    if (handle < 1 || handle > MaxTimers)
        return;
    std::lock_guard<std::mutex> guard(timer_table_lock);
    TimerSlot& slot = timers[handle - 1];
    slot.running = false;
    if (slot.thread.joinable() && slot.thread.get_id() != std::this_thread::get_id())
        slot.thread.join();
}

// ---------------------------------------------------------------------------
// Ports

bool platform_port_access(uint16_t first_port, int count)
{
#ifdef ZERLA_HAVE_PORTS
    return ioperm(first_port, static_cast<unsigned long>(count), 1) == 0;
#else
    (void)first_port;
    (void)count;
    return false;
#endif
}

void platform_port_out(uint16_t port, uint8_t value)
{
#ifdef ZERLA_HAVE_PORTS
    outb(value, port);
#else
    (void)port;
    (void)value;
#endif
}

// ---------------------------------------------------------------------------

bool platform_cpu_has_simd()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
#else
    return false;
#endif
}
