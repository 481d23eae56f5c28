/*
 * Owns the shared recording-file item and repaints its value on demand.
 */
#include "programs/acquisition/recording_item.h"

#include "ui/graphics/screen.h"

ItemType ItRF{};

void RedrawRecordingFileItem() {
  if (ItRF.ValueLength == 0) return;
  FullPort();
  DrawItemValue(&ItRF);
}
