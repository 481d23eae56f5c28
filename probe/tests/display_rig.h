// Simulated cards (DspRig) with the headless graphics screen in the acquisition
// program's colours and a keyboard of the test's own, for the tests of the setup
// screens; and where their screenshots go.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/graphics/display.h"
#include "platform/graphics/graphics.h"
#include "platform/keyboard.h"
#include "platform/screenshot.h"
#include "probe/options.h"
#include "probe/screen_colors.h"
#include "probe/setup_records.h"
#include "probe/tests/dsp_rig.h"
#include "ui/graphics/screen.h"

class DisplayRig {
 public:
  explicit DisplayRig(const std::string& machine) : rig_(machine) {
    setenv("PCSIM_VIDEO", "headless", 1);
    ClearJexFlags();
    pc::ResetKeyboard(pc::KeySources::kNone);
    Initialize_Graphics();
    SetDefaultDisplaySetup();
    SetScreenColors();
    InitTankViewWindow();
  }
  ~DisplayRig() {
    pc::closegraph();
    pc::ResetKeyboard(pc::KeySources::kNone);
    ClearJexFlags();
  }
  DisplayRig(const DisplayRig&) = delete;
  DisplayRig& operator=(const DisplayRig&) = delete;

  DspRig& rig() { return rig_; }
  static int At(int x, int y) { return pc::GraphicsScreen().At(x, y); }

  // Writes the screen to `name` among the test artefacts (build tree, "artefacts/") and
  // gives the path.
  static std::string Shot(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(KEL_BINARY_DIR) / "artefacts";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / name).string();
    EXPECT_TRUE(pc::TakeScreenshot(path)) << path;
    return path;
  }

 private:
  DspRig rig_;
};
