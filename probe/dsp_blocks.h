// The interface between the host and the DSP program of a KelPc card: the places in the
// card's data RAM and the three blocks the host writes or reads there, word by word.
//
// Data RAM (four pages of 8192 16-bit words, one page register shared with the DSP):
//
//   page  word         words    content                               written by
//   0     0            11       DspCtlType, the control block         host; DSP: state
//   0     32           39       DspParType, the parameter block       host
//   0     512          6        DspCSstatType (task 10)               DSP
//   0     1024 + 9 e   9        ensemble record e of the ring, 0-255  DSP (task 11)
//   1     4096         Nbeam x Nsamp   amplitude profiles (task 10)   DSP
//   0-3   8191         1        the page's own number                 host
//
// DspCtlType (11 words)          DspParType (39 words)
//    0 PCDspGo                      0 PCNping      13 PCNCycPerEns (int32)  24 PCPhaseToVel2
//    1 PCDspTask                    1 PCNbeam      15 PCCorrTreshold        25 PCUa2
//    2 PCSlave                      2 PCNlag       16 PCAnOutScale1         26 PCUah2
//    3 PCExtSync                    3 PCNpulse     17 PCAnOutScale2         27 PCPhaseToVel3
//    4 PCDspFini                    4 PCNsamp      18 PCNoiseLevel[3]       28 PCUa3
//    5 PCDspErr                     5 PCWperPulse  21 PCPhaseToVel1         29 PCUah3
//    6 PCDspState                   6 PCWperLag    22 PCUa1                 30 PCXformMat[9]
//    7 PCEnsSeqNum                  7 PCWperBeam   23 PCUah1
//    8 PCDspUs20                    8 PCACSNsamp
//    9 PCDspSecond (int32)          9 PCNaccLags  10 PCNaccTerms  11 PCWperEns  12 PCNCycPerPing
//
// A 32-bit field takes two words, low word first, and starts at an odd word. Ensemble
// record, 9 words, for beams 1, 2, 3 in turn: velocity (int16, 0.1 mm/s), amplitude (low
// byte, counts), correlation (low byte, percent).
#pragma once

#include <cstdint>

// Places in the data RAM.
constexpr int kDspBlockPage = 0;
constexpr std::uint16_t kDspCtlAddress = 0;
constexpr std::uint16_t kDspParAddress = 32;
constexpr std::uint16_t kDspCSstatAddress = 512;
constexpr std::uint16_t kEnsRingAddress = 1024;
constexpr int kEnsRecordWords = 9;
constexpr int kEnsRingRecords = 256;
constexpr int kProfilePage = 1;
constexpr std::uint16_t kProfileAddress = 4096;
constexpr std::uint16_t kPageNumberAddress = 8191;

// DSP tasks.
constexpr std::int16_t kDspTaskAmplitude = 10;
constexpr std::int16_t kDspTaskVelocity = 11;

struct DspCtlType {
  std::int16_t PCDspGo = 0;      // 1: the block is loaded
  std::int16_t PCDspTask = 0;    // 10 amplitude profiles, 11 velocity collection
  std::int16_t PCSlave = 0;      // task 11: the card's mode byte, 0 master, 4 slave
  std::int16_t PCExtSync = 0;    // task 11: 0 none, 1 start on sync, 2 sample on sync
  std::int16_t PCDspFini = 0;    // set to 1 by the DSP when a run has finished
  std::int16_t PCDspErr = 0;     // set non-zero by the DSP on failure
  std::int16_t PCDspState = 0;   // the DSP's own
  std::int16_t PCEnsSeqNum = 0;  // task 11: ring index of the record written last
  std::uint16_t PCDspUs20 = 0;   // the DSP's own
  std::int32_t PCDspSecond = 0;  // the DSP's own
};

struct DspParType {
  std::int16_t PCNping = 0;
  std::int16_t PCNbeam = 0;
  std::int16_t PCNlag = 0;
  std::int16_t PCNpulse = 0;
  std::int16_t PCNsamp = 0;
  std::int16_t PCWperPulse = 0;    // 3 x PCNsamp
  std::int16_t PCWperLag = 0;      // PCNpulse x PCWperPulse
  std::int16_t PCWperBeam = 0;     // PCNlag x PCWperLag
  std::int16_t PCACSNsamp = 0;     // PCNbeam x PCNlag x PCNsamp x PCNpulse
  std::int16_t PCNaccLags = 0;     // task 11: PCNbeam x PCNlag
  std::int16_t PCNaccTerms = 0;    // task 11: 14 x PCNaccLags
  std::int16_t PCWperEns = 0;      // task 11: 3 x PCNbeam
  std::uint16_t PCNCycPerPing = 0; // task 11: half-slot ticks per ping, read unsigned
  std::int32_t PCNCycPerEns = 0;   // task 11: half-slot ticks per ensemble
  std::uint16_t PCCorrTreshold = 0;
  std::uint16_t PCAnOutScale1 = 0;
  std::uint16_t PCAnOutScale2 = 0;
  std::uint16_t PCNoiseLevel[3] = {};
  std::uint16_t PCPhaseToVel1 = 0;
  std::uint16_t PCUa1 = 0;
  std::uint16_t PCUah1 = 0;
  std::uint16_t PCPhaseToVel2 = 0;
  std::uint16_t PCUa2 = 0;
  std::uint16_t PCUah2 = 0;
  std::uint16_t PCPhaseToVel3 = 0;
  std::uint16_t PCUa3 = 0;
  std::uint16_t PCUah3 = 0;
  std::int16_t PCXformMat[9] = {};
};

struct DspCSstatType {
  std::int16_t MinCos = 0, MaxCos = 0, MeanCos = 0;
  std::int16_t MinSin = 0, MaxSin = 0, MeanSin = 0;
};

constexpr int kDspCtlWords = 11;
constexpr int kDspParWords = 39;
constexpr int kDspCSstatWords = 6;

// Word offsets within the blocks.
namespace dspctl {
constexpr int kGo = 0, kTask = 1, kSlave = 2, kExtSync = 3, kFini = 4, kErr = 5, kState = 6,
              kEnsSeqNum = 7, kUs20 = 8, kSecond = 9, kEnd = 11;
}
namespace dsppar {
constexpr int kNping = 0, kNbeam = 1, kNlag = 2, kNpulse = 3, kNsamp = 4, kWperPulse = 5,
              kWperLag = 6, kWperBeam = 7, kACSNsamp = 8, kNaccLags = 9, kNaccTerms = 10,
              kWperEns = 11, kNCycPerPing = 12, kNCycPerEns = 13, kCorrTreshold = 15,
              kAnOutScale1 = 16, kAnOutScale2 = 17, kNoiseLevel = 18, kPhaseToVel1 = 21,
              kUa1 = 22, kUah1 = 23, kPhaseToVel2 = 24, kUa2 = 25, kUah2 = 26,
              kPhaseToVel3 = 27, kUa3 = 28, kUah3 = 29, kXformMat = 30, kEnd = 39;
}
static_assert(dspctl::kEnd == kDspCtlWords && dspctl::kSecond % 2 == 1);
static_assert(dsppar::kEnd == kDspParWords && dsppar::kNCycPerEns % 2 == 1);

// The blocks as the words that go to the data RAM, and back.
void EncodeDspCtl(const DspCtlType& ctl, std::uint16_t out[kDspCtlWords]);
DspCtlType DecodeDspCtl(const std::uint16_t in[kDspCtlWords]);
void EncodeDspPar(const DspParType& par, std::uint16_t out[kDspParWords]);
DspParType DecodeDspPar(const std::uint16_t in[kDspParWords]);
DspCSstatType DecodeDspCSstat(const std::uint16_t in[kDspCSstatWords]);
void EncodeDspCSstat(const DspCSstatType& stat, std::uint16_t out[kDspCSstatWords]);

// The parameter block of a task-10 amplitude run over 3 beams: Nping pings of Nsamp
// samples per beam, one pulse per lag, the derived word counts; every other word 0.
DspParType AmplitudeRunPar(std::int16_t Nping, std::int16_t Nsamp);
// The control block of a task-10 run (SetupDsp adds Go, Fini and Err); other words 0.
DspCtlType AmplitudeRunCtl();
