// items.h: diamonds, bonus blocks, bricks, crumbling floors, pop diamonds
// and the score they give.
#pragma once

void collect_items();
void animate_items();
// The same steps paced by any clock (the title screen has its own).
void animate_items_by(int clock);
void move_pop_diamonds();
