// The probe adjustment display on the headless screen over simulated cards: its rows
// and values, the passes it makes and the keys that end them.
#include "probe/probe_conf_display.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_codes.h"
#include "probe/boundary.h"
#include "probe/fixtures/fixture_probes.h"
#include "probe/tests/display_rig.h"
#include "probe/value_lists.h"
#include "probe/velocity_range.h"

namespace {

const std::uint16_t kEsc = pc::NamedKeyWord(pc::NamedKey::kEsc, 0);
const std::uint16_t kF10 = pc::NamedKeyWord(pc::NamedKey::kF10, 0);

// Probes in slots 1 (a bed 10 cm beyond its sampling volume) and 4 (open water), and a
// defined slot 6 whose card failed its test.
class ProbeConfDisplay : public ::testing::Test {
 protected:
  ProbeConfDisplay() : screen_("card 1 boundary=0.1\ncard 4 boundary=none\n") {
    rig().AddProbe(1, fixtures::LabProbeConf());
    rig().AddProbe(4, fixtures::LabProbeConf());
    JexConf[6] = fixtures::LabProbeConf();
    ProbeStatus[6] = kProbeFailed;
    rig().Setup(20, 0, 4);
    SetScalingParameters();
  }
  DspRig& rig() { return screen_.rig(); }
  // Card resets so far: each pass resets every ready card the same number of times.
  int Resets() { return rig().card(1).ResetCount(); }

  DisplayRig screen_;
};

std::string Value(const ItemType& item) { return item.Value != nullptr ? item.Value : "(none)"; }

TEST_F(ProbeConfDisplay, RowsOfThePresentProbesAndTheirValues) {
  ASSERT_EQ(rig().Adjust(), 0) << JexErrMsg;
  VolumeBoundaryRange[6] = 0.5f;  // left from an earlier cycle: the failed card is not measured
  JexCtl[6].BoundaryRange = 0.6f;
  InitMenuSystem();
  MakeProbeConfDisplay();
  ShowProbeConfDisp();
  UpDateProbeConfDisplay();

  const int slots[] = {1, 4, 6};
  for (int k = 0; k < 3; ++k) {
    const int p = slots[k];
    SCOPED_TRACE(p);
    EXPECT_EQ(CnfItProbe[p].Yo, 130 + 25 * k);
    EXPECT_EQ(CnfItDistP[p].Yo, 130 + 25 * k);
    EXPECT_EQ(CnfItDistV[p].Xo, 220);
    EXPECT_EQ(CnfItVR[p].ValueLength, 19);
    EXPECT_EQ(Value(CnfItProbe[p]), "  " + std::to_string(p));
  }
  // Slot 1 sees its bed 10 cm (+ 4 mm) beyond the sampling volume.
  const double dv = std::stod(Value(CnfItDistV[1]));
  EXPECT_NEAR(dv, 10.4, 1.0) << Value(CnfItDistV[1]);
  EXPECT_EQ(Value(CnfItDistV[1]).size(), 10u);
  EXPECT_GT(std::stod(Value(CnfItDistP[1])), dv);
  EXPECT_EQ(Value(CnfItDistP[4]), "NOT DETECTED");
  EXPECT_EQ(Value(CnfItDistV[4]), "NOT DETECTED");
  EXPECT_EQ(Value(CnfItDistP[6]), "NOT DETECTED");
  EXPECT_EQ(Value(CnfItDistV[6]), "NOT DETECTED");
  for (int p : {1, 4}) {
    char want[32];
    std::snprintf(want, sizeof want, "%10.2f",
                  static_cast<double>(std::min(JexCtl[p].Ua[0] * 200 * 0.75f, MaxVelRange)));
    EXPECT_EQ(Value(CnfItVR[p]), want);
  }
  EXPECT_EQ(LastSelectedItem, &CnfItStart);
  EXPECT_STREQ(CnfItDistHdr.Name, "Distance to Boundary from (cm)");
  DisplayRig::Shot("probe_adjustment_display.png");
  FiniMenuSystem();
}

TEST_F(ProbeConfDisplay, DistancesAndVelocityAsShown) {
  struct Case {
    const char* name;
    int units, ivr, user_conf;
    float boundary, volume, ua;
    const char *tip, *vol, *vr;
  };
  const Case cases[] = {
      {"metric", 0, 4, 0, 0.25f, 0.1f, 0.4f, "     25.00", "     10.00", "     60.00"},
      {"capped to a 30 cm/s range", 0, 2, 0, 0.25f, 0.1f, 0.4f, "     25.00", "     10.00", "     30.00"},
      {"nothing at 0 and -1", 0, 4, 0, 0.0f, -1.0f, 0.4f, "NOT DETECTED", "NOT DETECTED", "     60.00"},
      {"English", 1, 4, 0, 0.254f, -1.0f, 0.3048f, "     10.00", "NOT DETECTED", "      1.50"},
      {"option c", 0, 4, 1, 0.25f, 0.1f, 0.4f, "     25.00", "     10.00", "USER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserSetup.UN = static_cast<std::int16_t>(c.units);
    UserSetup.Ivr = static_cast<std::int16_t>(c.ivr);
    UseUserConf = static_cast<std::int16_t>(c.user_conf);
    SetScalingParameters();
    JexCtl[1].BoundaryRange = c.boundary;
    VolumeBoundaryRange[1] = c.volume;
    JexCtl[1].Ua[0] = c.ua;
    InitMenuSystem();
    MakeProbeConfDisplay();
    UpDateProbeConfDisplay();
    EXPECT_EQ(Value(CnfItDistP[1]), c.tip);
    EXPECT_EQ(Value(CnfItDistV[1]), c.vol);
    EXPECT_EQ(Value(CnfItVR[1]), c.vr);
    EXPECT_STREQ(CnfItDistHdr.Name, c.units ? "Distance to Boundary from (in)" : "Distance to Boundary from (cm)");
    EXPECT_STREQ(CnfItVRHdr.Name, c.units ? "Max Velocity (ft/s)" : "Max Velocity (cm/s)");
    FiniMenuSystem();
  }
}

TEST_F(ProbeConfDisplay, OptionGMakesOnePassAndStarts) {
  AutoStart = 1;
  const int before = Resets();
  EXPECT_EQ(RunProbeConfDisplay(), 1);  // no key is waited for: the keyboard has none
  const int per_pass = Resets() - before;
  EXPECT_GT(per_pass, 0);
  EXPECT_EQ(MenuHeap.Count, 0);
  // The pass measured: the tables hold what the acquisition then uses.
  EXPECT_NEAR(VolumeBoundaryRange[1], 0.104, 0.01);
  EXPECT_EQ(VolumeBoundaryRange[4], -1.0f);
  EXPECT_GT(JexCtl[1].NoiseLevel[0], 0);
}

// Keys typed while a pass measures are acted on when it ends: all of them are read,
// and the last Esc or F10 decides.
TEST_F(ProbeConfDisplay, KeysOfOnePassTakenTogether) {
  AutoStart = 1;
  int before = Resets();
  const pc::Nanos start = rig().machine().clock().Now();
  RunProbeConfDisplay();
  const int per_pass = Resets() - before;
  const pc::Nanos pass_time = rig().machine().clock().Now() - start;
  AutoStart = 0;

  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;
    int result;
  };
  const Case cases[] = {
      {"Esc then F10", {kEsc, kF10}, 1},
      {"F10 then Esc", {kF10, kEsc}, 2},
      {"Esc then another key", {kEsc, pc::CharKeyWord('x')}, 2},
      {"F10 alone", {kF10}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Typed 5 ms into the pass, while the first amplitude run is under way.
    rig().machine().scheduler().At(rig().machine().clock().Now() + 5 * pc::kMilli, [&c] {
      for (std::uint16_t k : c.keys) pc::PushKey(k);
    });
    // Should a pass not end the display, an F10 in the next one ends it all the same.
    auto& scheduler = rig().machine().scheduler();
    const auto guard = scheduler.At(rig().machine().clock().Now() + pass_time * 3 / 2,
                                    [] { pc::PushKey(kF10); });
    before = Resets();
    EXPECT_EQ(RunProbeConfDisplay(), c.result);
    scheduler.Cancel(guard);
    EXPECT_EQ(Resets() - before, per_pass) << "one pass only";
    EXPECT_FALSE(pc::KeyWaiting());
  }
}

TEST_F(ProbeConfDisplay, WithoutKeysTheNextPassStartsAtOnce) {
  AutoStart = 1;
  int before = Resets();
  RunProbeConfDisplay();
  const int per_pass = Resets() - before;
  AutoStart = 0;
  // The script's Esc comes only at the third look at the keyboard.
  ASSERT_TRUE(pc::UseKeyScript("<wait 2> <Esc>"));
  before = Resets();
  EXPECT_EQ(RunProbeConfDisplay(), 2);
  EXPECT_EQ(Resets() - before, 3 * per_pass);
}

TEST_F(ProbeConfDisplay, FailedMeasurementEndsTheDisplay) {
  rig().AddProbe(2, fixtures::LabProbeConf());  // "ready", but no card answers in slot 2
  ClearJexErrMsg();
  pc::PushKey(kF10);
  EXPECT_EQ(RunProbeConfDisplay(), -1);
  EXPECT_NE(std::string(JexErrMsg).find("(2) Function: GetNoiseLevelAndCsSettings"), std::string::npos)
      << JexErrMsg;
  EXPECT_EQ(MenuHeap.Count, 0);
  EXPECT_TRUE(pc::KeyWaiting());  // the key was not taken
}

TEST(ProbeConfDisplayAlone, NoProbeDefinedShowsNoRows) {
  DisplayRig screen("card 0\n");  // every slot not present
  AutoStart = 1;
  EXPECT_EQ(RunProbeConfDisplay(), 1);
  EXPECT_EQ(MenuHeap.Count, 0);
  // Nothing below the headers but the key hints.
  for (int y = 130; y < 370; ++y)
    for (int x = 5; x < 630; x += 3) ASSERT_EQ(DisplayRig::At(x, y), 1) << x << "," << y;
}

}  // namespace
