// items.h: diamonds, bonus blocks, bricks, crumbling floors, pop diamonds
// and the score they give.
#pragma once

void collect_items();
void animate_items();
void move_pop_diamonds();
