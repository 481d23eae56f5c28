// The setup menu's recording-file dialog.
#include <cstring>

#include "probe/probe_tables.h"
#include "probe/setup_menu.h"
#include "probe/setup_records.h"
#include "ui/graphics/param_dialog.h"

namespace {

constexpr const char* kNotRecording = "NOT RECORDING";
constexpr const char* kExtension = ".JEX";
constexpr std::size_t kExtensionLength = 4;

void SetText(char (&field)[40], const char* text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text, strnlen(text, sizeof field - 1));
}

}  // namespace

void SetRecordingFile() {
  // On entry the extension; on return the name with it. The dialog refuses a name that
  // would not fit RF with its extension and terminator.
  char name[sizeof UserSetup.RF] = {};
  std::memcpy(name, kExtension, kExtensionLength);
  const std::int16_t x = MenuItRF.Xo, y = MenuItRF.Yo;
  const int result = GetUserParam(static_cast<std::int16_t>(x + 50), static_cast<std::int16_t>(y + 20),
                                  static_cast<std::int16_t>(x + 450), static_cast<std::int16_t>(y + 110),
                                  kParamNewFile, "Data File Name", "Include PATH, but Not Extension",
                                  name, nullptr, OldRecordingFile, sizeof name);
  if (result != 0 || name[0] == '\0') {
    RecordingON = 0;
    SetText(UserSetup.RF, kNotRecording);
    if (result == 0) OldRecordingFile[0] = '\0';  // an empty name: no default next time
  } else {
    const std::size_t n = strnlen(name, sizeof name - 1);
    SetText(UserSetup.RF, name);
    name[n > kExtensionLength ? n - kExtensionLength : 0] = '\0';
    SetText(OldRecordingFile, name);
    RecordingON = 1;
  }
  DrawItemValue(&MenuItRF);
}
