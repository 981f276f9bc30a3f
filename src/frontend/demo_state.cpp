#include "frontend/demo_state.h"

// Start Off with an empty path until a mode is set.
DemoMode demo_mode = DemoMode::Off;
char demo_path[256] = {};
