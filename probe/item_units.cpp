/*
 * Rebuilds item labels for a units system and converts single values for display and entry.
 * SetItemUnits looks up the item's entry in the shared unit_labels, has MakeUnitLabel write into
 * the item's own name block, and then records the text written, which is how the next call notices
 * a label made anew. The numeric conversions keep no state.
 */
#include "probe/item_units.h"

#include <cstring>
#include <string>
#include <vector>

#include "probe/value_lists.h"
#include "util/strings.h"

namespace {

// The metric original of every item SetItemUnits has changed, and the label it wrote.
struct UnitLabel {
  // Serves only as a key compared by address; it is not dereferenced through the entry.
  const ItemType* item;
  std::string metric;
  std::string shown;
};
std::vector<UnitLabel> unit_labels;

// The reference points into the vector, so it holds only until another item is added.
UnitLabel& LabelOf(ItemType* item) {
  for (UnitLabel& l : unit_labels) {
    if (l.item != item) continue;
    if (l.shown != item->Name) l.metric = l.shown = item->Name;  // made anew since
    return l;
  }
  unit_labels.push_back({item, item->Name, item->Name});
  return unit_labels.back();
}

}  // namespace

void MakeUnitLabel(const char* metric, int units, char* out, std::size_t size) {
  if (size == 0) return;
  // Leaves one byte for the terminator; the replacements below get the full size as their limit.
  const std::size_t n = strnlen(metric, size - 1);
  std::memcpy(out, metric, n);
  out[n] = '\0';
  if (units == 0) return;
  for (const auto& pair : MEUnits) StrReplace(out, pair[0], pair[1], size);
}

void SetItemUnits(ItemType* item, int Units) {
  if (item == nullptr || item->Name == nullptr) return;
  UnitLabel& label = LabelOf(item);
  // The name block holds the original label and its terminator.
  const std::size_t block = label.metric.size() + 1;
  // The block size comes from the metric original, not the current text, which may be shorter.
  MakeUnitLabel(label.metric.c_str(), Units, item->Name, block);
  label.shown = item->Name;
}

float ShownTemperature(float celsius, int units) {
  return units == 0 ? celsius : static_cast<float>(celsius * 1.8 + 32.0);
}

float CelsiusFromShown(float shown, int units) {
  // Undoes ShownTemperature in reverse order: 68 less 32 is 36, and 36 / 1.8 gives 20.
  return units == 0 ? shown : static_cast<float>((shown - 32.0) / 1.8);
}

float ShownSoundSpeed(float metres_per_second, int units) {
  return units == 0 ? metres_per_second : static_cast<float>(metres_per_second / 0.3048);
}

void SetTemperatureLimits(int units) {
  MinTemp = units == 0 ? -2.0f : 28.0f;
  MaxTemp = units == 0 ? 50.0f : 122.0f;
}
