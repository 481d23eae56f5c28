/*
 * Performs one averaged amplitude measurement on a card: load, settle, start, wait for the DSP,
 * reset, then copy the results out. The caller's buffer is written only after every earlier step
 * has succeeded.
 */
#include "programs/diagnostic/prbdiag/echo_profile.h"

#include "drivers/card/kelpc.h"
#include "platform/io.h"
#include "probe/dsp_blocks.h"
#include "probe/dsp_control.h"

JexCtlType EchoRunParameters() {
  JexCtlType r;
  r.Nlag = 1;
  r.Nxmt[0] = 6;
  r.FirstSamp[0] = 0;
  // 200 samples 3 cycles apart span 600 cycles, well within the 3000-cycle beam section.
  r.Nsamp = kProfileSamples;
  r.SampInterval = kSampleCycles;
  r.BeamDelay = 3000;
  r.PingDelay = 0;
  r.RefDac[0] = 0;
  r.RefDac[1] = 255;
  return r;
}

int ReadEchoProf(int slot, std::int16_t* profiles) {
  JexCtlType run = EchoRunParameters();
  const DspParType par = AmplitudeRunPar(kEchoPings, kProfileSamples);
  if (LoadAmplitudeRun(slot, run, par) != 0) {
    AddKelPcErrMsg(slot, "ReadEchoProf", "");
    return 1;
  }
  pc::delay(kEchoSettleMs);
  StartKelPcDsp(slot, 1);
  if (FiniEnsemble(slot, kEchoTimeout) != 0) {
    AddKelPcErrMsg(slot, "ReadEchoProf", "");
    return 1;
  }
  ResetKelPc(slot);
  ReadDataRam(slot, kProfilePage, kProfileAddress, profiles, kProfileWords);
  return 0;
}
