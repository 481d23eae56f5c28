// PRBDIAG run in this process against simulated cards, with a simulated user at the
// keyboard who looks at the screen and the card at every keyboard poll: what each pass
// shows and writes is checked against the profiles the card's DSP left in its RAM.
#include "programs/diagnostic/prbdiag/prbdiag.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drivers/card/kelpc.h"
#include "platform/console.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/text_console.h"
#include "platform/kelpc/card_rack.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "test_support/machine.h"
#include "test_support/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

constexpr int kSamples = 200;

// What the user sees at one keyboard poll: the card's last profiles and the text rows.
struct Look {
  int pass = 0;  // 1 for the poll of the first pass
  std::vector<std::int16_t> profiles;
  std::vector<std::string> rows;  // text rows 1 to 5
};

class PrbdiagRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PCSIM_VIDEO", "headless", 1);
    previous_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    pc::ResetKeyboard(pc::KeySources::kNone);
    scope_.reset();
    std::filesystem::current_path(previous_dir_);
  }

  void Machine(const std::string& description) {
    scope_ = std::make_unique<pc::MachineScope>(testsupport::DescribeMachine(description));
    pc::UseConsoleOutput(pc::ConsoleOutput::kHeadless, 1);
    pc::ResetKeyboard(pc::KeySources::kNone);
    pc::AddKeySource([this] { Poll(); });
  }
  pc::kelpc::KelPcCard& card(int n) { return *pc::kelpc::FindKelPcCard(scope_->machine(), n); }

  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "PRBDIAG");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return RunPrbdiag(static_cast<int>(args.size()), argv.data());
  }

  // At every keyboard poll: a new pass shows as a new reset count of the card.
  void Poll() {
    if (!pc::GraphicsTextActive()) {
      if (on_text_poll) on_text_poll();
      return;
    }
    const int resets = card(slot).ResetCount();
    const bool new_pass = resets != last_resets_;
    last_resets_ = resets;
    if (new_pass) {
      Look look;
      look.pass = static_cast<int>(looks.size()) + 1;
      for (int i = 0; i < 3 * kSamples; ++i)
        look.profiles.push_back(static_cast<std::int16_t>(card(slot).DataWord(1, static_cast<std::uint16_t>(4096 + i))));
      for (int r = 1; r <= 5; ++r) look.rows.push_back(pc::GraphicsTextRow(r));
      looks.push_back(look);
      polls_in_pass = 1;
    } else {
      ++polls_in_pass;
    }
    if (on_poll) on_poll(static_cast<int>(looks.size()), polls_in_pass);
  }
  static void Press(char c) { pc::PushKey(pc::CharKeyWord(static_cast<unsigned char>(c))); }

  // The readouts of a pass as the test works them out from its profiles.
  static std::vector<std::string> Readouts(const std::vector<std::int16_t>& p, int x1, int x2) {
    long noise[3];
    int peak[3], pos[3];
    for (int b = 0; b < 3; ++b) {
      noise[b] = 1000;
      for (int i = 100; i < 200; ++i) noise[b] = std::min<long>(noise[b], p[b * 200 + i]);
      peak[b] = 0;
      pos[b] = 0;
      for (int i = x1; i < x2; ++i)
        if (p[b * 200 + i] > peak[b]) peak[b] = p[b * 200 + i], pos[b] = 3 * i;
    }
    char a[100], b[100], c[100];
    std::snprintf(a, sizeof a, "Noise Level:    Beam1: %3ld   Beam2: %3ld   Beam3: %3ld", noise[0], noise[1], noise[2]);
    std::snprintf(b, sizeof b, "Peak  Level:    Beam1: %3d   Beam2: %3d   Beam3: %3d", peak[0], peak[1], peak[2]);
    std::snprintf(c, sizeof c, "Peak  Pos:      Beam1: %3d   Beam2: %3d   Beam3: %3d", pos[0], pos[1], pos[2]);
    return {a, b, c};
  }
  // One pass of the output file, formatted by the test.
  static std::string FileLines(const std::vector<std::int16_t>& p) {
    std::string out;
    char line[40];
    for (int i = 0; i < 200; ++i) {
      std::snprintf(line, sizeof line, "\r\n%3d %4d %4d %4d", 3 * i, p[i], p[200 + i], p[400 + i]);
      out += line;
    }
    return out;
  }
  static std::string Start(const std::string& row, std::size_t n) { return row.substr(0, n); }

  int slot = 0;
  std::vector<Look> looks;
  int polls_in_pass = 0;
  std::function<void(int pass, int poll)> on_poll;
  std::function<void()> on_text_poll;
  TempDir dir_;

 private:
  std::filesystem::path previous_dir_;
  std::unique_ptr<pc::MachineScope> scope_;
  int last_resets_ = -1;
};

TEST(DiagKeys, TheKeysCharacterChoosesTheCommand) {
  struct Case {
    int c;
    DiagKey action;
  };
  const Case cases[] = {{' ', DiagKey::kPause}, {'s', DiagKey::kProbeKind}, {'O', DiagKey::kProbeKind},
                        {'l', DiagKey::kProbeKind}, {'z', DiagKey::kZoom}, {'Z', DiagKey::kZoom},
                        {27, DiagKey::kExit}, {13, DiagKey::kNone}, {'q', DiagKey::kNone},
                        {0, DiagKey::kNone}};  // extended keys have character 0
  for (const Case& k : cases) EXPECT_EQ(DiagKeyOf(k.c), k.action) << k.c;
}

TEST_F(PrbdiagRun, WithoutArgumentsOnlyTheHelpAndTheCardUntouched) {
  Machine("card 0\n");
  on_text_poll = [] { pc::PushKey(13); };
  const std::uint8_t before = card(0).TimingByte(1);
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(card(0).ResetCount(), 0);
  EXPECT_EQ(card(0).TimingByte(1), before);
  const std::string screen = pc::ConsoleScreenText();
  EXPECT_NE(screen.find("Program: PRBDIAG (ver 4.1)"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  Example:  PRBDIAG  2  amp2.dat"), std::string::npos) << screen;
  EXPECT_NE(screen.find("<Press ENTER to proceed>"), std::string::npos) << screen;
}

TEST_F(PrbdiagRun, ThreePassesShownAndWrittenAsTheCardMeasuredThem) {
  slot = 3;
  Machine("card 3 probe=lab\n");
  on_poll = [](int pass, int poll) {
    if (pass == 3 && poll == 1) pc::PushKey(27);
  };
  ASSERT_EQ(Run({"3", "AMP3.DAT"}), 0);
  ASSERT_EQ(looks.size(), 3u);
  // Row 1: the probe kind and the file; the labels before the first pass's readouts.
  EXPECT_EQ(Start(looks[0].rows[0], 38), " 5-cm Probe     Output File: AMP3.DAT ");
  EXPECT_EQ(Start(looks[0].rows[2], 48), "Noise Level:    Beam1:       Beam2:       Beam3:");
  // Each later poll shows the readouts of the pass before.
  for (int n = 1; n < 3; ++n) {
    const auto want = Readouts(looks[n - 1].profiles, 20, 45);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Start(looks[n].rows[2 + r], want[r].size()), want[r]) << "pass " << n;
  }
  // 600 lines, byte for byte the three passes' profiles.
  std::string want;
  for (const Look& l : looks) want += FileLines(l.profiles);
  const std::string file = ReadFile(dir_ / "AMP3.DAT");
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 600);
  EXPECT_EQ(file, want);
  // The card ran as master: its pattern carries the end mark.
  EXPECT_EQ(card(3).TimingByte(8999), 0x80);
}

TEST_F(PrbdiagRun, SpaceThenEscFinishesThePausedPassAndRunsOneMore) {
  Machine("card 0\n");
  on_poll = [](int pass, int poll) {
    if (pass == 1 && poll == 1) Press(' ');
    if (pass == 1 && poll == 6) {
      // Paused: the notice is up and nothing else happens.
      EXPECT_EQ(pc::GraphicsTextRow(3).substr(55, 14), "        PAUSED");
      EXPECT_EQ(pc::GraphicsTextRow(4).substr(55, 25), "<Press ENTER to continue>");
      pc::PushKey(27);
    }
  };
  ASSERT_EQ(Run({"0", "P.DAT"}), 0);
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_EQ(looks[1].rows[2].substr(55, 14), std::string(14, ' '));  // the notice is gone
  EXPECT_EQ(looks[1].rows[3].substr(55, 25), std::string(25, ' '));
  EXPECT_EQ(ReadFile(dir_ / "P.DAT"), FileLines(looks[0].profiles) + FileLines(looks[1].profiles));
}

TEST_F(PrbdiagRun, ProbeKindsChangeTheWindowAndRedrawOnlyWhenTheyChange) {
  Machine("card 0 probe=ocean\n");
  bool mark_survived = false, mark_cleared = false;
  on_poll = [&](int pass, int poll) {
    if (poll != 1) return;
    switch (pass) {
      case 2: Press('o'); break;
      case 3:
        pc::putpixel(639, 0, 13);  // a redraw clears it
        Press('O');
        break;
      case 4:
        mark_survived = pc::getpixel(639, 0) == 13;
        Press('l');
        break;
      case 5:
        mark_cleared = pc::getpixel(639, 0) == 0;
        pc::PushKey(27);
        break;
      default: break;
    }
  };
  ASSERT_EQ(Run({"0"}), 0);
  ASSERT_EQ(looks.size(), 5u);
  EXPECT_TRUE(mark_survived);
  EXPECT_TRUE(mark_cleared);
  EXPECT_EQ(Start(looks[0].rows[0], 11), " 5-cm Probe");
  EXPECT_EQ(looks[0].rows[0].substr(11), std::string(69, ' '));  // no output file
  EXPECT_EQ(Start(looks[2].rows[0], 11), "Ocean Probe");
  EXPECT_EQ(Start(looks[4].rows[0], 11), "10-cm Probe");
  // The switch redraws at once: the pass that read the key shows the new window's levels.
  const auto ocean = Readouts(looks[1].profiles, 35, 65);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(Start(looks[2].rows[2 + r], ocean[r].size()), ocean[r]);
  const auto lab = Readouts(looks[3].profiles, 50, 80);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(Start(looks[4].rows[2 + r], lab[r].size()), lab[r]);
}

TEST_F(PrbdiagRun, ZoomRedrawsTheTimeAxisAndBack) {
  Machine("card 0\n");
  std::vector<std::uint8_t> labels[3];
  auto grab = [](std::vector<std::uint8_t>& out) {
    for (int y = 432; y < 445; ++y)
      for (int x = 0; x < 640; ++x) out.push_back(static_cast<std::uint8_t>(pc::getpixel(x, y)));
  };
  on_poll = [&](int pass, int poll) {
    if (poll != 1) return;
    if (pass == 2) grab(labels[0]), Press('z');
    if (pass == 3) grab(labels[1]), Press('Z');
    if (pass == 4) grab(labels[2]), pc::PushKey(27);
  };
  ASSERT_EQ(Run({"0"}), 0);
  EXPECT_NE(labels[0], labels[1]);
  EXPECT_EQ(labels[0], labels[2]);
}

TEST_F(PrbdiagRun, ASilentDspEndsTheRunWithTheErrorOnTheScreen) {
  Machine("card 0 fault=dsp-silent\n");
  EXPECT_EQ(Run({"0", "S.DAT"}), 1);
  EXPECT_TRUE(looks.empty());  // the loop never came to the keyboard
  EXPECT_EQ(ReadFile(dir_ / "S.DAT"), "");
  EXPECT_FALSE(pc::GraphicsTextActive());
}

}  // namespace
