// highscore.h: the hall of fame and its file.
#pragma once

void read_high_scores();
void enter_high_score();
