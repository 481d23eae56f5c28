// TTYLINK run in this process as a user runs it: in a scratch directory of its own, on
// a machine with a virtual clock whose COM1 (and COM2) is wired to a recording peer, the
// keys given as a key script whose shot tokens write the screen, the console headless.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/uart/tests/recording_peer.h"
#include "programs/terminal/ttylink.h"
#include "test_support/temp_dir.h"

namespace ttytest {

// A screen the key script's shot token wrote: 25 rows of cells.
struct Shot {
  std::vector<std::u32string> text;   // the characters, as Unicode
  std::vector<std::string> attributes;  // two hex digits a cell

  // The characters from column x (1-based) of row y, `n` of them, as UTF-8 when they
  // are ASCII (other characters as '?').
  std::string At(int x, int y, int n) const;
  std::string Row(int y) const { return At(1, y, 80); }
  // The same as the eye sees them: a character written in its own background colour
  // shows as a blank.
  std::string Visible(int x, int y, int n) const;
  int Attribute(int x, int y) const;
  // True when some row holds `s`.
  bool Shows(const std::string& s) const;
};

class TtylinkRun {
 public:
  explicit TtylinkRun(const char* description = "com1 peer=test\ncom2 peer=test\n")
      : machine_(description) {
    pc::ClearSpeakerLog();
  }
  ~TtylinkRun() { pc::ResetKeyboard(); }

  pc::testing::RecordingPeer& peer(int com = 1) { return machine_.peer(com); }
  pc::Machine& machine() { return machine_.machine(); }
  pc::VirtualClock& clock() { return machine_.clock(); }
  const testsupport::ScratchDir& dir() const { return dir_; }

  // Runs TTYLINK with the keys of `script` (key script syntax); the script must end
  // the program (Alt+X). Returns its exit status.
  int Run(const std::string& script);
  Shot ReadShot(const std::string& name) const;

  // A far end like an instrument: it echoes what it receives and answers a carriage
  // return with `reply`.
  void AnswerLikeAnInstrument(const std::string& reply);

 private:
  testsupport::ScratchDir dir_;  // current before the machine is built
  pc::testing::PeerMachine machine_;
};

}  // namespace ttytest
