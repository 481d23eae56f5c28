// FDQ end to end on the simulated machine, driven by key scripts: the runs with and
// without recording, the options that end the program, bursts, event marks and the stop
// question, automatic files partitioned by size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/process.h"
#include "probe/value_lists.h"
#include "programs/acquisition/run_state.h"
#include "programs/acquisition/tests/fdq_fixture.h"

namespace {

using fdq_testing::FdqTest;
namespace fs = std::filesystem;

std::string Wait(int ms) { return fdq_testing::WaitMs(ms); }
const std::string kStop = "<A-F10> <Right> <Enter> ";

class FdqRun : public FdqTest {};

TEST_F(FdqRun, WithoutRecordingAStopEndsWithUAndSavesBothSetups) {
  SaveDisplay([](DisplaySetupType& d) { d.Its = 2; });
  EXPECT_EQ(Run("-gu", Wait(2000) + kStop), 0);
  EXPECT_TRUE(JexFiles().empty());
  EXPECT_TRUE(Exists("JEXUSER.SET"));
  LoadDisplaySetup();
  EXPECT_EQ(DisplaySetup.Its, 2) << "the display setup comes back as it was";
  EXPECT_TRUE(Exists("Ram.dat"));
  EXPECT_TRUE(Dsp(0).running()) << "option u leaves the cards running";
}

TEST_F(FdqRun, AutomaticFileHoldsEverySampleRead) {
  Write("JEXFILE.DEF", "RU HOURLY\r\n");
  SaveUser([](UserSetupType& u) {
    u.SR = 20.0f;
    u.AdOn = 1;
  });
  EXPECT_EQ(Run("-gfu", Wait(3000) + kStop), 0);
  const auto files = JexFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].substr(0, 2), "RU");
  const auto rec = Read(files[0]);
  const auto& r = rec->reader;
  EXPECT_EQ(std::string(r.JexHdr.SoftVer, 8), std::string("FDQ 4.4\0", 8));
  EXPECT_EQ(r.NprobesInFile, 1);
  EXPECT_EQ(r.RecordADDat, 1);
  EXPECT_STREQ(r.UserSetup.RF, files[0].c_str());
  EXPECT_EQ(r.UserSetup.SR, 20.0f);
  EXPECT_EQ(r.UserSetup.Icomp, 0) << "the start-up sets the coordinate system to 0";
  // About three seconds at 20 per second, every ensemble the master made is recorded.
  EXPECT_GT(rec->samples.size(), 40u);
  EXPECT_LT(rec->samples.size(), 80u);
  EXPECT_EQ(static_cast<std::int64_t>(rec->samples.size()), Dsp(0).ensembles())
      << "no ensemble is lost or read twice";
  int moving = 0;
  for (const auto& s : rec->samples) moving += s.dat[0].XYZVel[0] > 0.05f && s.dat[0].Cm[0] > 50;
  EXPECT_GT(moving, static_cast<int>(rec->samples.size()) / 2) << "the default water flows at 0.1 m/s";
  EXPECT_NEAR(rec->samples.back().analog[1], 2560, 8) << "1.25 V on channel 1";
  for (const auto& s : rec->samples) EXPECT_EQ(s.event_counter, 0);
}

TEST_F(FdqRun, BurstOf1200WithOptionEEndsAfterExactly1200RecordsAndResetsTheCards) {
  Write("JEXFILE.DEF", "B HOURLY\r\n");
  SaveUser([](UserSetupType& u) { u.SR = 25.0f; });
  SaveDisplay([](DisplaySetupType& d) {
    d.RecordingMode = 1;
    d.SampPerRun = 1200;
  });
  EXPECT_EQ(Run("-gef", ""), 0);
  const auto files = JexFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(Read(files[0])->samples.size(), 1200u);
  EXPECT_FALSE(Dsp(0).running()) << "option e resets the cards";
}

TEST_F(FdqRun, OptionsEAndUTogetherResetTheCardsAsEAlone) {
  Write("JEXFILE.DEF", "B HOURLY\r\n");
  SaveDisplay([](DisplaySetupType& d) {
    d.RecordingMode = 1;
    d.SampPerRun = 20;
  });
  EXPECT_EQ(Run("-geuf", ""), 0);
  EXPECT_FALSE(Dsp(0).running());
  EXPECT_EQ(Read(JexFiles().at(0))->samples.size(), 20u);
}

TEST_F(FdqRun, CtrlQStartsTheNextBurstWithTheEventCounterTenOn) {
  Write("JEXFILE.DEF", "B HOURLY\r\n");
  SaveDisplay([](DisplaySetupType& d) {
    d.RecordingMode = 1;
    d.SampPerRun = 30;
  });
  // 10 per second: the first burst ends after 3 s; F7 in the pause marks nothing.
  EXPECT_EQ(Run("-gfu", Wait(5000) + "<F7> " + Wait(500) + "<C-q> " + Wait(5000) + kStop), 0);
  const auto rec = Read(JexFiles().at(0));
  ASSERT_EQ(rec->samples.size(), 60u) << "two bursts, nothing recorded in the pauses";
  for (int k = 0; k < 30; ++k) EXPECT_EQ(rec->samples[k].event_counter, 0) << k;
  for (int k = 30; k < 60; ++k) EXPECT_EQ(rec->samples[k].event_counter, 10) << k;
}

TEST_F(FdqRun, F7MarksAreCountedInTheRecords) {
  Write("JEXFILE.DEF", "M HOURLY\r\n");
  EXPECT_EQ(Run("-gfu", Wait(1000) + "<F7> " + Wait(1000) + "<F7> <F7> " + Wait(1000) + kStop), 0);
  const auto rec = Read(JexFiles().at(0));
  ASSERT_GT(rec->samples.size(), 20u);
  std::vector<int> seen;
  for (const auto& s : rec->samples)
    if (seen.empty() || seen.back() != s.event_counter) seen.push_back(s.event_counter);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 3})) << "the counter only climbs, two marks at once give 3";
}

// A way out in the middle of a recording run (the graphics window closed ends the
// program through pc::Exit) keeps every sample read so far: the ones still in the
// buffer reach the file too.
TEST_F(FdqRun, AWayOutDuringARecordingKeepsEverySampleReadSoFar) {
  Write("JEXFILE.DEF", "W HOURLY\r\n");
  // Forked as it stands, so that the child records in this test's directory.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(Run("-gfu", "", [] {
                if (DispSampleNum == 10) pc::Exit(1);
              }),
              ::testing::ExitedWithCode(1), "");
  GTEST_FLAG_SET(death_test_style, style);
  const auto files = JexFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(Read(files[0])->samples.size(), 10u) << "10 records of 20 bytes: no flush was due yet";
}

TEST_F(FdqRun, StopQuestionEnterKeepsRunningRightEnterStops) {
  Write("JEXFILE.DEF", "S HOURLY\r\n");
  // "NO" is offered first: Enter at once goes on.
  EXPECT_EQ(Run("-gfu", Wait(1000) + "<A-F10> <Enter> " + Wait(3000) + kStop), 0);
  const auto rec = Read(JexFiles().at(0));
  EXPECT_GT(rec->samples.size(), 35u) << "the run went on after the first answer";
  // Esc closes the question as well, and a window takes the keys while it is open.
  EXPECT_EQ(Run("-gu", "<A-F10> <Esc> " + Wait(500) + "<A-F10> <Space> <F7> <Left> <Enter>"), 0);
}

TEST_F(FdqRun, SizePartitionsStartANewFileOnceTheLimitIsPassed) {
  Write("JEXFILE.DEF", "P SIZE 100\r\n");
  SaveUser([](UserSetupType& u) { u.SR = 100.0f; });
  SaveDisplay([](DisplaySetupType& d) {
    d.RecordingMode = 1;
    d.SampPerRun = 7000;  // 20 bytes a record: 140 kB
  });
  // The limit is passed 51 s into the run, in the next minute: the new name is free.
  machine().clock().SetWallTime({2026, 6, 15, 12, 0, 30});
  EXPECT_EQ(Run("-gef", ""), 0);
  const auto files = JexFiles();
  ASSERT_EQ(files.size(), 2u);
  std::size_t total = 0;
  for (const auto& name : files) {
    const auto rec = Read(name);
    EXPECT_STREQ(rec->reader.UserSetup.RF, name.c_str());
    total += rec->samples.size();
  }
  EXPECT_EQ(total, 7000u);
  const auto first = fs::file_size(dir().path() / files[0]);
  EXPECT_GT(first, 100u * 1024);
  EXPECT_LT(first, 100u * 1024 + 2048 + 100) << "the limit is tested after every flush";
}

}  // namespace
