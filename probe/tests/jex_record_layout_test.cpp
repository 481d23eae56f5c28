// The data file's layout by version: header length, record length, which blocks a
// record carries and where, for the acquisition program's files and the older ones.
#include "probe/jex_record_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Case {
  const char* version;
  std::array<std::uint8_t, 8> status;
  std::int8_t compass, temp, press;  // JexSysConf
  std::int16_t icomp, ad_on;         // UserSetup
  // Expected.
  bool system_config;
  int header, record;
  bool comp, sensor, analog, padding;
  // Offsets of the blocks of the first and the last present slot (-1: none), of the
  // event counter and of the analog words.
  std::array<int, 3> first;  // JexDat, CompDat, SensorDat
  std::array<int, 3> last;
  int event, words;
};

constexpr std::array<std::uint8_t, 8> kSlots0And2 = {0, 3, 0, 2, 3, 3, 3, 3};
constexpr std::array<std::uint8_t, 8> kSlot0 = {0, 3, 3, 3, 3, 3, 3, 3};
constexpr std::array<std::uint8_t, 8> kNone = {3, 3, 3, 3, 3, 3, 3, 3};
constexpr std::array<std::uint8_t, 8> kAll = {0, 0, 0, 0, 0, 0, 0, 0};

const Case kCases[] = {
    // The acquisition program's own files.
    {"FDQ 4.4", kSlots0And2, 0, 0, 0, 1, 1, true, 832, 54, false, false, true, false, {0, -1, -1}, {18, -1, -1}, 36, 38},
    {"FDQ 4.4", kSlot0, 0, 0, 0, 1, 0, true, 578, 20, false, false, false, false, {0, -1, -1}, {0, -1, -1}, 18, -1},
    {"FDQ 4.4", kNone, 0, 0, 0, 0, 1, true, 324, 18, false, false, true, false, {-1, -1, -1}, {-1, -1, -1}, 0, 2},
    // From 3.99 the installed sensors decide; no analog words without the letters FDQ.
    {"XYZ 3.99", kSlots0And2, 1, 0, 1, 0, 1, true, 832, 62, true, true, false, false, {0, 18, 24}, {30, 48, 54}, 60, -1},
    {"FDQ 4.4", kAll, 1, 1, 0, 0, 1, true, 2356, 258, true, true, true, false, {0, 18, 24}, {210, 228, 234}, 240, 242},
    {"FDQ 3.99", kNone, 1, 1, 1, 1, 0, true, 324, 2, false, false, false, false, {-1, -1, -1}, {-1, -1, -1}, 0, -1},
    // From 2.39 to below 3.99 Icomp decides, and each compass block has 2 bytes behind it.
    {"FDQ 3.98", kSlot0, 1, 1, 1, 1, 1, false, 554, 44, true, false, true, true, {0, 18, -1}, {0, 18, -1}, 26, 28},
    {"FDQ 3.98", kSlots0And2, 0, 0, 0, 2, 0, false, 808, 54, true, false, false, true, {0, 18, -1}, {26, 44, -1}, 52, -1},
    {"FDQ 3.00", kNone, 0, 0, 0, 1, 0, false, 300, 2, true, false, false, true, {-1, -1, -1}, {-1, -1, -1}, 0, -1},
    {"FDQ 2.39", kSlot0, 0, 0, 0, 1, 0, false, 554, 28, true, false, false, true, {0, 18, -1}, {0, 18, -1}, 26, -1},
    {"FDQ 2.39", kSlot0, 0, 0, 0, 0, 0, false, 554, 20, false, false, false, false, {0, -1, -1}, {0, -1, -1}, 18, -1},
    {"FDQ 2.38", kSlot0, 0, 0, 0, 2, 0, false, 554, 20, false, false, false, false, {0, -1, -1}, {0, -1, -1}, 18, -1},
    // No version number: the oldest layout, the analog words still by the letters.
    {"FDQ", kSlot0, 1, 1, 1, 1, 1, false, 554, 36, false, false, true, false, {0, -1, -1}, {0, -1, -1}, 18, 20},
    {"FDQ V4", kSlots0And2, 0, 0, 0, 1, 1, false, 808, 54, false, false, true, false, {0, -1, -1}, {18, -1, -1}, 36, 38},
    {"fdq 4.4", kSlot0, 0, 0, 0, 1, 1, true, 578, 20, false, false, false, false, {0, -1, -1}, {0, -1, -1}, 18, -1},
};

TEST(JexFileLayout, ByVersionSetupAndSlots) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.version) + " icomp " + std::to_string(c.icomp) + " ad " + std::to_string(c.ad_on) +
                 " header " + std::to_string(c.header));
    JexHdrType hdr;
    std::memset(hdr.SoftVer, 0, sizeof hdr.SoftVer);
    std::memcpy(hdr.SoftVer, c.version, std::min(std::strlen(c.version), sizeof hdr.SoftVer));
    std::memcpy(hdr.ProbeStatus, c.status.data(), 8);
    JexSystemConfigType sys;
    sys.CompassInstalled = c.compass;
    sys.TempInstalled = c.temp;
    sys.PressInstalled = c.press;
    UserSetupType setup;
    setup.Icomp = c.icomp;
    setup.AdOn = c.ad_on;

    const JexRecordLayout l = JexFileLayout(hdr, sys, setup);
    EXPECT_EQ(l.system_config, c.system_config);
    EXPECT_EQ(l.header_bytes, c.header);
    EXPECT_EQ(l.record_bytes, c.record);
    EXPECT_EQ(l.comp, c.comp);
    EXPECT_EQ(l.sensor, c.sensor);
    EXPECT_EQ(l.analog, c.analog);
    EXPECT_EQ(l.comp_padding, c.padding);
    EXPECT_EQ(l.EventCounter, c.event);
    EXPECT_EQ(l.JexADDat, c.words);
    std::vector<int> present;
    for (int s = 0; s < 8; ++s)
      if (c.status[s] == 0) present.push_back(s);
    ASSERT_EQ(l.slot_count, static_cast<int>(present.size()));
    for (int k = 0; k < l.slot_count; ++k) EXPECT_EQ(l.slots[k], present[k]);
    for (int s = 0; s < 8; ++s) {
      if (c.status[s] == 0) continue;
      EXPECT_EQ(l.JexDat[s], -1) << "absent slot " << s;
      EXPECT_EQ(l.CompDat[s], -1) << "absent slot " << s;
      EXPECT_EQ(l.SensorDat[s], -1) << "absent slot " << s;
    }
    if (!present.empty()) {
      const int first = present.front(), last = present.back();
      EXPECT_EQ((std::array<int, 3>{l.JexDat[first], l.CompDat[first], l.SensorDat[first]}), c.first);
      EXPECT_EQ((std::array<int, 3>{l.JexDat[last], l.CompDat[last], l.SensorDat[last]}), c.last);
    }
  }
}

TEST(JexFileVersion, SecondWordAsAFloat) {
  struct V {
    const char* text;
    float version;
  };
  const V cases[] = {{"FDQ 4.4", 4.4f},   {"XYZ 3.99", 3.99f}, {"FDQ", 0.0f},    {"FDQ V4", 0.0f},
                     {" FDQ 2.3", 2.3f}, {"FDQ 2.38x", 2.38f}, {"", 0.0f},      {"A\r2.5", 0.0f} /* GetWord skips blanks only */,
                     {"ABCDEFGH", 0.0f}, {"FDQ 12345", 1234.0f} /* eight characters */};
  for (const V& v : cases) {
    char soft_ver[8] = {};
    std::memcpy(soft_ver, v.text, std::min<std::size_t>(8, std::strlen(v.text)));
    EXPECT_EQ(JexFileVersion(soft_ver), v.version) << v.text;
  }
  char eight[8];
  std::memcpy(eight, "FDQ 3.99", 8);  // eight characters, no NUL
  EXPECT_EQ(JexFileVersion(eight), 3.99f);
}

TEST(JexFileVersion, ThresholdsCompareTheFloatWithTheDoubleExactly) {
  EXPECT_TRUE(VersionAtLeast(2.39f, kJexVersion239));
  EXPECT_FALSE(VersionAtLeast(2.38f, kJexVersion239));
  EXPECT_TRUE(VersionAtLeast(3.99f, kJexVersion399));
  EXPECT_FALSE(VersionAtLeast(3.98f, kJexVersion399));
  EXPECT_FALSE(VersionAbove(2.29f, kJexVersion229));  // 2.29f lies below 2.29
  EXPECT_TRUE(VersionAbove(2.30f, kJexVersion229));
  EXPECT_TRUE(VersionAbove(2.39f, kJexVersion239));  // 2.39f lies above 2.39
}

}  // namespace
