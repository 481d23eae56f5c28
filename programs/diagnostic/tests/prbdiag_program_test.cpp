// PRBDIAG run as a user runs it: the built program with its arguments, a machine
// description of simulated cards, scripted keys and the headless screen; what it prints
// on its standard output, its exit status and the files it leaves.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/program_run.h"
#include "test_support/small_file_system.h"
#include "test_support/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::SmallFileSystem;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

// The tests compare the whole console text with this, so the blanks at the ends of some lines and
// the missing newline after the last one are part of the expected output. The literals join
// without any separator.
const std::string kUsage =
    "\n                          Program: PRBDIAG (ver 4.1)"
    "\n\n  This program continuously displays profiles of backscatter signal  "
    "\n  strength from each of the receive beams of an JEX probe. This is "
    "\n  useful for checking the signal level, the presence of boundaries,"
    "\n  and the integrity/functioning of the probe"
    "\n\nUsage:    PRBDIAG <Probe>"
    "\n          PRBDIAG <Probe> <Output File>"
    "\n\nwhere:  <Probe>        Number of probe to be checked (0-7)"
    "\n        <Output File>  Name of output ascii file (including extension)"
    "\n\nNotes: The signal strength is plotted as a function of time after an"
    "\n       acoustic pulse is transmitted. Each unit of signal strength  "
    "\n       corresponds to approximately 0.5 dB, and each unit of time to "
    "\n       0.8 us (or about 0.6 mm distance from transmit transducer. "
    "\n\n       If an output file is specified, profiles will be written to  "
    "\n       the file in tabular form with one line per time step. Each line"
    "\n       contains the time and the signal strengths for beams 1, 2 and 3"
    "\n\n  Example:  PRBDIAG  2  amp2.dat";
const std::string kPrompt = "<Press ENTER to proceed>";
const std::string kHint =
    "\n\n Type PRBDIAG, then press ENTER, to get information on how\n to use this program";
// No newline follows the second PASSED, so whatever the program prints next continues that line.
// The tests append their expected error text directly, as in "PASSED Graphics System Error: ".
const std::string kTestsPassed = "\nTiming Data Ram Test: PASSED\nData Ram Test: PASSED";

// Googletest builds a new fixture for each test, so each test has its own scratch directory.
// Several runs inside one test share it, and files left by an earlier run are still there for a
// later one.
class PrbdiagProgram : public ::testing::Test {
 protected:
  testsupport::ProgramRun Run(const std::vector<std::string>& args, const std::string& keys,
                         const std::string& cards = "card 0 probe=lab\n",
                         std::vector<std::string> env = {}) {
    // Both scripts are written anew on each call, so a second run in the same test does not see
    // the first run's cards or keys. They must exist before the program starts, since the
    // environment names them relative to the directory it runs in.
    WriteFile(dir_ / "machine.txt", "clock virtual\n" + cards);
    WriteFile(dir_ / "keys.txt", keys);
    // These four settings are added after the caller's own, so env is for additional settings such
    // as PCSIM_SCREENSHOT. A test that needs another video setting has to call RunProgram itself.
    for (const char* e : {"PCSIM_MACHINE=machine.txt", "PCSIM_KEYS=keys.txt", "PCSIM_VIDEO=headless",
                          "PCSIM_CONSOLE=headless"})
      env.push_back(e);
    return testsupport::RunProgram(PRBDIAG_EXE, args, dir_.path().string(), {.env = env});
  }
  // Lines of an output file: each must be "\r\n" and "%3d %4d %4d %4d"; the times run
  // 0, 3, ..., 597 in every pass. Returns the number of lines.
  static int CheckProfileFile(const std::string& bytes) {
    // An empty file counts as 0 lines and has to leave here, because back() on an empty string is
    // undefined.
    if (bytes.empty()) return 0;
    EXPECT_EQ(bytes.substr(0, 2), "\r\n");
    EXPECT_NE(bytes.back(), '\n');
    int lines = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
      EXPECT_EQ(bytes.compare(at, 2, "\r\n"), 0) << "line " << lines;
      // The search starts behind the line's own "\r\n" and so finds the start of the next line.
      // The last line has none after it: find returns npos, and min turns that into the end of the
      // file.
      const std::size_t end = std::min(bytes.find("\r\n", at + 2), bytes.size());
      const std::string line = bytes.substr(at + 2, end - at - 2);
      int t = -1, a = -1, b = -1, c = -1;
      char tail = 0;
      // The extra %c makes the scan return 5 when anything follows the third level, so exactly 4
      // also proves that the line ends there.
      EXPECT_EQ(std::sscanf(line.c_str(), "%3d %4d %4d %4d%c", &t, &a, &b, &c, &tail), 4) << line;
      char again[40];
      // sscanf skips leading blanks and would accept "0 1 2 3". Printing the numbers again and
      // comparing catches wrong column widths, since the right form is "  0    1    2    3".
      std::snprintf(again, sizeof again, "%3d %4d %4d %4d", t, a, b, c);
      EXPECT_EQ(line, again);
      EXPECT_EQ(t, 3 * (lines % 200)) << line;
      for (int v : {a, b, c}) {
        EXPECT_GE(v, 0) << line;
        EXPECT_LE(v, 255) << line;
      }
      ++lines;
      at = end;
    }
    return lines;
  }
  // Keeps a screenshot of the run beside the build for people to look at.
  void Keep(const std::string& shot, const std::string& as) {
    const fs::path dir = fs::path(KEL_BINARY_DIR) / "test-artefacts" / "prbdiag";
    fs::create_directories(dir);
    // A failed ASSERT leaves only this helper, not the test that called it, so the calling test
    // goes on with its remaining checks.
    ASSERT_TRUE(fs::exists(dir_ / shot)) << shot;
    fs::copy_file(dir_ / shot, dir / as, fs::copy_options::overwrite_existing);
  }

  TempDir dir_;
};

// Colour counts of a screenshot's area, by RGB.
struct Shot {
  int width = 0, height = 0;
  std::vector<png_byte> rgb;
  // Both corners are inside the area, and a pixel counts only if all three components match
  // exactly. Nothing checks the corners against the image, so the caller has to keep them inside
  // it.
  int Count(int x0, int y0, int x1, int y1, int r, int g, int b) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // Rows follow each other without padding, 3 bytes a pixel: in a 640 wide shot the pixel
        // (2, 1) starts at byte 3 * (1 * 640 + 2) = 1926.
        const png_byte* p = &rgb[3 * (static_cast<std::size_t>(y) * width + x)];
        n += p[0] == r && p[1] == g && p[2] == b ? 1 : 0;
      }
    return n;
  }
};
// A file that cannot be read gives an empty Shot of width 0. Callers must check the width before
// they call Count, which would otherwise index an empty vector.
Shot ReadShot(const std::string& path) {
  Shot s;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return s;
  // The format has to be set before PNG_IMAGE_SIZE, which computes the buffer from it: 640 x 480 x
  // 3 = 921600 bytes. The row stride of 0 given to the read below means tightly packed rows, as
  // Count expects.
  image.format = PNG_FORMAT_RGB;
  s.width = static_cast<int>(image.width);
  s.height = static_cast<int>(image.height);
  s.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, s.rgb.data(), 0, nullptr)) s = Shot{};
  return s;
}

TEST_F(PrbdiagProgram, NoArgumentShowsTheHelpAndEndsWithZero) {
  const auto r = Run({}, "<Enter>");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.console, kUsage + kPrompt);
}

TEST_F(PrbdiagProgram, InvalidProbeNumbers) {
  for (const char* probe : {"8", "-1", "x", ""}) {
    const auto r = Run({probe}, "<Enter>");
    EXPECT_EQ(r.status, 1) << probe;
    EXPECT_EQ(r.console, "\n\n*** ERROR: Invalid probe number: " + std::string(probe) + " ***" + kHint + kPrompt)
        << probe;
  }
  // Only Enter ends the wait: other keys before it are dropped.
  const auto r = Run({"9"}, "<a> <Esc> <Enter>");
  EXPECT_EQ(r.status, 1) << r.errors;
}

TEST_F(PrbdiagProgram, OutputNamesTooLongOrImpossibleAreRefusedBeforeAnythingIsMade) {
  const std::string long_name = std::string(36, 'A') + ".DAT";  // 40 characters
  for (const std::string& name : {long_name, std::string("NODIR\\AMP.DAT")}) {
    const auto r = Run({"0", name}, "<Enter>");
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.console, "\n\n*** ERROR: Cannot create output data file: " + name + " ***" + kHint + kPrompt);
  }
  EXPECT_FALSE(fs::exists(dir_ / long_name));
  // 39 characters are fine.
  const std::string fits = std::string(35, 'B') + ".DAT";
  // Esc is the only key in the script, yet one full pass of 200 lines is expected: the key ends
  // the run only after the pass has been written.
  const auto r = Run({"0", fits}, "<Esc>");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(CheckProfileFile(ReadFile(dir_ / fits)), 200);
}

TEST_F(PrbdiagProgram, AFailedCardTestShowsTheErrorsAndWaitsForEnter) {
  // The machine has only card 0 while probe 3 is asked for, so the card test fails at its first
  // step. The error entries come innermost first: EnablePcAccess, then its caller TestKelPc.
  const auto r = Run({"3", "AMP.DAT"}, "", "card 0\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console,
            "\n\n***** PROBLEM WITH KELPC CARD *****\n\n"
            "\n(3) Function: EnablePcAccess\n---Error: Unable to gain access"
            "\n(3) Function: TestKelPc\n---Error: Processor Test Failed");
  EXPECT_EQ(ReadFile(dir_ / "AMP.DAT"), "");  // made before the card test, as it always was
}

TEST_F(PrbdiagProgram, ThreePassesGive600Lines) {
  // Esc without any wait gives one pass, as the test of the 39-character name shows. The two waits
  // let two more passes run, hence 3 * 200 = 600 lines.
  const auto r = Run({"0", "AMP2.DAT"}, "<wait 1> <shot profile.png> <wait 1> <Esc>");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.console, kTestsPassed);
  EXPECT_EQ(CheckProfileFile(ReadFile(dir_ / "AMP2.DAT")), 600);
  Keep("profile.png", "profile.png");
  // The shot: three profiles in the plot (white, yellow, green), yellow key legend.
  const Shot s = ReadShot(dir_ / "profile.png");
  ASSERT_EQ(s.width, 640);
  // The area leaves out the frame lines: the plot runs from x = 60 to 60 + 519 = 579 and from y =
  // 430 up to 100. Bright and dark green are added together, so either shade of the third profile
  // counts.
  EXPECT_GT(s.Count(61, 101, 578, 429, 85, 255, 85) + s.Count(61, 101, 578, 429, 0, 170, 0), 200);
  // These rows hold the key legend, centred at 470, and stay clear of the distance legend at 450.
  EXPECT_GT(s.Count(0, 466, 639, 479, 255, 255, 85), 300);
}

TEST_F(PrbdiagProgram, SpaceThenEscRunsOneMorePassAndEndsWithZero) {
  // Esc during the pause lets the paused pass finish and still ends the run, but only after one
  // more pass: 2 * 200 = 400 lines.
  const auto r = Run({"0", "P.DAT"}, "<Space> <wait 3> <shot paused.png> <Esc>");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(CheckProfileFile(ReadFile(dir_ / "P.DAT")), 400);
  Keep("paused.png", "paused.png");
}

TEST_F(PrbdiagProgram, KindsAndZoomAsTheUserSeesThem) {
  // Only the exit status and the existence of the three shots are checked here. The wait after
  // each key gives the program time to act on it before the shot.
  const auto r = Run({"2"},
                     "<wait 1> <o> <wait 1> <shot ocean.png> <z> <wait 1> <shot zoom.png> <l> <wait 1> "
                     "<shot lab.png> <Esc>",
                     "card 2 probe=ocean\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  for (const char* shot : {"ocean.png", "zoom.png", "lab.png"}) Keep(shot, shot);
}

TEST_F(PrbdiagProgram, ASilentDspEndsWithTheErrorOnTheTerminal) {
  // The graphics screen as it closes: the error text written onto it first.
  const auto r = Run({"0", "S.DAT"}, "", "card 0 fault=dsp-silent\n", {"PCSIM_SCREENSHOT=silent.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, kTestsPassed +
                           "\n(0) Function: WaitForDspData\n---Error: Timeout waiting for data"
                           "\n(0) Function: ReadEchoProf\n---Error: \n");
  EXPECT_EQ(ReadFile(dir_ / "S.DAT"), "");
  Keep("silent.png", "silent.png");
}

TEST_F(PrbdiagProgram, AFullDiskEndsWithOneAndKeepsTheWholePasses) {
  // A pass is 200 lines of 20 bytes, 4000 bytes. Three of them take 12000 of the 12288 bytes, and
  // the 288 left would hold only a piece of the fourth, which must not stay in the file.
  SmallFileSystem disk(dir_ / "disk", 12 * 1024);
  const auto r = Run({"0", "DISK\\AMP.DAT"}, "<wait 20> <Esc>");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, kTestsPassed + "\n\n*** ERROR: Cannot write output data file: DISK\\AMP.DAT ***\n");
  const std::string bytes = ReadFile(disk.path() + "/AMP.DAT");
  EXPECT_EQ(CheckProfileFile(bytes), 600);  // 12000 bytes fit, the fourth pass does not
}

TEST_F(PrbdiagProgram, NoGraphicsAdapterEndsWithTheGraphicsError) {
  WriteFile(dir_ / "machine.txt", "clock virtual\ncard 0\n");
  WriteFile(dir_ / "keys.txt", "<Esc>");
  const auto r = testsupport::RunProgram(PRBDIAG_EXE, {"0"}, dir_.path().string(),
                                         {.env = {"PCSIM_MACHINE=machine.txt", "PCSIM_KEYS=keys.txt", "PCSIM_VIDEO=none"}});
  EXPECT_EQ(r.status, 1);
  // rfind with position 0 can match only at the very start, so this is a "begins with" test. The
  // graphics error's own text after the prefix is left open.
  EXPECT_EQ(r.console.rfind(kTestsPassed + " Graphics System Error: ", 0), 0u) << r.console;
}

}  // namespace
