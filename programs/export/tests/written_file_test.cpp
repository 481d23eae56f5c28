// The export programs on a file written by the acquisition program's own writer: every
// value the writer recorded comes out of the matching exporter in its column.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "programs/acquisition/tests/writer_fixture.h"
#include "programs/export/tests/temp_dir.h"
#include "test_support/program_run.h"

namespace {

// The count must stay below 32768 / 8 for the analog values and event numbers to fit 16 bits; 120
// is far under that.
constexpr int kSamples = 120;  // past the first buffer flush
constexpr int kSlots[] = {1, 4};

// WriteFile, Run and Table work in the fixture's one directory, so the recorded file and the
// exporters' outputs lie side by side. The recorded values are formulas of the sample number, slot
// and index, which the test computes again rather than keeping a copy.
class WrittenFile : public WriterTest {
 protected:
  // Writes DATA.JEX: slots 1 and 4, the analog block, 20 samples a second.
  void WriteFile() {
    Record({kSlots[0], kSlots[1]});
    RecordADDat = 1;  // as the acquisition program sets it from the setup's analog input
    UserSetup.AdOn = 1;
    UserSetup.SR = 20.0f;
    UserSetup.UN = 0;  // metric: velocities in cm/s
    // The names become S1 and S4, which the test looks for in the header report.
    for (int slot : kSlots) std::snprintf(JexConf[slot].SerialNum, sizeof JexConf[slot].SerialNum, "S%d", slot);
    SetRf("DATA.JEX");
    ASSERT_EQ(CreateStandardRecordingFile(), 0) << ErrorText();
    // Counting from 1 lets n serve as the event counter and as the sample number asked of the
    // exporters; its table row is n - 1.
    for (int n = 1; n <= kSamples; ++n) {
      for (int slot : kSlots) {
        // The first value follows n, the second the slot, and the third is fixed, so samples,
        // slots or columns that change places show up as mismatches.
        JexDat[slot].XYZVel[0] = static_cast<float>(n) * 0.001f;
        JexDat[slot].XYZVel[1] = -0.01f * static_cast<float>(slot);
        JexDat[slot].XYZVel[2] = 0.12345f;
        for (int b = 0; b < 3; ++b) {
          // The sum peaks at 120 + 2 + 4 = 126, so this remainder never wraps; the one for Cm
          // does, first at n = 33, b = 1, where 100 becomes 0.
          JexDat[slot].Amp[b] = static_cast<std::uint8_t>((n + b + slot) % 256);
          JexDat[slot].Cm[b] = static_cast<std::uint8_t>((3 * n + b) % 100);
        }
      }
      // Each pair of sample and channel gets its own number, from 8 (n = 1, ch = 0) to 967 (n =
      // 120, ch = 7).
      for (int ch = 0; ch < 8; ++ch) JexADDat[ch] = static_cast<std::int16_t>(n * 8 + ch);
      EventCounter = static_cast<std::int16_t>(n);
      ASSERT_EQ(StoreJexSample(), 0) << ErrorText();
    }
    ASSERT_EQ(CloseRecordingFile(), 0) << ErrorText();
  }

  testsupport::ProgramRun Run(const char* exe, std::vector<std::string> args) {
    return testsupport::RunProgram(exe, args, dir().path().string());
  }

  // The output's lines, split into whitespace-separated words.
  std::vector<std::vector<std::string>> Table(const std::string& name) {
    // Splitting at whitespace leaves column widths out of the comparison. Blank lines give no row,
    // so the row count is the number of lines with text.
    std::istringstream in(fixture::ReadFile((dir().path() / name).string()));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::vector<std::string> row;
      for (std::string w; words >> w;) row.push_back(w);
      if (!row.empty()) rows.push_back(row);
    }
    return rows;
  }

  static std::string Fixed(double v, int decimals) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
  }
};

TEST_F(WrittenFile, EverySampleComesOutOfItsExporter) {
  WriteFile();
  // A failed ASSERT in WriteFile returns from WriteFile alone; without this check the exporters
  // would run on an incomplete file.
  ASSERT_FALSE(HasFatalFailure());

  struct Member { const char* exe; const char* ext; };
  for (Member m : {Member{READSPD_EXE, "VEL"}, Member{READECHO_EXE, "AMP"}, Member{READQUAL_EXE, "COR"}}) {
    SCOPED_TRACE(m.ext);
    const auto r = Run(m.exe, {"DATA", "OUT", "ALL", "1", std::to_string(kSamples)});
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_NE(r.console.find("A total of 120 samples have been extracted"), std::string::npos) << r.console;
    const auto rows = Table(std::string("OUT.") + m.ext);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kSamples));
    for (int n = 1; n <= kSamples; ++n) {
      const auto& row = rows[static_cast<std::size_t>(n - 1)];
      ASSERT_EQ(row.size(), 2u + 2 * 4) << "time, event counter, two groups of slot and three values: "
                                        << ::testing::PrintToString(row);
      // The time is the middle of the sample's interval: 0.5 / 20 = 0.025 for n = 1, 119.5 / 20 =
      // 5.975 for n = 120.
      EXPECT_EQ(row[0], Fixed((n - 0.5) / 20.0, 3));
      EXPECT_EQ(row[1], std::to_string(n));
      for (int g = 0; g < 2; ++g) {
        const int slot = kSlots[g];
        // Group g starts at column 2 + 4g: the slot is in column 2 or 6, its values in 3 to 5 or 7
        // to 9.
        EXPECT_EQ(row[2 + 4 * g], std::to_string(slot));
        for (int b = 0; b < 3; ++b) {
          const std::string& got = row[static_cast<std::size_t>(3 + 4 * g + b)];
          if (std::string(m.ext) == "VEL") {
            // The same float expressions as in WriteFile, widened to double only afterwards, so
            // the rounding matches the recorded value. The factor 100 gives cm/s: n = 120 is
            // recorded as 0.12 and expected as 12.0000.
            const float v[3] = {static_cast<float>(n) * 0.001f, -0.01f * static_cast<float>(slot), 0.12345f};
            EXPECT_EQ(got, Fixed(static_cast<double>(v[b]) * 100.0, 4)) << "sample " << n;
          } else if (std::string(m.ext) == "AMP") {
            EXPECT_EQ(got, std::to_string((n + b + slot) % 256)) << "sample " << n;
          } else {
            EXPECT_EQ(got, std::to_string((3 * n + b) % 100)) << "sample " << n;
          }
        }
      }
    }
  }

  // Analog rows have 18 columns: two leading ones, not compared here, then a channel number and
  // value per channel. For n = 1, ch = 7, column 16 holds 7 and column 17 holds 15.
  const auto a = Run(READANLG_EXE, {"DATA", "OUT", "ALL", "1", std::to_string(kSamples)});
  EXPECT_EQ(a.status, 0) << a.console;
  const auto rows = Table("OUT.A_D");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kSamples));
  for (int n = 1; n <= kSamples; ++n) {
    const auto& row = rows[static_cast<std::size_t>(n - 1)];
    ASSERT_EQ(row.size(), 2u + 8 * 2);
    for (int ch = 0; ch < 8; ++ch) {
      EXPECT_EQ(row[static_cast<std::size_t>(2 + 2 * ch)], std::to_string(ch));
      EXPECT_EQ(row[static_cast<std::size_t>(3 + 2 * ch)], std::to_string(n * 8 + ch)) << "sample " << n;
    }
  }

  const auto h = Run(READHDR_EXE, {"DATA", "OUT"});
  EXPECT_EQ(h.status, 0) << h.console;
  const std::string report = fixture::ReadFile((dir().path() / "OUT.CTL").string());
  EXPECT_NE(report.find("Probe 1 - Serial Number:     S1"), std::string::npos) << report;
  EXPECT_NE(report.find("Probe 4 - Serial Number:     S4"), std::string::npos) << report;
  EXPECT_NE(report.find("# of Samples in File ----        120"), std::string::npos) << report;
  EXPECT_NE(report.find("A/D Data ----------------     PRESENT"), std::string::npos) << report;
}

}  // namespace
