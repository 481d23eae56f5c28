/*
 * Translates the host's control, parameter and statistics structs to and from the 16-bit words
 * held in a card's data RAM, and prepares the blocks of an amplitude run. Encoder and decoder of a
 * block share the same word positions, so a change to one side needs the same change on the other.
 * The encoders write every word of their output, which therefore needs no clearing beforehand.
 */
#include "probe/dsp_blocks.h"

namespace {

std::uint16_t W(std::int16_t v) { return static_cast<std::uint16_t>(v); }
std::int16_t I(std::uint16_t w) { return static_cast<std::int16_t>(w); }

// Splitting goes through an unsigned copy so that negative values keep their bit pattern. 70000
// (0x00011170) becomes 0x1170 at `at` and 0x0001 at `at + 1`.
void PutLong(std::uint16_t* out, int at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  out[at] = static_cast<std::uint16_t>(u & 0xFFFF);
  out[at + 1] = static_cast<std::uint16_t>(u >> 16);
}
// Each half is widened to 32 unsigned bits before the shift; a plain 16-bit operand would be
// promoted to signed int, and a high word from 0x8000 up would reach its sign bit. Words 0xFFFE,
// 0xFFFF give -2.
std::int32_t GetLong(const std::uint16_t* in, int at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(in[at]) |
                                   (static_cast<std::uint32_t>(in[at + 1]) << 16));
}

}  // namespace

void EncodeDspCtl(const DspCtlType& c, std::uint16_t out[kDspCtlWords]) {
  using namespace dspctl;
  out[kGo] = W(c.PCDspGo);
  out[kTask] = W(c.PCDspTask);
  out[kSlave] = W(c.PCSlave);
  out[kExtSync] = W(c.PCExtSync);
  out[kFini] = W(c.PCDspFini);
  out[kErr] = W(c.PCDspErr);
  out[kState] = W(c.PCDspState);
  out[kEnsSeqNum] = W(c.PCEnsSeqNum);
  out[kUs20] = c.PCDspUs20;
  PutLong(out, kSecond, c.PCDspSecond);
}

DspCtlType DecodeDspCtl(const std::uint16_t in[kDspCtlWords]) {
  using namespace dspctl;
  DspCtlType c;
  c.PCDspGo = I(in[kGo]);
  c.PCDspTask = I(in[kTask]);
  c.PCSlave = I(in[kSlave]);
  c.PCExtSync = I(in[kExtSync]);
  c.PCDspFini = I(in[kFini]);
  c.PCDspErr = I(in[kErr]);
  c.PCDspState = I(in[kState]);
  c.PCEnsSeqNum = I(in[kEnsSeqNum]);
  c.PCDspUs20 = in[kUs20];
  c.PCDspSecond = GetLong(in, kSecond);
  return c;
}

void EncodeDspPar(const DspParType& p, std::uint16_t out[kDspParWords]) {
  using namespace dsppar;
  out[kNping] = W(p.PCNping);
  out[kNbeam] = W(p.PCNbeam);
  out[kNlag] = W(p.PCNlag);
  out[kNpulse] = W(p.PCNpulse);
  out[kNsamp] = W(p.PCNsamp);
  out[kWperPulse] = W(p.PCWperPulse);
  out[kWperLag] = W(p.PCWperLag);
  out[kWperBeam] = W(p.PCWperBeam);
  out[kACSNsamp] = W(p.PCACSNsamp);
  out[kNaccLags] = W(p.PCNaccLags);
  out[kNaccTerms] = W(p.PCNaccTerms);
  out[kWperEns] = W(p.PCWperEns);
  // Already unsigned, so it bypasses W, and the decoder must not pass it through I: a count of
  // 40000 would come back negative.
  out[kNCycPerPing] = p.PCNCycPerPing;
  // Fills words 13 and 14, which is why the next field starts at 15.
  PutLong(out, kNCycPerEns, p.PCNCycPerEns);
  out[kCorrTreshold] = p.PCCorrTreshold;
  out[kAnOutScale1] = p.PCAnOutScale1;
  out[kAnOutScale2] = p.PCAnOutScale2;
  for (int i = 0; i < 3; ++i) out[kNoiseLevel + i] = p.PCNoiseLevel[i];
  out[kPhaseToVel1] = p.PCPhaseToVel1;
  out[kUa1] = p.PCUa1;
  out[kUah1] = p.PCUah1;
  out[kPhaseToVel2] = p.PCPhaseToVel2;
  out[kUa2] = p.PCUa2;
  out[kUah2] = p.PCUah2;
  out[kPhaseToVel3] = p.PCPhaseToVel3;
  out[kUa3] = p.PCUa3;
  out[kUah3] = p.PCUah3;
  // The nine entries keep their array order in words 30 to 38, the end of the block.
  for (int i = 0; i < 9; ++i) out[kXformMat + i] = W(p.PCXformMat[i]);
}

DspParType DecodeDspPar(const std::uint16_t in[kDspParWords]) {
  using namespace dsppar;
  DspParType p;
  p.PCNping = I(in[kNping]);
  p.PCNbeam = I(in[kNbeam]);
  p.PCNlag = I(in[kNlag]);
  p.PCNpulse = I(in[kNpulse]);
  p.PCNsamp = I(in[kNsamp]);
  p.PCWperPulse = I(in[kWperPulse]);
  p.PCWperLag = I(in[kWperLag]);
  p.PCWperBeam = I(in[kWperBeam]);
  p.PCACSNsamp = I(in[kACSNsamp]);
  p.PCNaccLags = I(in[kNaccLags]);
  p.PCNaccTerms = I(in[kNaccTerms]);
  p.PCWperEns = I(in[kWperEns]);
  p.PCNCycPerPing = in[kNCycPerPing];
  p.PCNCycPerEns = GetLong(in, kNCycPerEns);
  p.PCCorrTreshold = in[kCorrTreshold];
  p.PCAnOutScale1 = in[kAnOutScale1];
  p.PCAnOutScale2 = in[kAnOutScale2];
  for (int i = 0; i < 3; ++i) p.PCNoiseLevel[i] = in[kNoiseLevel + i];
  p.PCPhaseToVel1 = in[kPhaseToVel1];
  p.PCUa1 = in[kUa1];
  p.PCUah1 = in[kUah1];
  p.PCPhaseToVel2 = in[kPhaseToVel2];
  p.PCUa2 = in[kUa2];
  p.PCUah2 = in[kUah2];
  p.PCPhaseToVel3 = in[kPhaseToVel3];
  p.PCUa3 = in[kUa3];
  p.PCUah3 = in[kUah3];
  for (int i = 0; i < 9; ++i) p.PCXformMat[i] = I(in[kXformMat + i]);
  return p;
}

// The positions are literal here, without named offsets: three cosine values, then three sine
// values, in the order EncodeDspCSstat uses.
DspCSstatType DecodeDspCSstat(const std::uint16_t in[kDspCSstatWords]) {
  DspCSstatType s;
  s.MinCos = I(in[0]);
  s.MaxCos = I(in[1]);
  s.MeanCos = I(in[2]);
  s.MinSin = I(in[3]);
  s.MaxSin = I(in[4]);
  s.MeanSin = I(in[5]);
  return s;
}

void EncodeDspCSstat(const DspCSstatType& s, std::uint16_t out[kDspCSstatWords]) {
  out[0] = W(s.MinCos);
  out[1] = W(s.MaxCos);
  out[2] = W(s.MeanCos);
  out[3] = W(s.MinSin);
  out[4] = W(s.MaxSin);
  out[5] = W(s.MeanSin);
}

// With one lag and one pulse, the words per pulse, lag and beam are equal. For Nsamp 200 each is
// 600, and PCACSNsamp is 600 too, but there the factor 3 is the number of beams. The products are
// narrowed to int16, so Nsamp may not exceed 10922 (3 x 10922 = 32766).
DspParType AmplitudeRunPar(std::int16_t Nping, std::int16_t Nsamp) {
  DspParType p;
  p.PCNping = Nping;
  p.PCNbeam = 3;
  p.PCNlag = 1;
  p.PCNpulse = 1;
  p.PCNsamp = Nsamp;
  p.PCWperPulse = static_cast<std::int16_t>(3 * Nsamp);
  p.PCWperLag = p.PCWperPulse;
  p.PCWperBeam = p.PCWperLag;
  p.PCACSNsamp = static_cast<std::int16_t>(3 * Nsamp);
  return p;
}

DspCtlType AmplitudeRunCtl() {
  DspCtlType c;
  c.PCDspTask = kDspTaskAmplitude;
  return c;
}
