// keymap.h: SDL scancodes to the PC set-1 scan codes the game reads.
#pragma once

// The set-1 code (extended keys with 0x80 added) of an SDL scancode, or 0
// when the game has no code for that key.
int set1_code_for_scancode(int sdl_scancode);
