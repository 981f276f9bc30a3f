// Placeholder until the SID player lands.
#include "audio/sid_player.h"

namespace {
int subtune = 0;
}

void start_sid_player() {}
void stop_sid_player() { subtune = 0; }
void select_subtune(int n) { subtune = n; }
int current_subtune() { return subtune; }
void sid_write(int, uint8_t) {}
