// sid_port.h: where the tune's SID register writes go, chosen when the
// player starts.
#pragma once

#include <cstdint>
#include <vector>

// Nothing can tell whether a card sits at 0x300, so the game writes there
// only when the player says so: ZERLA_SID_CARD=1 in the environment.
constexpr const char* SidCardVariable = "ZERLA_SID_CARD";

enum class SidTarget {
    Automatic,  // the card when SidCardVariable asks for it, else the emulation
    Card,       // I/O ports 0x300 (value) and 0x301 (register)
    Emulated,   // reSID, mixed into the game's sound
    Recorder,   // kept in memory, for tests and tools
    Silent,
};

struct SidRegisterWrite {
    uint8_t reg;
    uint8_t value;
};

// What start_sid_player will choose (Automatic unless a test or tool says).
void sid_port_choose(SidTarget target);
SidTarget sid_port_chosen();
// Opens a target now (start_sid_player does this itself).
void sid_port_open(SidTarget target);
SidTarget sid_port_target();

// Writes kept in memory: by the Recorder target, and by any other one
// while keeping is on (a tool that plays a tune and lists its writes).
void sid_port_keep_writes(bool keep);
const std::vector<SidRegisterWrite>& sid_recorded_writes();
void sid_clear_recorded_writes();

// The card's byte output and the request for its ports; tests put a
// recorder of (port, value) and a stand-in for the access here.
using SidPortOut = void (*)(uint16_t port, uint8_t value);
void sid_port_set_out(SidPortOut out);
using SidPortAccess = bool (*)(uint16_t first_port, int count);
void sid_port_set_access(SidPortAccess access);

// One register write (0..31), as the tune's code makes it.
void sid_write(int reg, uint8_t value);
