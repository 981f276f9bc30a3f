// Placeholder until the hall of fame lands.
#include "frontend/highscore.h"

void read_high_scores() {}
void enter_high_score() {}
