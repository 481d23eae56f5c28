// The card's data RAM is one contract with two sides: the host's blocks (dsp_blocks.h)
// and the simulated DSP program's layout (firmware_layout.h). Each side keeps its own
// constants, as a host and a firmware do; this test holds them against each other.
#include <gtest/gtest.h>

#include "platform/kelpc/firmware_layout.h"
#include "probe/dsp_blocks.h"

namespace {

namespace dsp = pc::kelpc::dsp;

// Each row pairs a host constant with its firmware counterpart under a readable name. The loop
// uses EXPECT_EQ, not ASSERT_EQ, so one run lists all the rows that differ. A constant that both
// sides come to share needs a row here, since the compiler sees two unrelated numbers and accepts
// any difference.
TEST(DataRamContract, PlacesAndSizesAgree) {
  struct Case { const char* what; int host; int firmware; };
  const Case cases[] = {
      {"control block", kDspCtlAddress, dsp::kCtlAddress},
      {"control words", kDspCtlWords, dsp::kCtlWords},
      {"parameter block", kDspParAddress, dsp::kParAddress},
      {"parameter words", kDspParWords, dsp::kParWords},
      {"cos/sin statistics", kDspCSstatAddress, dsp::kStatAddress},
      {"ensemble ring", kEnsRingAddress, dsp::kRingAddress},
      {"ensemble record words", kEnsRecordWords, dsp::kRecordWords},
      {"ensemble records", kEnsRingRecords, dsp::kRingRecords},
      {"profile page", kProfilePage, dsp::kProfilePage},
      {"profiles", kProfileAddress, dsp::kProfileAddress},
      {"end of the profiles: the page-number word", kPageNumberAddress,
       dsp::kProfileAddress + dsp::kProfileWords},
      {"amplitude task", kDspTaskAmplitude, dsp::kTaskProfiles},
      {"velocity task", kDspTaskVelocity, dsp::kTaskVelocity},
  };
  for (const Case& c : cases) EXPECT_EQ(c.host, c.firmware) << c.what;
  // The host's blocks sit in page 0 below the statistics; the ring ends below the profiles'
  // page-number word.
  EXPECT_EQ(kDspBlockPage, 0);
  // Start plus length is the address one past a block's last word, so <= lets neighbours touch but
  // not share a word. Moving or growing a block on both sides alike would still pass the table
  // above; these bounds are what catch an overlap.
  EXPECT_LE(kDspParAddress + kDspParWords, kDspCSstatAddress);
  EXPECT_LE(kDspCSstatAddress + kDspCSstatWords, kEnsRingAddress);
  // The ring's length is the product of record size and record count, so raising either one moves
  // its end towards the page-number word.
  EXPECT_LE(kEnsRingAddress + kEnsRecordWords * kEnsRingRecords, kPageNumberAddress);
}

// These are word offsets from the start of a block, not card addresses; the host adds
// kDspCtlAddress or kDspParAddress to reach the word. If one side moved a field alone, the host
// would write one word and the DSP would read another, with no error at compile time.
TEST(DataRamContract, EveryBlockWordIsWhereTheOtherSideLooks) {
  struct Case { const char* what; int host; int firmware; };
  // PCDspSecond is a long and takes two words, low word first; the row compares the first of them.
  const Case control[] = {
      {"PCDspGo", dspctl::kGo, dsp::kGo},           {"PCDspTask", dspctl::kTask, dsp::kTask},
      {"PCSlave", dspctl::kSlave, dsp::kSlave},     {"PCExtSync", dspctl::kExtSync, dsp::kExtSync},
      {"PCDspFini", dspctl::kFini, dsp::kFini},     {"PCDspErr", dspctl::kErr, dsp::kErr},
      {"PCDspState", dspctl::kState, dsp::kState},  {"PCEnsSeqNum", dspctl::kEnsSeqNum, dsp::kEnsSeqNum},
      {"PCDspUs20", dspctl::kUs20, dsp::kUs20},     {"PCDspSecond", dspctl::kSecond, dsp::kSecond},
  };
  for (const Case& c : control) EXPECT_EQ(c.host, c.firmware) << c.what;
  // Fields longer than a word are compared by their first word: PCNCycPerEns takes two,
  // PCNoiseLevel three and PCXformMat nine. A length that changed on one side shows in the row of
  // the field behind it. Nothing follows PCXformMat, so its length shows in the parameter word
  // count of the other test instead.
  const Case parameters[] = {
      {"PCNping", dsppar::kNping, dsp::kNping},
      {"PCNbeam", dsppar::kNbeam, dsp::kNbeam},
      {"PCNlag", dsppar::kNlag, dsp::kNlag},
      {"PCNpulse", dsppar::kNpulse, dsp::kNpulse},
      {"PCNsamp", dsppar::kNsamp, dsp::kNsamp},
      {"PCWperPulse", dsppar::kWperPulse, dsp::kWperPulse},
      {"PCWperLag", dsppar::kWperLag, dsp::kWperLag},
      {"PCWperBeam", dsppar::kWperBeam, dsp::kWperBeam},
      {"PCACSNsamp", dsppar::kACSNsamp, dsp::kACSNsamp},
      {"PCNaccLags", dsppar::kNaccLags, dsp::kNaccLags},
      {"PCNaccTerms", dsppar::kNaccTerms, dsp::kNaccTerms},
      {"PCWperEns", dsppar::kWperEns, dsp::kWperEns},
      {"PCNCycPerPing", dsppar::kNCycPerPing, dsp::kNCycPerPing},
      {"PCNCycPerEns", dsppar::kNCycPerEns, dsp::kNCycPerEns},
      {"PCCorrTreshold", dsppar::kCorrTreshold, dsp::kCorrTreshold},
      {"PCAnOutScale1", dsppar::kAnOutScale1, dsp::kAnOutScale1},
      {"PCAnOutScale2", dsppar::kAnOutScale2, dsp::kAnOutScale2},
      {"PCNoiseLevel", dsppar::kNoiseLevel, dsp::kNoiseLevel},
      {"PCPhaseToVel1", dsppar::kPhaseToVel1, dsp::kPhaseToVel1},
      {"PCUa1", dsppar::kUa1, dsp::kUa1},
      {"PCUah1", dsppar::kUah1, dsp::kUah1},
      {"PCPhaseToVel2", dsppar::kPhaseToVel2, dsp::kPhaseToVel2},
      {"PCUa2", dsppar::kUa2, dsp::kUa2},
      {"PCUah2", dsppar::kUah2, dsp::kUah2},
      {"PCPhaseToVel3", dsppar::kPhaseToVel3, dsp::kPhaseToVel3},
      {"PCUa3", dsppar::kUa3, dsp::kUa3},
      {"PCUah3", dsppar::kUah3, dsp::kUah3},
      {"PCXformMat", dsppar::kXformMat, dsp::kXformMat},
  };
  for (const Case& c : parameters) EXPECT_EQ(c.host, c.firmware) << c.what;
}

}  // namespace
