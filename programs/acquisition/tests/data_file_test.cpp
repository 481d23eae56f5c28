/*
 * Checks the recording-file writer by comparing the files it leaves on disk with bytes assembled
 * independently at fixed offsets. The tests set the shared run globals directly, create a file,
 * store samples and close, then read the result back. They cover the header and record layouts,
 * the point at which the buffer is flushed, what happens to waiting bytes when an open or write
 * fails, and how automatic files are named and cut. Expected sizes follow from a 324-byte fixed
 * header, 254 bytes per recorded slot and 18 data bytes per slot in a record.
 */
#include "programs/acquisition/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/graphics/display.h"
#include "platform/graphics/graphics.h"
#include "programs/acquisition/recording_item.h"
#include "programs/acquisition/tests/byte_assembler.h"
#include "ui/graphics/items.h"
#include "ui/graphics/screen.h"
#include "programs/acquisition/tests/writer_fixture.h"

namespace {

constexpr const char* kPrefix = "\n\n*** JEX Error: ";

using DataFileTest = WriterTest;

TEST_F(DataFileTest, HeaderOfOneRecordedSlotIsByteExact) {
  JexHdr.ProbeStatus[0] = kProbeFailed;  // present but failed: no blocks at all
  Record({2});
  UserSetup = {};
  UserSetup.UN = 1;
  UserSetup.Temp = 12.5f;
  UserSetup.Sal = 35.0f;
  UserSetup.Cw = 1500.25f;
  UserSetup.SR = 25.0f;
  UserSetup.Ivr = 3;
  UserSetup.Isy = 1;
  UserSetup.Icomp = 1;
  UserSetup.Itm = 2;
  SetRf("RUN1.JEX");
  std::strcpy(UserSetup.FC3, "tank 3");
  JexSys = {0.04f, 601, 100000};
  JexProc = {40, 200, 10, 11, 5, 1, 24, 15, 50};
  JexConf[2].FileType = 'c';
  JexConf[2].FileVer = 3;
  std::strcpy(JexConf[2].SerialNum, "L0471");
  JexConf[2].ProbeNbeams = 3;
  JexConf[2].XformMat[0] = 1.5f;
  JexConf[2].CalCw = 1480.0f;
  JexCtl[2].Nlag = 2;
  JexCtl[2].Lag[1] = 77;
  JexCtl[2].VelRange = 0.3f;
  JexCtl[2].BoundaryRange = -1.0f;
  JexCtl[2].RangeFact2 = 0.01f;
  CurrentTime = {2026, 15, 6, 30, 12, 0, 9};

  ASSERT_EQ(CreateStandardRecordingFile(), 0) << ErrorText();

  // 324 fixed bytes and one 254-byte slot block make 578. Fields not set below must therefore be
  // zero in the file too.
  ByteAssembler want(578);
  want.Text(0, "FDQ 4.4").U8(7, 0);
  want.I16(8, 2026).U8(10, 15).U8(11, 6).U8(12, 30).U8(13, 12).U8(14, 0).U8(15, 9);
  const unsigned status[8] = {2, 3, 0, 3, 3, 3, 3, 3};
  for (int i = 0; i < 8; ++i) want.U8(16 + i, status[i]);
  // 24..47: the system configuration, all zero.
  want.I16(48, 1).F32(50, 12.5f).F32(54, 35.0f).F32(58, 1500.25f).F32(62, 25.0f);
  want.I16(66, 3).I16(68, 1).I16(70, 0).I16(72, 1).I16(74, 2).Text(76, "RUN1.JEX");
  want.Text(236, "tank 3");
  want.F32(296, 0.04f).I16(300, 601).I32(302, 100000);
  const int proc[9] = {40, 200, 10, 11, 5, 1, 24, 15, 50};
  // Nine 16-bit values from 306 end at 323, so the block of slot 2 starts at 324.
  for (int i = 0; i < 9; ++i) want.I16(306 + 2 * i, proc[i]);
  want.U8(324, 'c').U8(325, 3).Text(334, "L0471").I16(342, 3).F32(444, 1.5f).F32(484, 1480.0f);
  want.I16(488, 2).I16(498, 77).F32(532, 0.3f).F32(566, -1.0f).F32(574, 0.01f);
  EXPECT_EQ(Read("RUN1.JEX"), want.bytes());
  EXPECT_EQ(BytesInFile, 578);
  EXPECT_EQ(JexHeaderLength(), 578);
  // The header is counted in BytesInFile but leaves nothing waiting in the sample buffer.
  EXPECT_EQ(BytesInBuff, 0);
  EXPECT_EQ(DiskNumber, 3);
  EXPECT_EQ(FileCreationHour, 12);
}

TEST_F(DataFileTest, SampleRecordIsByteExactWithAndWithoutAnalogWords) {
  for (int ad : {1, 0}) {
    SCOPED_TRACE(ad);
    // Runs the fixture's set-up again so the second pass does not inherit the first one's state.
    SetUp();
    Record({2, 5});
    RecordADDat = UserSetup.AdOn = static_cast<std::int16_t>(ad);
    ASSERT_EQ(CreateStandardRecordingFile(), 0);
    JexDat[2] = {{0.12345f, -1.5f, 3.0f}, {10, 200, 255}, {99, 50, 0}};
    // Comparing bytes also catches a lost sign on -0.0, which a float comparison would accept.
    JexDat[5] = {{-0.0f, 1e-3f, -2.25f}, {1, 2, 3}, {4, 5, 6}};
    JexDat[4] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};  // not recorded
    EventCounter = 999;
    const std::int16_t analog[8] = {0, 1, 2047, 4095, 17, 256, -1, 100};
    std::memcpy(JexADDat, analog, sizeof analog);
    ASSERT_EQ(StoreJexSample(), 0);
    ASSERT_EQ(CloseRecordingFile(), 0);

    const int header = 324 + 2 * 254;
    ByteAssembler want;
    // Slot 2 fills bytes 0 to 17 and slot 5 bytes 18 to 35; the event counter follows at 36 and
    // the eight analog words, when recorded, at 38 to 53. That makes 38 or 54 bytes, and slot 4
    // leaves no gap.
    want.F32(0, 0.12345f).F32(4, -1.5f).F32(8, 3.0f).U8(12, 10).U8(13, 200).U8(14, 255);
    want.U8(15, 99).U8(16, 50).U8(17, 0);
    want.F32(18, -0.0f).F32(22, 1e-3f).F32(26, -2.25f);
    for (int i = 0; i < 6; ++i) want.U8(30 + i, 1 + i);
    want.I16(36, 999);
    if (ad)
      for (int i = 0; i < 8; ++i) want.I16(38 + 2 * i, analog[i]);
    const auto file = Read("TEST.JEX");
    ASSERT_EQ(file.size(), static_cast<std::size_t>(header + (ad ? 54 : 38)));
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + header, file.end()), want.bytes());
    EXPECT_EQ(JexSampleLength(), ad ? 54 : 38);
  }
}

TEST_F(DataFileTest, RecordsCarryTheBlocksTheirHeaderAnnounces) {
  // A system configuration with a compass and a pressure sensor: each slot block gets
  // its compass and sensor blocks, as a reader of the header expects them.
  Record({1});
  JexSysConf.CompassInstalled = 1;
  JexSysConf.PressInstalled = 1;
  ASSERT_EQ(CreateStandardRecordingFile(), 0);
  // 18 data bytes, 6 of compass, 6 of sensors and the 2-byte counter add up to 32.
  EXPECT_EQ(JexSampleLength(), 32);
  JexDat[1] = {{1.0f, 2.0f, 3.0f}, {4, 5, 6}, {7, 8, 9}};
  CompDat[1] = {3600, -12, 7};
  SensorDat[1] = {2150, 1013.25f};
  EventCounter = 42;
  ASSERT_EQ(StoreJexSample(), 0);
  ASSERT_EQ(CloseRecordingFile(), 0);
  ByteAssembler want;
  want.F32(0, 1.0f).F32(4, 2.0f).F32(8, 3.0f).U8(12, 4).U8(13, 5).U8(14, 6).U8(15, 7).U8(16, 8).U8(17, 9);
  want.I16(18, 3600).I16(20, -12).I16(22, 7).I16(24, 2150).F32(26, 1013.25f).I16(30, 42);
  const auto file = Read("TEST.JEX");
  ASSERT_EQ(file.size(), 578u + 32u);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 578, file.end()), want.bytes());
  EXPECT_EQ(file[24 + 4], 1) << "the header says so";
}

// The flush rule: a record that takes the buffer past 1500 bytes is followed by a flush.
struct FlushCase {
  const char* name;
  std::vector<int> slots;
  int analog;
  // 324 plus 254 per slot; eight slots give 2356.
  std::size_t header;
  // 18 per slot, 2 for the counter and 16 with analog words: 8 x 18 + 2 + 16 = 162.
  std::size_t record;
  int flush_at;  // the sample after which the first flush happens

  // GoogleTest calls this to print a failing case by its name.
  friend void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }
};

class FlushRule : public WriterTest, public ::testing::WithParamInterface<FlushCase> {};

TEST_P(FlushRule, FirstFlushAndStop) {
  const FlushCase& c = GetParam();
  // Slots accumulate over the calls, and the empty list leaves a file without slot blocks.
  for (int slot : c.slots) Record({slot});
  RecordADDat = UserSetup.AdOn = static_cast<std::int16_t>(c.analog);
  ASSERT_EQ(CreateStandardRecordingFile(), 0);
  EXPECT_EQ(JexSampleLength(), static_cast<int>(c.record));
  // At 10 samples a second, 20-byte records use 720000 bytes an hour.
  EXPECT_FLOAT_EQ(BytesToHours, static_cast<float>(1.0 / (c.record * 10.0 * 3600.0)));

  for (int n = 1; n < c.flush_at; ++n) {
    FillSample(n);
    ASSERT_EQ(StoreJexSample(), 0);
  }
  EXPECT_EQ(Read("TEST.JEX").size(), c.header) << "nothing flushed before";
  // The earlier records are still waiting; with one slot, 75 x 20 = 1500 is not yet past the
  // limit.
  EXPECT_EQ(BytesInBuff, static_cast<int>(c.record) * (c.flush_at - 1));

  FillSample(c.flush_at);
  ASSERT_EQ(StoreJexSample(), 0);
  const std::size_t flushed = c.header + c.record * static_cast<std::size_t>(c.flush_at);
  EXPECT_EQ(Read("TEST.JEX").size(), flushed);
  EXPECT_EQ(BytesInBuff, 0);
  EXPECT_EQ(BytesInFile, static_cast<std::int64_t>(flushed));

  // Stopped right after a flush: nothing more. With bytes waiting: they are written.
  ASSERT_EQ(CloseRecordingFile(), 0);
  EXPECT_EQ(Read("TEST.JEX").size(), flushed);
  // Storing still works after the close, since a later flush reopens the file by name and appends.
  FillSample(c.flush_at + 1);
  ASSERT_EQ(StoreJexSample(), 0);
  ASSERT_EQ(CloseRecordingFile(), 0);
  const auto file = Read("TEST.JEX");
  ASSERT_EQ(file.size(), flushed + c.record);
  // The last record's event counter sits in its last two or eighteen bytes.
  const std::size_t counter = file.size() - 2 - (c.analog ? 16 : 0);
  // Both bytes matter: the no-slot case expects 752, which does not fit in one.
  EXPECT_EQ(file[counter] | (file[counter + 1] << 8), c.flush_at + 1);
  EXPECT_EQ(BytesInBuff, 0);
}

// Each flush point is the first sample past 1500 bytes: 76 x 20 = 1520, 10 x 162 = 1620 and 751 x
// 2 = 1502. The one-slot and no-slot cases hit exactly 1500 one sample earlier, so they also show
// that reaching the limit does not flush.
INSTANTIATE_TEST_SUITE_P(
    Records, FlushRule,
    ::testing::Values(FlushCase{"OneSlot", {3}, 0, 578, 20, 76},
                      FlushCase{"EightSlotsAnalog", {0, 1, 2, 3, 4, 5, 6, 7}, 1, 2356, 162, 10},
                      FlushCase{"NoSlot", {}, 0, 324, 2, 751}),
    [](const ::testing::TestParamInfo<FlushCase>& param) { return std::string(param.param.name); });

// --- Failures -------------------------------------------------------------------------

TEST_F(DataFileTest, CreationFailuresReportTheName) {
  // The directory does not exist, so the open itself fails and nothing is written.
  SetRf("NODIR\\X.JEX");
  EXPECT_EQ(CreateStandardRecordingFile(), 1);
  EXPECT_EQ(ErrorText(), std::string(kPrefix) + "File: NODIR\\X.JEX CANNOT be created");

  ClearJexErrMsg();
  SetRf("/dev/full");  // every write there fails for want of space
  Record({0});
  EXPECT_EQ(CreateStandardRecordingFile(), 1);
  EXPECT_EQ(ErrorText(), std::string(kPrefix) + "Disk Full or Bad media writing to file: /dev/full");
  // The first block is 24 bytes: version text, start time and slot status, 8 each.
  EXPECT_EQ(BytesInFile, 24) << "the block is counted before it is written";
}

TEST_F(DataFileTest, FlushThatCannotOpenKeepsTheBufferForTheSameFile) {
  Record({0});
  ASSERT_EQ(CreateStandardRecordingFile(), 0);
  // 75 records of 20 bytes fill the buffer to 1500, one sample short of a flush.
  for (int n = 1; n <= 75; ++n) {
    FillSample(n);
    ASSERT_EQ(StoreJexSample(), 0);
  }
  const auto header = Read("TEST.JEX");
  // The file turns into something that cannot be opened for appending.
  std::filesystem::remove(dir().path() / "TEST.JEX");
  // A directory under the file's name makes the open for appending fail.
  std::filesystem::create_directory(dir().path() / "TEST.JEX");
  FillSample(76);
  EXPECT_EQ(StoreJexSample(), 1);
  EXPECT_EQ(ErrorText(), std::string(kPrefix) + "Disk Full or Bad media writing to file: TEST.JEX");
  EXPECT_EQ(BytesInBuff, 76 * 20) << "the bytes stay";
  EXPECT_EQ(BytesInFile, 578);

  // The error exit's close tries once more, into the same file.
  std::filesystem::remove(dir().path() / "TEST.JEX");
  // With the directory gone, the append creates the file anew, so it holds 76 records and no
  // header.
  EXPECT_EQ(CloseRecordingFile(), 0);
  const auto file = Read("TEST.JEX");
  ASSERT_EQ(file.size(), 76u * 20);
  // Record 76 starts at 75 x 20 and its counter is 18 bytes in.
  EXPECT_EQ(file[18 + 75 * 20], 76) << "the last record's event counter";
}

TEST_F(DataFileTest, ShortWriteDropsTheBufferAndCloseReportsItsFailure) {
  Record({0});
  ASSERT_EQ(CreateStandardRecordingFile(), 0);
  // Flushes open whatever UserSetup.RF names, so changing it after the creation sends them to a
  // device that opens but refuses the data.
  SetRf("/dev/full");
  for (int n = 1; n <= 75; ++n) ASSERT_EQ(StoreJexSample(), 0);
  EXPECT_EQ(StoreJexSample(), 1);
  // A failed write empties the buffer, unlike a failed open, because part of it may already be in
  // the file and a retry would duplicate that part.
  EXPECT_EQ(BytesInBuff, 0) << "nothing of a short write is written twice";
  EXPECT_EQ(BytesInFile, 578);

  // A final flush that fails makes the close fail, and its bytes go nowhere else.
  ClearJexErrMsg();
  ASSERT_EQ(StoreJexSample(), 0);
  EXPECT_EQ(CloseRecordingFile(), 1);
  EXPECT_EQ(ErrorText(), std::string(kPrefix) + "Disk Full or Bad media writing to file: /dev/full");
  EXPECT_EQ(BytesInBuff, 0);
  // The new name would catch leftover bytes: closing with an empty buffer must not even create the
  // file.
  SetRf("NEXT.JEX");
  EXPECT_EQ(CloseRecordingFile(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir().path() / "NEXT.JEX"));

  // The same after a failed open: the close retries once, then drops the bytes.
  SetRf("NODIR\\Y.JEX");
  ASSERT_EQ(StoreJexSample(), 0);
  EXPECT_EQ(CloseRecordingFile(), 1);
  SetRf("NEXT.JEX");
  EXPECT_EQ(CloseRecordingFile(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir().path() / "NEXT.JEX"));
}

TEST_F(DataFileTest, FileSizesPassTwoGigabytesWithoutWrapping) {
  Record({0});
  ASSERT_EQ(CreateStandardRecordingFile(), 0);
  // Starts just below the 32-bit limit, so the flush of 76 x 20 = 1520 bytes carries the count
  // past it.
  BytesInFile = INT32_MAX - 100;
  for (int n = 1; n <= 76; ++n) ASSERT_EQ(StoreJexSample(), 0);
  EXPECT_EQ(BytesInFile, std::int64_t{INT32_MAX} - 100 + 1520);
  DataFilePartition = 1;
  MaxDataFileSize = 102400;
  DataBufferIsEmpty = 1;
  // A count that had wrapped negative would lie under the size limit, and no cut would follow.
  EXPECT_EQ(TimeForNewAutoFile(), 1);
}

// --- Automatic files --------------------------------------------------------------------

class AutoFileTest : public WriterTest {
 protected:
  // Starts each test as the program's set-up leaves an automatic run, with the placeholder name in
  // RF, and adds one recorded slot.
  void SetUp() override {
    WriterTest::SetUp();
    AutoRecordingFile = 1;
    std::strcpy(DataFilePrefix, "AB");
    SetRf("AB######.JEX");
    Record({1});
  }
  // Stores samples `first` to `last` (event counters n % 1000).
  void Store(int first, int last) {
    // A failed assertion here leaves this helper but not the calling test.
    for (int n = first; n <= last; ++n) {
      FillSample(n);
      ASSERT_EQ(StoreJexSample(), 0) << "sample " << n << ErrorText();
    }
  }
  // Event counters of the samples in a one-slot file without analog words.
  std::vector<int> Counters(const std::string& name) const {
    const auto file = Read(name);
    std::vector<int> out;
    // Steps over the 578-byte header in 20-byte records, reading the counter at byte 18, low byte
    // first.
    for (std::size_t at = 578; at + 20 <= file.size(); at += 20)
      out.push_back(file[at + 18] | (file[at + 19] << 8));
    // A remainder would mean a torn record at the end.
    EXPECT_EQ((file.size() - 578) % 20, 0u) << name;
    return out;
  }
  static std::vector<int> Range(int first, int last) {
    std::vector<int> v;
    for (int n = first; n <= last; ++n) v.push_back(n);
    return v;
  }
  static std::string Rf(const std::vector<std::uint8_t>& file) {
    // The name sits at header byte 76 and the string ends at its terminator.
    return std::string(reinterpret_cast<const char*>(file.data()) + 76);
  }
};

TEST_F(AutoFileTest, NameComesFromPrefixAndTime) {
  ASSERT_EQ(CreateAutoRecordingFile(), 0);
  // Month 06, day 15 as F, hour 12 as C and minute 30 follow the prefix, so two files of the same
  // minute get the same name.
  EXPECT_STREQ(UserSetup.RF, "AB06FC30.JEX");
  const auto file = Read("AB06FC30.JEX");
  ASSERT_EQ(file.size(), 578u);
  EXPECT_EQ(Rf(file), "AB06FC30.JEX") << "the header holds the file's own name";
  EXPECT_EQ(FileCreationHour, 12);
}

TEST_F(AutoFileTest, ExistingNameIsNeverTouched) {
  dir().Write("AB06FC30.JEX", "keep");
  EXPECT_EQ(CreateAutoRecordingFile(), 1);
  EXPECT_EQ(ErrorText(),
            std::string(kPrefix) + " File: AB06FC30.JEX already exists. CANNOT overwrite ");
  EXPECT_EQ(dir().Read("AB06FC30.JEX"), "keep");
  EXPECT_STREQ(UserSetup.RF, "AB######.JEX") << "the name it held comes back";
}

TEST_F(AutoFileTest, CreationFailuresKeepTheOldName) {
  struct Case {
    const char* prefix;
    const char* message;
  } cases[] = {
      {"NODIR\\AB", "File: NODIR\\AB06FC30.JEX CANNOT be created"},
      // A name that cannot be held whole in RF is not created under a cut name.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "File: ABCDEFGHIJKLMNOPQRSTUVWXYZABCD06FC30.JE CANNOT be created"},
  };
  // The second prefix has 30 characters and the rest of the name 10; the message shows 39 of those
  // 40.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    ClearJexErrMsg();
    std::strcpy(DataFilePrefix, c.prefix);
    EXPECT_EQ(CreateAutoRecordingFile(), 1);
    EXPECT_EQ(ErrorText(), std::string(kPrefix) + c.message);
    EXPECT_STREQ(UserSetup.RF, "AB######.JEX");
  }
  // Rules out a file created under the shortened name.
  EXPECT_TRUE(std::filesystem::is_empty(dir().path()));
}

TEST_F(AutoFileTest, HourlyPartitionWaitsForAnEmptyCardBuffer) {
  CurrentTime = {2026, 15, 6, 59, 12, 0, 50};
  ASSERT_EQ(CreateAutoRecordingFile(), 0);
  ASSERT_STREQ(UserSetup.RF, "AB06FC59.JEX");
  DataBufferIsEmpty = 1;
  Store(1, 10);
  // The hour has changed from 12 to 13, which makes a cut due, but sample 11 still goes to the old
  // file because the cards have data waiting.
  CurrentTime = {2026, 15, 6, 0, 13, 0, 1};
  DataBufferIsEmpty = 0;  // the program is still catching up with the cards
  Store(11, 11);
  EXPECT_STREQ(UserSetup.RF, "AB06FC59.JEX");
  DataBufferIsEmpty = 1;
  // The cut comes before the sample is stored, so sample 12 opens the new file.
  Store(12, 12);
  EXPECT_STREQ(UserSetup.RF, "AB06FD00.JEX");
  EXPECT_EQ(FileCreationHour, 13);
  Store(13, 14);
  ASSERT_EQ(CloseRecordingFile(), 0);

  EXPECT_EQ(Counters("AB06FC59.JEX"), Range(1, 11));
  EXPECT_EQ(Counters("AB06FD00.JEX"), Range(12, 14)) << "the sample that cut is the first";
  const auto second = Read("AB06FD00.JEX");
  EXPECT_EQ(Rf(second), "AB06FD00.JEX");
  EXPECT_EQ(second[12], 0);   // StartTime minute
  EXPECT_EQ(second[13], 13);  // hour
  EXPECT_EQ(second[15], 1);   // second
}

TEST_F(AutoFileTest, PartitionRedrawsTheRecordingFileItem) {
  setenv("PCSIM_VIDEO", "headless", 1);
  Initialize_Graphics();
  InitMenuSystem();
  SetItemSize(0);
  ItemValueBackground = 8;
  ItemValueColor = 14;
  SetItemColor(0);
  ASSERT_EQ(MakeItem(&ItRF, "Recording To File      ", 10, 20, 0, 39, 0), 0);
  ItRF.Value = UserSetup.RF;
  CurrentTime = {2026, 15, 6, 59, 12, 0, 0};
  ASSERT_EQ(CreateAutoRecordingFile(), 0);
  DrawItem(&ItRF);
  const auto count = [](int color) {
    int n = 0;
    for (int y = ItRF.y1v; y <= ItRF.y2v; ++y)
      for (int x = ItRF.x1v; x <= ItRF.x2v; ++x) n += pc::GraphicsScreen().At(x, y) == color;
    return n;
  };
  // Paints the box in a colour the item does not use, so a pixel left of it shows a missing
  // redraw.
  pc::setfillstyle(pc::SOLID_FILL, 5);
  pc::bar(ItRF.x1v, ItRF.y1v, ItRF.x2v, ItRF.y2v);
  // A redraw that kept this viewport would land in the wrong place or be clipped away.
  pc::setviewport(100, 300, 400, 400, 1);  // a plot frame's, as the loop leaves it

  // Changing the hour makes the next sample cut; the minute stays 59, hence AB06FD59.
  CurrentTime.hour = 13;
  DataBufferIsEmpty = 1;
  Store(1, 1);
  EXPECT_STREQ(UserSetup.RF, "AB06FD59.JEX");
  EXPECT_EQ(count(5), 0) << "the value box was repainted";
  EXPECT_GT(count(14), 0) << "and the new name written";

  FiniMenuSystem();
  // The item is global, so it is emptied to keep later tests from redrawing it after graphics
  // close.
  ItRF = {};
  pc::closegraph();
}

TEST_F(AutoFileTest, SizePartitionCutsAfterTheLimitIsPassed) {
  DataFilePartition = 1;
  MaxDataFileSize = 2000;
  ASSERT_EQ(CreateAutoRecordingFile(), 0);
  DataBufferIsEmpty = 1;
  Store(1, 76);  // flushed at the 76th: 2098 bytes counted
  // The limit is compared with flushed bytes: up to sample 75 the count stays at 578, and the
  // flush at sample 76 takes it to 578 + 1520 = 2098.
  EXPECT_EQ(BytesInFile, 2098);
  // A new minute gives the next file a free name.
  CurrentTime.minute = 31;
  DataBufferIsEmpty = 0;
  Store(77, 77);
  EXPECT_STREQ(UserSetup.RF, "AB06FC30.JEX");
  DataBufferIsEmpty = 1;
  Store(78, 80);
  EXPECT_STREQ(UserSetup.RF, "AB06FC31.JEX");
  ASSERT_EQ(CloseRecordingFile(), 0);
  // Sample 77 was still in the buffer at the cut and must end up in the old file.
  EXPECT_EQ(Counters("AB06FC30.JEX"), Range(1, 77));
  EXPECT_EQ(Counters("AB06FC31.JEX"), Range(78, 80));
}

TEST_F(AutoFileTest, PartitionWithinTheSameMinuteKeepsRecordingIntoTheCurrentFile) {
  DataFilePartition = 1;
  MaxDataFileSize = 1000;
  ASSERT_EQ(CreateAutoRecordingFile(), 0);
  DataBufferIsEmpty = 1;
  Store(1, 300);  // from sample 77 on, every sample finds the new name taken
  EXPECT_STREQ(UserSetup.RF, "AB06FC30.JEX");
  const std::string refusal = std::string(kPrefix) + " File: AB06FC30.JEX already exists. CANNOT overwrite ";
  EXPECT_EQ(ErrorText(), refusal) << "one entry, not one per sample";

  CurrentTime.minute = 31;
  // Sample 301 is the first to find a free name, so the cut that was due since sample 77 happens
  // here.
  Store(301, 302);
  EXPECT_STREQ(UserSetup.RF, "AB06FC31.JEX");
  ASSERT_EQ(CloseRecordingFile(), 0);
  EXPECT_EQ(Counters("AB06FC30.JEX"), Range(1, 300)) << "nothing lost";
  EXPECT_EQ(Counters("AB06FC31.JEX"), Range(301, 302));
  EXPECT_EQ(ErrorText(), refusal);
}

TEST_F(AutoFileTest, PartitionThatCannotCreateEndsTheRunWithTheBufferWritten) {
  DataFilePartition = 1;
  MaxDataFileSize = 1000;
  ASSERT_EQ(CreateAutoRecordingFile(), 0);
  DataBufferIsEmpty = 1;
  Store(1, 80);
  std::strcpy(DataFilePrefix, "NODIR\\AB");
  CurrentTime.minute = 31;
  FillSample(81);
  // Called directly, not through Store, because this sample must fail. A name that cannot be
  // created stops the run, while a name already taken lets it go on.
  EXPECT_EQ(StoreJexSample(), 1);
  EXPECT_STREQ(UserSetup.RF, "AB06FC30.JEX");
  EXPECT_EQ(CloseRecordingFile(), 0);
  // Samples 77 to 80 were waiting and reach the old file at the latest with the close; sample 81
  // is not recorded.
  EXPECT_EQ(Counters("AB06FC30.JEX"), Range(1, 80));
}

TEST_F(AutoFileTest, StandardFilesNeverPartition) {
  AutoRecordingFile = 0;
  DataFilePartition = 1;
  // This is below even the 578-byte header, so an automatic run would be due for a cut at the
  // first sample.
  MaxDataFileSize = 100;
  SetRf("PLAIN.JEX");
  ASSERT_EQ(CreateStandardRecordingFile(), 0);
  DataBufferIsEmpty = 1;
  Store(1, 200);
  ASSERT_EQ(CloseRecordingFile(), 0);
  EXPECT_EQ(Counters("PLAIN.JEX"), Range(1, 200));
}

}  // namespace
