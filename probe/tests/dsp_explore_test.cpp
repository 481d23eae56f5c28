/*
 * Prints what one adjustment pass finds for a lab and an ocean probe with the boundary at several
 * distances; the only check is that the pass succeeds, so the figures are for reading.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "probe/fixtures/fixture_probes.h"
#include "probe/tests/dsp_rig.h"

TEST(Explore, Bounds) {
  for (int ocean = 0; ocean < 2; ++ocean)
    for (double d : {0.03, 0.05, 0.1, 0.2, 0.3, 0.6}) {
      char desc[200];
      std::snprintf(desc, sizeof desc, "card 0 probe=%s temp=12 sal=30 boundary=%g\n", ocean ? "ocean" : "lab", d);
      // Each distance gets a new rig, whose constructor clears the tables left by the last.
      DspRig rig(desc);
      rig.AddProbe(0, ocean ? fixtures::OceanProbeConf() : fixtures::LabProbeConf());
      rig.Setup(12, 30, 2);
      ASSERT_EQ(rig.Adjust(), 0) << JexErrMsg;
      const JexCtlType& c = JexCtl[0];
      std::printf("%s d=%.3f vol=%.4f bound=%.4f noise %d cs %d..%d ref %d %d lags %d %d\n", ocean ? "ocean" : "lab", d,
                  VolumeBoundaryRange[0], c.BoundaryRange, c.NoiseLevel[0], c.CSstat[0], c.CSstat[1], c.RefDac[0], c.RefDac[1], c.Nlag, c.Lag[0]);
    }
}
