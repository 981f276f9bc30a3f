// stage_picture.h: the stage picture, the map view behind the title menu,
// the status line and the performance overlay.
#pragma once

#include <cstdint>

#include "stage/stage_state.h"

constexpr int StatusLabelWidth = 304;
constexpr int VersionLabelWidth = 80;
constexpr int LabelHeight = 8;

extern uint16_t status_label_image[StatusLabelWidth * LabelHeight];
extern uint16_t version_label[VersionLabelWidth * LabelHeight];

// Renders the two label images in text_colour (every stage start).
void render_status_labels();

void draw_stage_frame(double scroll_x);
// The same without creatures and heroine (title screen).
void draw_map_view(double scroll_x);
void draw_status_line();
// An average outside 0..300 is shown, and kept, as 0.
void draw_performance_overlay(float& average_frame_time);

// The background copy's offset, background_x brought into 0..640.
int background_offset(double background_x);
