// Ping patterns of the KelPc card's timing RAM, built in a memory image.
//
// The card steps through its timing RAM one byte per slot at RAM_FREQUENCY; each byte
// drives, during its slot, the beam switch (bits 0-1), the transmitter (0x08) and its
// phase (0x10), the DSP's sample strobe (0x20), beam 1's first-sample window (0x40) and,
// on the master card, the end mark (0x80). A ping has three sections, one per receive
// beam, each BeamDelay slots long; section b starts at slot BeamDelay * (b - 1) and its
// positions count from the slot after that.
//
// The builders OR bits into the image (the first slot of each section is cleared before
// that section is built) and return the pattern length 3 * BeamDelay whatever the number
// of beams. They never write outside the image: a slot outside it is left alone and the
// image remembers that the pattern did not fit, so the loader refuses it.
#pragma once

#include <cstdint>
#include <memory>

// Slot bits.
constexpr std::uint8_t kSlotTransmit = 0x08;
constexpr std::uint8_t kSlotPhase = 0x10;
constexpr std::uint8_t kSlotStrobe = 0x20;
constexpr std::uint8_t kSlotFirstWindow = 0x40;
constexpr std::uint8_t kSlotEndMark = 0x80;

// Beam select codes of beams 1, 2 and 3.
extern const std::uint8_t BeamEnableMask[3];
// Chip strings of the coded pulses -1 to -7; each chip lasts 2 slots.
extern const char* const CodedPulse[7];

// What the builders read of a probe's run parameters (the probe control fills it from
// its JexCtlType record). Nxmt holds pulse codes: n >= 1 a plain pulse of n slots, -1 to
// -7 a coded pulse, anything else none; the others are counts or numbers of slots.
struct PingTiming {
  std::int16_t Nlag = 0;
  std::int16_t Nxmt[3] = {};
  std::int16_t Lag[3] = {};
  std::int16_t LagDelay[3] = {};
  std::int16_t FirstSamp[3] = {};
  std::int16_t Nsamp = 0;
  std::int16_t SampInterval = 0;
  std::int16_t BeamDelay = 0;
};

constexpr int kTimingImageBytes = 32000;

// The work buffer of one load: 32000 bytes, all 0 at first, of which the first `length`
// are the image that goes to the card. Writes outside the image are dropped and counted.
class TimingImage {
 public:
  // Takes the buffer from the heap; allocated() is false when there was none.
  explicit TimingImage(int length);

  bool allocated() const { return bytes_ != nullptr; }
  int length() const { return length_; }
  const std::uint8_t* bytes() const { return bytes_.get(); }
  std::uint8_t at(int slot) const { return bytes_[slot]; }
  // True while no builder tried to write outside the image.
  bool fits() const { return !overflow_; }

  void Or(int slot, std::uint8_t bits);
  void Put(int slot, std::uint8_t value);
  // ORs `bits` into slots first..last inclusive.
  void OrRange(int first, int last, std::uint8_t bits);
  // Marks the pattern as not fitting (a builder met something it cannot build).
  void Refuse() { overflow_ = true; }

 private:
  bool Inside(int slot);

  std::unique_ptr<std::uint8_t[]> bytes_;
  int length_;
  bool overflow_ = false;
};

// Writes the pulse of code n from slot q; returns the slots it covers: n, 14, 6 or 0.
int SetPulse(int n, TimingImage& image, int q);
// The amplitude-profile ping: one pulse Nxmt[0] per beam and Nsamp strobes.
int SetAmpPing(int beams, const PingTiming& t, TimingImage& image);
// The velocity ping: per lag a pulse pair Lag[k] apart and the strobe pairs.
int SetVelPing(int beams, const PingTiming& t, TimingImage& image);
// The pulse codes that the transducer-test ping writes into Nxmt, one set per program:
// the acquisition and diagnostic programs use -1, -2, -3 (7-chip codes); TRIMOUT, the
// analog-output calibration, selects -5, -6, -7 (3-chip codes) at its start.
struct XdrTestCodeSet {
  std::int16_t Nxmt[3];
};
constexpr XdrTestCodeSet kXdrTestCodes{{-1, -2, -3}};
constexpr XdrTestCodeSet kTrimoutXdrTestCodes{{-5, -6, -7}};
// The set in use; kXdrTestCodes until a program selects another.
extern XdrTestCodeSet XdrTestCodes;

// The transducer-test ping: sets Nxmt to the codes of XdrTestCodes and builds the
// amplitude ping with the first of them; returns 3 * BeamDelay, a pattern that fits
// the image.
int SetXdrTestPing(int beams, PingTiming& t, TimingImage& image);

// The image length of a load: 3 * BeamDelay + 100 in unsigned 16-bit arithmetic, at
// most 32000.
int TimingImageLength(std::int16_t beam_delay);

// Ping types of a load.
constexpr int kAmplitudePing = 0, kVelocityPing = 1, kTransducerTestPing = 2;

// Builds the whole image of one load into `image` (made with TimingImageLength): the
// pattern of `type` and, when `master`, the end mark in its last slot and the slot after.
// False when the pattern does not fit the image: 3 * BeamDelay + 2 above 32000, a pulse,
// strobe or beam code outside it, more than 3 beams or lags, or an unknown type.
bool BuildTimingImage(int type, int beams, PingTiming& t, bool master, TimingImage& image);
