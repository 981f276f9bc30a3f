// Platform pieces that do not depend on the backend: tick counter, close
// signals, message text, the periodic timer thread, I/O ports and the
// processor test.
#include "platform/platform.h"
#include "platform/common/backend.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
// Defined only for Linux on x86, where sys/io.h gives port access; elsewhere the port functions
// report failure or do nothing.
#define ZERLA_HAVE_PORTS 1
#endif

uint16_t back_picture[PictureWidth * PictureHeight];

void platform_copy_frame(const uint16_t* pixels, int pitch_bytes)
{
    // Copied row by row because the caller's pitch may be wider than one row; back_picture keeps
    // its rows packed at PictureWidth pixels.
    for (int y = 0; y < PictureHeight; y++)
        memcpy(back_picture + y * PictureWidth,
               reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch_bytes,
               PictureWidth * 2);
}

namespace {

// Integer division gives 11764705 ns a frame, so 85 frames take 999999925 ns, a little under one
// second.
constexpr long FrameNs = 1000000000L / 85;
timespec next_deadline{};
bool deadline_set = false;

int64_t ns_of(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

}  // namespace

void restart_frame_clock() { deadline_set = false; }

void wait_for_next_frame()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The first wait, and any wait more than four frames (about 47 ms) past the last deadline,
    // counts from now.
    if (!deadline_set || ns_of(now) - ns_of(next_deadline) > 4 * FrameNs) {
        next_deadline = now;
        deadline_set = true;
    }
    next_deadline.tv_nsec += FrameNs;
    while (next_deadline.tv_nsec >= 1000000000L) {
        next_deadline.tv_nsec -= 1000000000L;
        next_deadline.tv_sec++;
    }
    // clock_nanosleep returns the error number instead of setting errno; after a signal it sleeps
    // again to the same absolute deadline, so the frame is not cut short.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next_deadline, nullptr) == EINTR) {
    }
}

uint32_t platform_ticks_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The millisecond count wraps after 2^32 ms, about 49.7 days of monotonic time.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

// ---------------------------------------------------------------------------
// Close signals: the handler only sets a flag; the event pump does the rest.

namespace {

// volatile sig_atomic_t is the type a signal handler can portably write.
volatile sig_atomic_t close_signal = 0;

void on_close_signal(int) { close_signal = 1; }

}  // namespace

void platform_catch_close_signals()
{
    struct sigaction action = {};
    action.sa_handler = on_close_signal;
    sigemptyset(&action.sa_mask);
    // Back to the default after the first one: should the game ever fail to
    // close, a second Ctrl+C still ends it.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGTERM, SIGINT}) {
        // A signal the starting shell set to be ignored (Ctrl+C for a job
        // in the background) stays ignored.
        struct sigaction before = {};
        // The current disposition is read with a null new action, so nothing changes until the
        // check passes.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

bool take_close_signal()
{
    if (!close_signal)
        return false;
    // Cleared on taking, so one arrival is reported only once.
    close_signal = 0;
    return true;
}

bool close_signals_end_program()
{
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction before = {};
        // Only handlers installed here are reset; a signal that was left ignored at start stays
        // ignored.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == on_close_signal)
            ::signal(signal, SIG_DFL);
    }
    // A signal that came before the reset is still reported through the flag.
    return take_close_signal();
}

std::string message_box_text(const char* text)
{
    std::string lines;
    for (const char* p = text; *p; p++) {
        if (*p == '\r') {
            // CR LF counts as one break, so A, CR, LF, B, CR, C, LF gives the three lines A, B and
            // C.
            if (p[1] == '\n')
                p++;
            lines += '\n';
        } else {
            lines += *p;
        }
    }
    while (!lines.empty() && lines.back() == '\n')
        lines.pop_back();
    return lines;
}

// ---------------------------------------------------------------------------
// Timer: one thread per timer, sleeping to absolute deadlines so the period
// does not drift however long the routine takes.

namespace {

// running tells the thread to end; the thread stays joinable until platform_timer_stop joins it.
struct TimerSlot {
    std::thread thread;
    std::atomic<bool> running{false};
    PlatformTimerRoutine routine = nullptr;
    void* context = nullptr;
    long period_ns = 0;
};

// Handles run from 1 to MaxTimers; 0 means that no timer was started.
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
    // The deadline starts at the start time, so the first call comes one period later.
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    for (;;) {
        add_ns(deadline, slot->period_ns);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
        // Checked after each wake-up, so a stop is seen within one period, and platform_timer_stop
        // may block that long in its join.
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
        // Assigning over a joinable std::thread calls std::terminate, so a slot whose thread has
        // not been joined is skipped.
        if (slot.running.load() || slot.thread.joinable())
            continue;
        slot.routine = routine;
        slot.context = context;
        // For example, 10 ms becomes 10000000 ns.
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
    // A thread cannot join itself: a stop called from the routine only clears running, and that
    // thread ends at its next check.
    if (slot.thread.joinable() && slot.thread.get_id() != std::this_thread::get_id())
        slot.thread.join();
}

// ---------------------------------------------------------------------------
// Ports

bool platform_port_access(uint16_t first_port, int count)
{
#ifdef ZERLA_HAVE_PORTS
    // Grants access to count ports starting at first_port; the kernel refuses it without the
    // required privilege.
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
    // sys/io.h takes the value first, then the port.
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
    // Initialises the CPU data that __builtin_cpu_supports reads.
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
#else
    return false;
#endif
}
