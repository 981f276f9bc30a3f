// Placeholder until demos land.
#include "frontend/demo.h"

DemoMode demo_mode = DemoMode::Off;
char demo_path[256] = {};

void play_demo(const char*) {}
