// screenshot.h: keypad * writes the visible picture to "DUMP.TGA".
#pragma once

void save_screenshot();
