// Unit words in labels, switched to English and back, and the shown values.
#include "probe/item_units.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "probe/value_lists.h"

namespace {

// Items made the way the screens make them, on the toolkit's heap blocks.
class ItemUnits : public ::testing::Test {
 protected:
  void SetUp() override { InitMenuSystem(); }
  void TearDown() override { FiniMenuSystem(); }
  ItemType Make(const char* label) {
    ItemType item{};
    EXPECT_EQ(MakeItem(&item, label, 10, 10, 0, 0, 0), 0);
    return item;
  }
};

TEST_F(ItemUnits, LabelsRoundTripExactly) {
  struct Case {
    const char* metric;
    const char* english;
  };
  const Case cases[] = {
      {"Water Temperature (\xF8" "C)  ", "Water Temperature (\xF8" "F)  "},
      // The blank before " (m/s)" goes, so the label keeps its length.
      {"Speed of Sound   (m/s)  ", "Speed of Sound  (ft/s)  "},
      {"Velocity Range  (cm/s)  ", "Velocity Range  (ft/s)  "},
      {"Distance to Boundary from (cm)", "Distance to Boundary from (in)"},
      {"Max Velocity (cm/s)", "Max Velocity (ft/s)"},
      {"Sampling Rate     (Hz)  ", "Sampling Rate     (Hz)  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metric);
    ItemType item = Make(c.metric);
    SetItemUnits(&item, 0);  // metric on a metric label changes nothing
    EXPECT_STREQ(item.Name, c.metric);
    for (int round = 0; round < 3; ++round) {
      SetItemUnits(&item, 1);
      EXPECT_STREQ(item.Name, c.english);
      SetItemUnits(&item, 1);  // twice is once
      EXPECT_STREQ(item.Name, c.english);
      SetItemUnits(&item, 0);
      EXPECT_STREQ(item.Name, c.metric);
    }
  }
}

TEST_F(ItemUnits, AnItemMadeAnewKeepsItsNewLabel) {
  ItemType item = Make("Velocity Range  (cm/s)  ");
  SetItemUnits(&item, 1);
  FiniMenuSystem();
  InitMenuSystem();
  // The same record made again with another label: that label is its original now.
  EXPECT_EQ(MakeItem(&item, "Speed of Sound   (m/s)  ", 10, 10, 0, 0, 0), 0);
  SetItemUnits(&item, 1);
  EXPECT_STREQ(item.Name, "Speed of Sound  (ft/s)  ");
  SetItemUnits(&item, 0);
  EXPECT_STREQ(item.Name, "Speed of Sound   (m/s)  ");
}

TEST(MakeUnitLabel, EveryPairInOrderAndCutToTheBuffer) {
  char out[40];
  MakeUnitLabel("(cm) and (cm/s) and (cm)", 1, out, sizeof out);
  EXPECT_STREQ(out, "(in) and (ft/s) and (cm)");  // first occurrence of each word only
  MakeUnitLabel("Metric", 1, out, 7);
  EXPECT_STREQ(out, "Englis");
}

std::string Shown(float v) {
  char s[32];
  std::snprintf(s, sizeof s, "%15.1f", static_cast<double>(v));
  return s;
}

TEST(ShownValues, EnglishUnitsAndBack) {
  EXPECT_EQ(Shown(ShownTemperature(20.0f, 1)), "           68.0");
  EXPECT_EQ(Shown(ShownTemperature(20.0f, 0)), "           20.0");
  EXPECT_EQ(Shown(ShownSoundSpeed(1482.3f, 1)), "         4863.2");
  EXPECT_EQ(Shown(ShownSoundSpeed(1482.3f, 0)), "         1482.3");
  EXPECT_EQ(CelsiusFromShown(122.0f, 1), 50.0f);
  EXPECT_EQ(CelsiusFromShown(28.0f, 1), static_cast<float>(-4.0 / 1.8));  // -2.2 °C admitted
  EXPECT_EQ(CelsiusFromShown(12.5f, 0), 12.5f);

  SetTemperatureLimits(1);
  EXPECT_EQ(MinTemp, 28.0f);
  EXPECT_EQ(MaxTemp, 122.0f);
  SetTemperatureLimits(0);
  EXPECT_EQ(MinTemp, -2.0f);
  EXPECT_EQ(MaxTemp, 50.0f);
}

}  // namespace
