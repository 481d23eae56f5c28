#include "probe/probe_tests.h"

#include "drivers/card/kelpc.h"
#include "probe/probe_tables.h"

int TestJexProbe(int p) {
  // An absent or dead card fails at the first step; its RAM is not tested behind it.
  int failed = EnablePcAccess(p);
  if (failed == 0) {
    ResetKelPc(p);
    StopKelPc(p);
    failed = TestTimingRam(p);
    if (failed == 0) failed = TestDataRam(p);
  }
  if (failed != 0) {
    AddKelPcErrMsg(p, "TestJexProbe", "Cannot Access Processor");
    return kProbeFailed;
  }
  return kProbeReady;
}

int CheckJexProbes() {
  bool any_ready = false;
  for (int i = 0; i < kProbeSlots; ++i) {
    ProbeStatus[i] = JexConf[i].FileNbytes != 0 ? static_cast<std::int8_t>(TestJexProbe(i))
                                                 : kProbeNotPresent;
    any_ready = any_ready || ProbeStatus[i] == kProbeReady;
  }
  return any_ready ? 0 : 1;
}
