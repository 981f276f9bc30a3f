// sid_port.cpp: every SID register write the tune makes, sent to the card,
// the emulated chip or a recorder.
#include "audio/sid_port.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/sid_emu.h"
#include "audio/sound.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t DataPort = 0x300;
constexpr uint16_t RegisterPort = 0x301;
constexpr int SettleSpins = 4095;

SidTarget chosen = SidTarget::Automatic;
std::atomic<SidTarget> target{SidTarget::Silent};
std::vector<SidRegisterWrite> recorded;
bool keep_writes = false;
SidPortOut port_out = platform_port_out;
SidPortAccess port_access = platform_port_access;

bool card_asked_for()
{
    const char* value = getenv(SidCardVariable);
    return value && strcmp(value, "1") == 0;
}

// The card when the player asked for it and its ports may be used; the
// emulated chip otherwise.
SidTarget automatic_target()
{
    if (!card_asked_for())
        return SidTarget::Emulated;
    if (port_access(DataPort, 2))
        return SidTarget::Card;
    fprintf(stderr, "%s=1, but I/O ports 0x300 and 0x301 cannot be used (the game needs raw I/O rights): "
                    "SID music is emulated\n", SidCardVariable);
    return SidTarget::Emulated;
}

void settle()
{
    volatile int spins = 0;
    while (spins < SettleSpins)
        spins = spins + 1;
}

}  // namespace

void sid_port_choose(SidTarget t) { chosen = t; }
SidTarget sid_port_chosen() { return chosen; }
SidTarget sid_port_target() { return target.load(); }
const std::vector<SidRegisterWrite>& sid_recorded_writes() { return recorded; }
void sid_clear_recorded_writes() { recorded.clear(); }
void sid_port_keep_writes(bool keep) { keep_writes = keep; }
void sid_port_set_out(SidPortOut out) { port_out = out ? out : platform_port_out; }
void sid_port_set_access(SidPortAccess access) { port_access = access ? access : platform_port_access; }

void sid_port_open(SidTarget t)
{
    if (t == SidTarget::Automatic)
        t = automatic_target();
    if (t == SidTarget::Emulated && !sid_emu_open(sound_output_rate()))
        t = SidTarget::Silent;
    if (t != SidTarget::Emulated)
        sid_emu_close();
    if (t == SidTarget::Recorder)
        recorded.reserve(1 << 16);
    target = t;
}

void sid_write(int reg, uint8_t value)
{
    reg &= 0x1F;
    const SidTarget t = target.load();
    if (t == SidTarget::Recorder || keep_writes)
        recorded.push_back({static_cast<uint8_t>(reg), value});
    switch (t) {
    case SidTarget::Card:
        port_out(DataPort, value);
        port_out(RegisterPort, static_cast<uint8_t>(reg));
        settle();
        break;
    case SidTarget::Emulated: sid_emu_write(static_cast<uint8_t>(reg), value); break;
    default: break;
    }
}
