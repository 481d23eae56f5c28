// The data-file reader on hand-built files of the current and every older layout.
#include <gtest/gtest.h>

#include <cmath>

#include "programs/export/jexread/jex_reader.h"
#include "programs/export/tests/jex_fixture.h"
#include "programs/export/tests/temp_dir.h"

namespace {

using fixture::Header;
using fixture::Record;
using jexport::JexReader;

// Writes hand-built file bytes to a temporary directory, reads them back through JexReader and
// compares the results with numbers worked out by hand. Open stores the file, opens it and reads
// the header; that fixes the record length and the layout, so it comes before any sample is read.
// Samples are then unpacked one by one with ReadJexSample or walked as raw bytes with NextRecords.
// The last test needs no file and sets the two lengths directly.
constexpr std::array<std::uint8_t, 8> kOneSlot = {0, 3, 3, 3, 3, 3, 3, 3};
// Slots 0 and 2 are present; 2 and 3 both count as absent.
constexpr std::array<std::uint8_t, 8> kTwoSlots = {0, 3, 0, 2, 3, 3, 3, 3};
constexpr std::array<std::uint8_t, 8> kNoSlot = {3, 3, 3, 3, 3, 3, 3, 3};
constexpr std::array<std::uint8_t, 8> kAllSlots = {0, 0, 0, 0, 0, 0, 0, 0};

// Members are destroyed in reverse order, so the reader goes before the directory that holds its
// file. The result stays -1 if Open stops before reading the header.
struct Opened {
  fixture::TempDir dir;
  JexReader reader;
  int result = -1;
};

// Fills the caller's object because ASSERT_TRUE needs a function that returns void. A failure
// there leaves only Open, so callers check the result themselves.
void Open(Opened& o, const std::vector<std::uint8_t>& bytes) {
  fixture::WriteFile(o.dir / "T.JEX", bytes);
  ASSERT_TRUE(o.reader.FpJex.Open(o.dir / "T.JEX"));
  o.result = o.reader.ReadJexConf();
}

TEST(ReadJexConf, HeaderAndRecordLengthsForEveryVersionRule) {
  struct Case {
    const char* name;
    const char* version;
    bool sysconf;
    std::array<std::uint8_t, 8> status;
    std::int8_t compass, temp, press;
    std::int16_t icomp, ad_on;
    // The expected header length, record length and flags for compass, sensor and analog blocks.
    int conf_length, sample_length, comp, sensor, ad;
  };
  // A record is 18 bytes per present slot, 6 more each for compass and sensor data, 2 for the
  // event counter and 16 for analog words: eight slots with everything give 8 * 30 + 2 + 16 = 258.
  // With Icomp 1, the 2.39 and 3.98 rows have 8 bytes per slot for the compass, two of them
  // skipped. Analog words appear only where ad_on is 1 and the version starts with capital FDQ.
  const Case cases[] = {
      {"FDQ 4.4 two slots, analog", "FDQ 4.4", true, kTwoSlots, 0, 0, 0, 1, 1, 832, 54, 0, 0, 1},
      {"FDQ 4.4 two slots", "FDQ 4.4", true, kTwoSlots, 0, 0, 0, 1, 0, 832, 38, 0, 0, 0},
      {"XYZ 3.99 compass and pressure", "XYZ 3.99", true, kTwoSlots, 1, 0, 1, 0, 1, 832, 62, 1, 1, 0},
      {"XYZ 3.99 temperature only", "XYZ 3.99", true, kOneSlot, 0, 1, 0, 0, 0, 578, 26, 0, 1, 0},
      {"FDQ 3.98 compass bytes", "FDQ 3.98", false, kOneSlot, 1, 1, 1, 1, 1, 554, 44, 1, 0, 1},
      {"FDQ 2.38 Icomp 2", "FDQ 2.38", false, kOneSlot, 0, 0, 0, 2, 0, 554, 20, 0, 0, 0},
      {"FDQ 2.39 Icomp 0", "FDQ 2.39", false, kOneSlot, 0, 0, 0, 0, 0, 554, 20, 0, 0, 0},
      {"FDQ 2.39 Icomp 1", "FDQ 2.39", false, kOneSlot, 0, 0, 0, 1, 0, 554, 28, 1, 0, 0},
      {"FDQ alone", "FDQ", false, kOneSlot, 0, 0, 0, 1, 1, 554, 36, 0, 0, 1},
      {"FDQ V4", "FDQ V4", false, kOneSlot, 0, 0, 0, 1, 1, 554, 36, 0, 0, 1},
      {"fdq 4.4 lower case", "fdq 4.4", true, kOneSlot, 0, 0, 0, 1, 1, 578, 20, 0, 0, 0},
      {"no slot", "FDQ 4.4", true, kNoSlot, 0, 0, 0, 1, 0, 324, 2, 0, 0, 0},
      {"no slot, analog", "FDQ 4.4", true, kNoSlot, 0, 0, 0, 1, 1, 324, 18, 0, 0, 1},
      {"no slot, old", "FDQ 2.0", false, kNoSlot, 0, 0, 0, 1, 0, 300, 2, 0, 0, 0},
      {"eight slots, everything", "FDQ 4.4", true, kAllSlots, 1, 1, 1, 1, 1, 2356, 258, 1, 1, 1},
  };
  for (const Case& c : cases) {
    // Names the case in failure messages, since all cases share the same checks.
    SCOPED_TRACE(c.name);
    Header h;
    h.version = c.version;
    h.system_config = c.sysconf;
    h.status = c.status;
    h.compass = c.compass;
    h.temp_sensor = c.temp;
    h.press_sensor = c.press;
    h.icomp = c.icomp;
    h.ad_on = c.ad_on;
    Opened o;
    Open(o, fixture::HeaderBytes(h));
    ASSERT_EQ(o.result, jexport::kReadOk);
    EXPECT_EQ(o.reader.ConfLength, c.conf_length);
    EXPECT_EQ(o.reader.SampleLength, c.sample_length);
    EXPECT_EQ(o.reader.RecordCompDat, c.comp);
    EXPECT_EQ(o.reader.RecordSensorDat, c.sensor);
    EXPECT_EQ(o.reader.RecordADDat, c.ad);
  }
}

TEST(ReadJexConf, TakesTheBlocksFromTheirPlaces) {
  Header h;
  h.version = "XYZ 3.99";
  h.status = kTwoSlots;
  h.press_sensor = 1;
  // The stored integers are scaled: 250000000 / 1e8 is 2.5, and the offset -150000 / 1e5 is -1.5.
  h.press_scale = 250000000;  // 2.5
  h.press_offset = -150000;   // -1.5
  h.sr = 12.5f;
  // Six characters fill the field without a NUL, so the check below builds its string with an
  // explicit length.
  h.slots[2].serial = "ABCDEF";
  h.slots[2].probe_type = -5;
  h.slots[2].noise = {1, 2, -3};
  Opened o;
  Open(o, fixture::HeaderBytes(h));
  ASSERT_EQ(o.result, jexport::kReadOk);
  const JexReader& r = o.reader;
  EXPECT_EQ(r.JexHdr.StartTime.year, 1997);
  EXPECT_EQ(r.JexHdr.StartTime.second, 9);
  EXPECT_EQ(r.UserSetup.SR, 12.5f);
  EXPECT_STREQ(r.UserSetup.FC1, "first comment");
  EXPECT_EQ(std::string(r.JexConf[2].SerialNum, 6), "ABCDEF");
  EXPECT_EQ(r.JexConf[2].ProbeType, -5);
  EXPECT_EQ(r.JexCtl[2].NoiseLevel[2], -3);
  EXPECT_EQ(r.JexConf[1].ProbeType, 0);  // absent slots stay zero
  EXPECT_FLOAT_EQ(r.PressScale, 2.5f);
  EXPECT_FLOAT_EQ(r.PressOffset, -1.5f);
  // The list of present probes is made by this separate call, which goes through o.reader because
  // r is const. Its entries are slot numbers, so the second one is 2.
  o.reader.GetProbesInFile();
  EXPECT_EQ(r.NprobesInFile, 2);
  EXPECT_EQ(r.ProbesInFile[0], 0);
  EXPECT_EQ(r.ProbesInFile[1], 2);
}

TEST(ReadJexConf, AFileShorterThanItsHeaderIsIncomplete) {
  Header h;
  h.status = kTwoSlots;
  const auto bytes = fixture::HeaderBytes(h);
  // The full header has 832 bytes. The cuts include one byte before and exactly at the end of the
  // first 24-byte block, one byte before the end of the last JexConf (741) and one byte before the
  // end of the file.
  for (const std::size_t cut : {std::size_t{0}, std::size_t{23}, std::size_t{24}, std::size_t{100},
                                bytes.size() - 91, bytes.size() - 1}) {
    Opened o;
    Open(o, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    EXPECT_EQ(o.result, jexport::kReadShort) << cut;
  }
}

TEST(ReadJexSample, UnpacksRecordsOfOldLayoutsAndStopsAtAPartialOne) {
  Header h;
  h.version = "FDQ 3.98";
  h.system_config = false;
  h.icomp = 1;
  h.ad_on = 1;
  auto file = fixture::HeaderBytes(h);
  // Values depend on s so that the two records differ: the headings are 3601 and 3602, the last
  // analog words 4096 and 4097.
  for (int s = 1; s <= 2; ++s) {
    Record rec;
    rec.Dat(0.5f * s, -1.0f, 2.0f, {10, 20, 30}, {40, 50, 60})
        .Comp(static_cast<std::int16_t>(3600 + s), -12, 7)
        .Skip2()
        .Event(static_cast<std::int16_t>(-1))
        .Analog({1, 2, 3, 4, 5, 6, 7, static_cast<std::int16_t>(4095 + s)});
    fixture::Append(file, rec);
  }
  file.resize(file.size() + 22);  // half a record
  Opened o;
  Open(o, file);
  ASSERT_EQ(o.result, jexport::kReadOk);
  JexReader& r = o.reader;
  ASSERT_EQ(r.SampleLength, 44);
  ASSERT_EQ(r.ReadJexSample(r.SampleLength), jexport::kReadOk);
  // The second read replaces the first sample, so the checks below expect the values for s = 2.
  ASSERT_EQ(r.ReadJexSample(r.SampleLength), jexport::kReadOk);
  EXPECT_EQ(r.JexDat[0].XYZVel[0], 1.0f);
  EXPECT_EQ(r.JexDat[0].Cm[2], 60);
  EXPECT_EQ(r.CompDat[0].Heading, 3602);
  EXPECT_EQ(r.CompDat[0].Pitch, -12);
  EXPECT_EQ(r.EventCounter, -1);
  EXPECT_EQ(r.JexADDat[7], 4097);
  EXPECT_EQ(r.ReadJexSample(r.SampleLength), jexport::kReadShort);
  EXPECT_EQ(r.CompDat[0].Heading, 3602);  // the previous sample stays
  // The record layout names the same places: compass bytes and two skipped bytes.
  EXPECT_EQ(r.Layout.JexDat[0], 0);
  EXPECT_EQ(r.Layout.CompDat[0], 18);
  // -1 marks a block that the records do not have. The event counter follows at 18 + 6 + 2 = 26.
  EXPECT_EQ(r.Layout.SensorDat[0], -1);
  EXPECT_EQ(r.Layout.EventCounter, 26);
  EXPECT_EQ(r.Layout.JexADDat, 28);
}

TEST(ReadJexSample, EightSlotsWithEveryBlockMakeWhole258ByteRecords) {
  Header h;
  h.status = kAllSlots;
  // Temperature alone is enough for the sensor block, which holds both temperature and pressure.
  h.compass = h.temp_sensor = 1;
  h.ad_on = 1;
  auto file = fixture::HeaderBytes(h);
  Record rec;
  // Each slot's parts stay together, 18 + 6 + 6 = 30 bytes, before the next slot's. Slot 3 gets
  // heading 300, temperature -3 and pressure 1.5.
  for (int s = 0; s < 8; ++s)
    rec.Dat(static_cast<float>(s), 0, 0, {static_cast<std::uint8_t>(s), 0, 0}, {0, 0, 0})
        .Comp(static_cast<std::int16_t>(100 * s), 0, 0)
        .Sensor(static_cast<std::int16_t>(-s), static_cast<float>(s) * 0.5f);
  rec.Event(999).Analog({0, 0, 0, 0, 0, 0, 0, 77});
  fixture::Append(file, rec);
  Opened o;
  Open(o, file);
  JexReader& r = o.reader;
  ASSERT_EQ(r.SampleLength, 258);
  ASSERT_EQ(r.ReadJexSample(r.SampleLength), jexport::kReadOk);
  for (int s = 0; s < 8; ++s) {
    EXPECT_EQ(r.JexDat[s].XYZVel[0], static_cast<float>(s));
    EXPECT_EQ(r.CompDat[s].Heading, 100 * s);
    EXPECT_EQ(r.SensorDat[s].Temp, -s);
    EXPECT_EQ(r.SensorDat[s].Press, static_cast<float>(s) * 0.5f);
  }
  EXPECT_EQ(r.EventCounter, 999);
  EXPECT_EQ(r.JexADDat[7], 77);
  for (int s = 0; s < 8; ++s) {
    EXPECT_EQ(r.Layout.JexDat[s], 30 * s);
    EXPECT_EQ(r.Layout.CompDat[s], 30 * s + 18);
    EXPECT_EQ(r.Layout.SensorDat[s], 30 * s + 24);
  }
  EXPECT_EQ(r.Layout.EventCounter, 240);
  EXPECT_EQ(r.Layout.JexADDat, 242);
}

// Runs of whole records straight from the read buffer, across its refills, up to a
// partial last record.
TEST(JexStream, NextRecordsGivesWholeRecordsUpToThePartialLastOne) {
  Header h;
  h.status = kTwoSlots;
  h.ad_on = 1;
  auto file = fixture::HeaderBytes(h);
  constexpr int kRecords = 6000;  // 324 KB: more than one buffer, not a multiple of it
  for (int s = 0; s < kRecords; ++s) {
    Record rec;
    rec.Dat(1, 2, 3, {1, 2, 3}, {4, 5, 6}).Dat(4, 5, 6, {7, 8, 9}, {1, 2, 3});
    // The record number is stored twice, in the event counter and in the last analog word, so a
    // lost, repeated or shifted record shows.
    rec.Event(static_cast<std::int16_t>(s)).Analog({0, 0, 0, 0, 0, 0, 0, static_cast<std::int16_t>(s)});
    fixture::Append(file, rec);
  }
  file.resize(file.size() + 53);  // all but one byte of a record
  Opened o;
  Open(o, file);
  ASSERT_EQ(o.result, jexport::kReadOk);
  JexReader& r = o.reader;
  ASSERT_EQ(r.SampleLength, 54);
  EXPECT_EQ(r.Layout.JexDat[0], 0);
  EXPECT_EQ(r.Layout.JexDat[1], -1);
  EXPECT_EQ(r.Layout.JexDat[2], 18);
  EXPECT_EQ(r.Layout.EventCounter, 36);
  EXPECT_EQ(r.Layout.JexADDat, 38);
  const std::size_t record = 54;
  int seen = 0;
  int calls = 0;
  for (std::size_t count = 0;; ++calls) {
    // The limit alternates between one below and one as large as the whole run, so that either the
    // limit or the buffered data can end a run.
    const std::size_t max_count = calls % 2 == 0 ? 1000 : kRecords;
    const std::uint8_t* p = r.FpJex.NextRecords(record, max_count, &count);
    if (p == nullptr) break;
    ASSERT_GE(count, 1u);
    ASSERT_LE(count, max_count);
    for (std::size_t i = 0; i < count; ++i, p += record, ++seen) {
      // Puts the little-endian number together from its bytes; offset 52 is the last analog word,
      // 38 + 2 * 7.
      ASSERT_EQ(p[36] | p[37] << 8, seen);
      ASSERT_EQ(p[52] | p[53] << 8, seen);
    }
  }
  EXPECT_EQ(seen, kRecords);
  EXPECT_FALSE(r.FpJex.error());
  // With all records in reach at once, two calls would do: 1000, then 5000. More than two means
  // that a run ended before its limit.
  EXPECT_GT(calls, 2);
}

// Sample numbers start at 1, so the offset is ConfLength + (n - 1) * SampleLength. For n =
// 215000001 the second term is 4300000000, more than 32 bits hold.
TEST(JexReader, SampleOffsetsDoNotWrapPastTwoGigabytes) {
  JexReader r;
  r.ConfLength = 578;
  r.SampleLength = 20;
  EXPECT_EQ(r.SampleOffset(1), 578);
  EXPECT_EQ(r.SampleOffset(215000001), 578 + 4300000000LL);
  EXPECT_EQ(r.SampleOffset(2147483647), 578 + 2147483646LL * 20);
  // Two whole records and half of a third count as 2.
  EXPECT_EQ(r.SamplesIn(578 + 2 * 20 + 10), 2);
}

}  // namespace
