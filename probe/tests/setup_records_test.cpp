/*
 * Checks how the user setup, the display setup and the processing parameters are turned into bytes
 * and back. Expected records are put together by hand, field by field, and framed with a checksum,
 * so the layout is tested independently of the code that writes it. Tests either write such a file
 * and load it, or save and compare the file byte for byte. Loads and saves work on shared global
 * records, so the fixture fills these with odd values first, and loops over bad files spoil some
 * of them again before each load.
 */
#include "probe/setup_records.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "probe/sound_speed.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Hand-built record bytes: little-endian fields at the offsets of the stored layout.
void Put16(Bytes& b, std::size_t at, int v) {
  // A negative value is stored as two's complement, so -1 becomes FF FF.
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
// Floats are passed as their bit patterns: 12.5f is 0x41480000 and is stored as 00 00 48 41.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// No terminator is written. The zeros already in the record end the string, unless it fills its
// field, which the unterminated cases use on purpose. The caller must keep the text inside the
// record.
void PutStr(Bytes& b, std::size_t at, const std::string& s) {
  std::memcpy(b.data() + at, s.data(), s.size());
}
// The record followed by its checksum (0xA596 plus every byte), low byte first.
Bytes Framed(Bytes record) {
  // Only the low 16 bits are kept. The bytes of DisplayRecord add up to 398, or 0x18E, so its sum
  // is 0xA724, stored as 24 A7.
  unsigned sum = 0xA596;
  for (std::uint8_t byte : record) sum += byte;
  record.push_back(static_cast<std::uint8_t>(sum & 0xFF));
  record.push_back(static_cast<std::uint8_t>((sum >> 8) & 0xFF));
  return record;
}

// A user setup: English, 12.5 °C, 35.0, 1500.0 m/s, 25 Hz, Ivr 2, Isy 1, AdOn 1,
// Icomp 2, Itm 1, recording to C:\DATA\RUN1.JEX, two comments.
Bytes UserRecord() {
  // The file name has 40 bytes from offset 28, and the three comments 60 bytes each from 68, 128
  // and 188, which ends the record at 248. The second comment stays empty. The 59 letters of the
  // third leave one byte for the terminator.
  Bytes b(248, 0);
  Put16(b, 0, 1);
  Put32(b, 2, 0x41480000);   // 12.5f
  Put32(b, 6, 0x420C0000);   // 35.0f
  Put32(b, 10, 0x44BB8000);  // 1500.0f
  Put32(b, 14, 0x41C80000);  // 25.0f
  Put16(b, 18, 2);
  Put16(b, 20, 1);
  Put16(b, 22, 1);
  Put16(b, 24, 2);
  Put16(b, 26, 1);
  PutStr(b, 28, "C:\\DATA\\RUN1.JEX");
  PutStr(b, 68, "Flume 3, grid B");
  PutStr(b, 188, std::string(59, 'z'));
  return b;
}

// A display setup: burst, 100000 samples, Its 6, Idp 7, Ivs 7, Idf 8, Iad 8, Itr 3, 63.
Bytes DisplayRecord() {
  // Fields are packed without padding: the 32-bit sample count starts at offset 2.
  Bytes b(20, 0);
  Put16(b, 0, 1);
  Put32(b, 2, 100000);
  Put16(b, 6, 6);
  Put16(b, 8, 7);
  Put16(b, 10, 7);
  Put16(b, 12, 8);
  Put16(b, 14, 8);
  Put16(b, 16, 3);
  Put16(b, 18, 63);
  return b;
}

class SetupRecordsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Something other than the defaults, so that a load visibly replaces it.
    UserSetup.UN = 7;
    UserSetup.Ivr = 9;
    std::strcpy(UserSetup.RF, "junk");
    std::strcpy(OldRecordingFile, "stale");
    DisplaySetup.SampPerRun = -1;
    DisplaySetup.Iad = 77;
  }
  static void WriteFile(const char* name, const Bytes& bytes) { testsupport::WriteFile(name, bytes); }
  static Bytes ReadFile(const char* name) { return testsupport::ReadFileBytes(name); }

  static void ExpectDefaultUserSetup(const char* why) {
    SCOPED_TRACE(why);
    EXPECT_EQ(UserSetup.UN, 0);
    EXPECT_EQ(UserSetup.Temp, 20.0f);
    EXPECT_EQ(UserSetup.Sal, 0.0f);
    // The expected value is narrowed to float as the field is, so the comparison can be exact. The
    // next check pins the number itself, in case GetSoundSpeed changes.
    EXPECT_EQ(UserSetup.Cw, static_cast<float>(GetSoundSpeed(0, 20, 0)));
    EXPECT_NEAR(UserSetup.Cw, 1482.343, 0.001);
    EXPECT_EQ(UserSetup.SR, 10.0f);
    EXPECT_EQ(UserSetup.Ivr, 4);
    EXPECT_EQ(UserSetup.Isy, 0);
    EXPECT_EQ(UserSetup.AdOn, 0);
    EXPECT_EQ(UserSetup.Icomp, 1);
    EXPECT_EQ(UserSetup.Itm, 0);
    EXPECT_STREQ(UserSetup.RF, "NOT RECORDING");
    EXPECT_STREQ(UserSetup.FC1, "");
    EXPECT_STREQ(UserSetup.FC2, "");
    EXPECT_STREQ(UserSetup.FC3, "");
    EXPECT_STREQ(OldRecordingFile, "");
  }
  static void ExpectDefaultDisplaySetup(const char* why) {
    SCOPED_TRACE(why);
    EXPECT_EQ(DisplaySetup.RecordingMode, 0);
    EXPECT_EQ(DisplaySetup.SampPerRun, 1200);
    EXPECT_EQ(DisplaySetup.Its, 1);
    EXPECT_EQ(DisplaySetup.Idp, 0);
    EXPECT_EQ(DisplaySetup.Ivs, 5);
    EXPECT_EQ(DisplaySetup.Idf, 1);
    EXPECT_EQ(DisplaySetup.Iad, 8);
    EXPECT_EQ(DisplaySetup.Itr, 0);
    EXPECT_EQ(DisplaySetup.IscrCol, 24);
  }

  // The setup files are named without a path, so they belong in this directory, a new one for each
  // test.
  testsupport::ScratchDir dir_;
};

TEST_F(SetupRecordsTest, UserSetupLoadsFromAHandBuiltFile) {
  WriteFile("JEXUSER.SET", Framed(UserRecord()));
  LoadUserSetup();
  EXPECT_EQ(UserSetup.UN, 1);
  EXPECT_EQ(UserSetup.Temp, 12.5f);
  EXPECT_EQ(UserSetup.Sal, 35.0f);
  EXPECT_EQ(UserSetup.Cw, 1500.0f);
  EXPECT_EQ(UserSetup.SR, 25.0f);
  EXPECT_EQ(UserSetup.Ivr, 2);
  EXPECT_EQ(UserSetup.Isy, 1);
  EXPECT_EQ(UserSetup.AdOn, 1);
  EXPECT_EQ(UserSetup.Icomp, 2);
  EXPECT_EQ(UserSetup.Itm, 1);
  // Loading does not resume a recording: RF is reset, and the stored name moves to
  // OldRecordingFile without its extension.
  EXPECT_STREQ(UserSetup.RF, "NOT RECORDING");
  EXPECT_STREQ(OldRecordingFile, "C:\\DATA\\RUN1");
  EXPECT_STREQ(UserSetup.FC1, "Flume 3, grid B");
  EXPECT_STREQ(UserSetup.FC2, "");
  EXPECT_EQ(std::string(UserSetup.FC3), std::string(59, 'z'));
}

TEST_F(SetupRecordsTest, UserSetupSavesByteExactWithRecordingReset) {
  WriteFile("JEXUSER.SET", Framed(UserRecord()));
  LoadUserSetup();
  ASSERT_EQ(SaveUserSetup(), 0);
  Bytes expected = UserRecord();
  // The whole field is cleared first. "NOT RECORDING" is three characters shorter than the loaded
  // name, so the saved file must not keep the old "JEX" behind it.
  std::fill(expected.begin() + 28, expected.begin() + 68, 0);
  PutStr(expected, 28, "NOT RECORDING");
  EXPECT_EQ(ReadFile("JEXUSER.SET"), Framed(expected));
}

TEST_F(SetupRecordsTest, DefaultUserSetupIsStoredByteExact) {
  SetDefaultUserSetup();
  ASSERT_EQ(SaveUserSetup(), 0);
  Bytes expected(248, 0);
  Put32(expected, 2, 0x41A00000);  // 20.0f
  // The computed speed has no handy constant, so its float bits are taken directly. Fields not set
  // here are zero by default.
  Put32(expected, 10, std::bit_cast<std::uint32_t>(static_cast<float>(GetSoundSpeed(0, 20, 0))));
  Put32(expected, 14, 0x41200000);  // 10.0f
  Put16(expected, 18, 4);
  Put16(expected, 24, 1);
  PutStr(expected, 28, "NOT RECORDING");
  EXPECT_EQ(ReadFile("JEXUSER.SET"), Framed(expected));
}

TEST_F(SetupRecordsTest, UnusableUserSetupFilesGiveTheDefaults) {
  Bytes good = Framed(UserRecord());
  Bytes swapped = good;
  std::swap(swapped[248], swapped[249]);
  Bytes bad_sum = good;
  // Byte 100 lies behind the end of the first comment, so every field still reads as valid and
  // only the checksum can reveal the change.
  bad_sum[100] ^= 0x01;
  // The checksum is made after the change and is therefore right, so only the check of the field
  // itself can refuse these records.
  auto with = [](auto change) {
    Bytes record = UserRecord();
    change(record);
    return Framed(record);
  };
  struct Case { const char* what; Bytes file; };
  // The numbers are just outside their ranges, such as 5 and -1 for the velocity range. The
  // four-character name is given with an explicit length of 16, since a plain literal would stop
  // at its first zero and leave the rest of the old name in place.
  std::vector<Case> cases = {
      {"missing", {}},
      {"249 bytes", Bytes(good.begin(), good.end() - 1)},
      {"checksum swapped", swapped},
      {"bit flipped", bad_sum},
      {"units 2", with([](Bytes& b) { Put16(b, 0, 2); })},
      {"velocity range 5", with([](Bytes& b) { Put16(b, 18, 5); })},
      {"velocity range -1", with([](Bytes& b) { Put16(b, 18, -1); })},
      {"sync 3", with([](Bytes& b) { Put16(b, 20, 3); })},
      {"analog 2", with([](Bytes& b) { Put16(b, 22, 2); })},
      {"coordinates 3", with([](Bytes& b) { Put16(b, 24, 3); })},
      {"temperature mode 2", with([](Bytes& b) { Put16(b, 26, 2); })},
      {"file name unterminated", with([](Bytes& b) { PutStr(b, 28, std::string(40, 'R')); })},
      {"file name of 4 characters", with([](Bytes& b) { PutStr(b, 28, std::string("R.JE\0\0\0\0\0\0\0\0\0\0\0\0", 16)); })},
      {"file name empty", with([](Bytes& b) { std::fill(b.begin() + 28, b.begin() + 68, 0); })},
      {"comment unterminated", with([](Bytes& b) { PutStr(b, 128, std::string(60, 'c')); })},
  };
  for (const Case& c : cases) {
    fs::remove("JEXUSER.SET");
    if (!c.file.empty()) WriteFile("JEXUSER.SET", c.file);
    // The load before left the defaults here. Without odd values again, a load that did nothing
    // would pass.
    UserSetup.Ivr = 9;
    std::strcpy(OldRecordingFile, "stale");
    LoadUserSetup();
    ExpectDefaultUserSetup(c.what);
  }
}

TEST_F(SetupRecordsTest, OldRecordingFileTakesTheNameWithoutExtension) {
  struct Case { const char* rf; const char* old_name; };
  // Each load replaces what the previous one left.
  for (Case c : {Case{"C:\\DATA\\LONGNAME.JEX", "C:\\DATA\\LONGNAME"}, Case{"A:\\R.JEX", "A:\\R"},
                 Case{"NOT RECORDING", ""}, Case{"R.JEX", "R"}}) {
    Bytes record = UserRecord();
    // The names differ in length, so the rest of the longer one in UserRecord must not show behind
    // them.
    std::fill(record.begin() + 28, record.begin() + 68, 0);
    PutStr(record, 28, c.rf);
    WriteFile("JEXUSER.SET", Framed(record));
    LoadUserSetup();
    EXPECT_STREQ(OldRecordingFile, c.old_name) << c.rf;
    EXPECT_STREQ(UserSetup.RF, "NOT RECORDING");
    // The defaults would also give "NOT RECORDING" and an empty old name. Ivr tells the two apart:
    // 2 in the record, 4 by default.
    EXPECT_EQ(UserSetup.Ivr, 2) << "the record itself was used";
  }
}

TEST_F(SetupRecordsTest, DisplaySetupRoundTripsByteExact) {
  Bytes file = Framed(DisplayRecord());
  WriteFile("DISPLAY.SET", file);
  LoadDisplaySetup();
  EXPECT_EQ(DisplaySetup.RecordingMode, 1);
  EXPECT_EQ(DisplaySetup.SampPerRun, 100000);
  EXPECT_EQ(DisplaySetup.Its, 6);
  EXPECT_EQ(DisplaySetup.Idp, 7);
  EXPECT_EQ(DisplaySetup.Ivs, 7);
  EXPECT_EQ(DisplaySetup.Idf, 8);
  EXPECT_EQ(DisplaySetup.Iad, 8);
  EXPECT_EQ(DisplaySetup.Itr, 3);
  EXPECT_EQ(DisplaySetup.IscrCol, 63);
  // Removed so that the comparison reads what the save wrote, not the file made by hand above.
  fs::remove("DISPLAY.SET");
  ASSERT_EQ(SaveDisplaySetup(), 0);
  EXPECT_EQ(ReadFile("DISPLAY.SET"), file);
}

TEST_F(SetupRecordsTest, UnusableDisplaySetupFilesGiveTheDefaults) {
  Bytes good = Framed(DisplayRecord());
  Bytes swapped = good;
  std::swap(swapped[20], swapped[21]);
  struct Case { const char* what; Bytes file; };
  std::vector<Case> cases = {{"missing", {}},
                             {"21 bytes", Bytes(good.begin(), good.end() - 1)},
                             {"checksum swapped", swapped}};
  struct Field { const char* what; std::size_t at; int value; };
  // DisplayRecord holds the largest accepted value of each field tried here, such as time span 6
  // and probe 7. One more must be refused, so the two tests together fix the upper limits.
  for (Field f : {Field{"recording mode 2", 0, 2}, Field{"time span 7", 6, 7}, Field{"probe 8", 8, 8},
                  Field{"probe -1", 8, -1}, Field{"velocity scale 8", 10, 8}, Field{"averaging 9", 12, 9},
                  Field{"analog channel 9", 14, 9}, Field{"traces 4", 16, 4}}) {
    Bytes record = DisplayRecord();
    Put16(record, f.at, f.value);
    cases.push_back({f.what, Framed(record)});
  }
  for (const Case& c : cases) {
    fs::remove("DISPLAY.SET");
    // An empty byte vector stands for a missing file.
    if (!c.file.empty()) WriteFile("DISPLAY.SET", c.file);
    DisplaySetup.Iad = 77;
    LoadDisplaySetup();
    ExpectDefaultDisplaySetup(c.what);
  }
}

TEST_F(SetupRecordsTest, DefaultDisplaySetupIsStoredByteExact) {
  SetDefaultDisplaySetup();
  ASSERT_EQ(SaveDisplaySetup(), 0);
  // Only the fields whose default is not zero are filled in.
  Bytes expected(20, 0);
  Put32(expected, 2, 1200);
  Put16(expected, 6, 1);
  Put16(expected, 10, 5);
  Put16(expected, 12, 1);
  Put16(expected, 14, 8);
  Put16(expected, 18, 24);
  EXPECT_EQ(ReadFile("DISPLAY.SET"), Framed(expected));
}

TEST_F(SetupRecordsTest, AFailedSaveReportsOneAndKeepsTheOldFile) {
  // A directory with the file's name cannot be replaced by a file, which makes the save fail
  // whatever the user's rights are. It must still be there afterwards.
  fs::create_directory("DISPLAY.SET");
  EXPECT_EQ(SaveDisplaySetup(), 1);
  EXPECT_TRUE(fs::is_directory("DISPLAY.SET"));
  fs::create_directory("JEXUSER.SET");
  EXPECT_EQ(SaveUserSetup(), 1);
}

TEST(JexProc, DefaultsAndStoredLayout) {
  SetDefaultJexProc();
  std::uint8_t raw[18];
  EncodeJexProc(JexProc, raw);
  // Nine 16-bit values, low byte first, in the order of the fields.
  const std::uint8_t expected[18] = {40, 0, 200, 0, 10, 0, 10, 0, 5, 0, 1, 0, 24, 0, 15, 0, 50, 0};
  EXPECT_EQ(std::memcmp(raw, expected, 18), 0);

  // The nine values all differ, so two exchanged fields would show. 2, 1 gives 2 + 256 = 258, FF
  // FF gives -1, and 9, 0x80 is 0x8009, which as a signed number is 32777 - 65536 = -32759.
  const std::uint8_t stored[18] = {1, 0, 2, 1, 3, 0, 0xFF, 0xFF, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0x80};
  JexProcParType proc = DecodeJexProc(stored);
  EXPECT_EQ(proc.BoundaryNping, 1);
  EXPECT_EQ(proc.BoundaryNsamp, 258);
  EXPECT_EQ(proc.LagNoiseTreshold, -1);
  EXPECT_EQ(proc.CorrTreshold, -32759);
  EncodeJexProc(proc, raw);
  EXPECT_EQ(std::memcmp(raw, stored, 18), 0);
}

}  // namespace
