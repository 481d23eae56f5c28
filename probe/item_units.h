// The two units systems on the screen: the unit words in item labels, and the
// conversions between what the user setup holds (always metric: °C, m/s) and what the
// setup menu shows and asks for.
//
// Labels are made with their metric words ("(cm/s)", " (m/s)", "(cm)", "(°C)"); English
// units put the English word of each pair of MEUnits in place of the metric one. The
// English "(ft/s)" stands for both "(cm/s)" and " (m/s)", so an English label cannot be
// turned back word by word: every label is rebuilt from its metric original, which
// SetItemUnits remembers for each item it has changed.
#pragma once

#include <cstddef>

#include "ui/graphics/items.h"

// The label `metric` in the units system `units` (0 metric: `metric` itself; else each
// of the MEUnits pairs in order has the first occurrence of its metric word replaced by
// its English word), cut to `size` bytes with the terminator.
void MakeUnitLabel(const char* metric, int units, char* out, std::size_t size);

// Puts the unit words of `Units` (0 metric, 1 English) into the item's label: the label
// is rebuilt from the item's metric original, so switching back restores it exactly as
// made and metric on a metric label changes nothing. The original is the label as found
// the first time, and again whenever the label is no longer what this function last
// wrote (the item was made anew). A longer result is cut to the item's name block.
// Nothing is drawn.
void SetItemUnits(ItemType* item, int Units);

// The water temperature as shown: °C for units 0, else °F (°C x 1.8 + 32).
float ShownTemperature(float celsius, int units);
// A temperature entered in the shown unit, in °C: (value - 32) / 1.8 for English units.
float CelsiusFromShown(float shown, int units);
// The speed of sound as shown: m/s for units 0, else ft/s (m/s / 0.3048).
float ShownSoundSpeed(float metres_per_second, int units);
// The temperature dialog's limits in the shown unit: MinTemp and MaxTemp -2.0 and 50.0
// (°C), or 28.0 and 122.0 (°F).
void SetTemperatureLimits(int units);
