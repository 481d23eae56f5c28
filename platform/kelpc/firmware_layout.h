// The data-RAM layout as the DSP program on a KelPc card reads and writes it: the host's
// control block (page 0, word 0, 11 words) and parameter block (page 0, word 32, 39
// words), the cos/sin statistics of an amplitude run (page 0, word 512), the ring of 256
// ensemble records of velocity collection (page 0, word 1024, 9 words each) and the
// amplitude profiles (page 1, word 4096, beam after beam). 32-bit fields take two words,
// low word first.
#pragma once

#include <cstdint>

namespace pc::kelpc::dsp {

constexpr std::uint16_t kCtlAddress = 0;
constexpr std::uint16_t kParAddress = 32;
constexpr std::uint16_t kStatAddress = 512;
constexpr std::uint16_t kRingAddress = 1024;
constexpr int kRecordWords = 9;
constexpr int kRingRecords = 256;
constexpr int kProfilePage = 1;
constexpr std::uint16_t kProfileAddress = 4096;
constexpr int kProfileWords = 8191 - 4096;  // up to the page-number word
constexpr int kCtlWords = 11;
constexpr int kParWords = 39;

// Control block words.
enum Ctl : int { kGo = 0, kTask, kSlave, kExtSync, kFini, kErr, kState, kEnsSeqNum, kUs20, kSecond };
// Parameter block words.
enum Par : int {
  kNping = 0, kNbeam, kNlag, kNpulse, kNsamp, kWperPulse, kWperLag, kWperBeam, kACSNsamp,
  kNaccLags, kNaccTerms, kWperEns, kNCycPerPing, kNCycPerEns, kCorrTreshold = 15, kAnOutScale1,
  kAnOutScale2, kNoiseLevel, kPhaseToVel1 = 21, kUa1, kUah1, kPhaseToVel2, kUa2, kUah2,
  kPhaseToVel3, kUa3, kUah3, kXformMat
};
static_assert(kXformMat + 9 == kParWords && kSecond + 2 == kCtlWords);

constexpr std::int16_t kTaskProfiles = 10;
constexpr std::int16_t kTaskVelocity = 11;

// PCDspErr codes of this program.
constexpr std::uint16_t kErrNotLoaded = 1;      // PCDspGo is not 1
constexpr std::uint16_t kErrUnknownTask = 2;    // neither 10 nor 11
constexpr std::uint16_t kErrInconsistent = 3;   // a derived word disagrees with its rule
constexpr std::uint16_t kErrOutOfRange = 4;     // a count, a mode or a cycle count is impossible
constexpr std::uint16_t kErrSamples = 5;        // the pings bring other sample counts than the block says

// PCDspState values.
constexpr std::uint16_t kStateRunning = 1;
constexpr std::uint16_t kStateFinished = 2;
constexpr std::uint16_t kStateFailed = 0xE;

}  // namespace pc::kelpc::dsp
