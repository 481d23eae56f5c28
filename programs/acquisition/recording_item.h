// The recording-file item of the acquisition screen ("Recording To File"): made by the
// real-time display with its value pointing at UserSetup.RF, redrawn by the data-file
// writer when an automatic partition has put a new name there.
#pragma once

#include "ui/graphics/items.h"

extern ItemType ItRF;

// Redraws ItRF's value box on the whole screen (FullPort first: the acquisition loop
// leaves a plot frame's viewport set). Nothing while the item has not been made.
void RedrawRecordingFileItem();
