// sid_player.h: SID music from the tune's own 6510 code, on the card or
// on an emulated chip.
#pragma once

#include <cstdint>

void start_sid_player();
void stop_sid_player();
void select_subtune(int n);
int current_subtune();
void sid_write(int reg, uint8_t value);
