/*
 * Defines the shared stage counters and run state with their starting values.
 */
#include "stage/stage_run.h"

int32_t diamond_count = 0;
int32_t extra_life_threshold = 100;
uint8_t overlay_shown = 0;
StageRun stage_run;
