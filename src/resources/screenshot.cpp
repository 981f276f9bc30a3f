// Placeholder until the screenshot writer lands.
#include "resources/screenshot.h"

void save_screenshot() {}
