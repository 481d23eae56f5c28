// Serial output of samples (option o): every sample read goes out on OutputPort as one
// ASCII line or one binary frame, queued whole in the serial driver's transmit ring.
//
// Velocities go out as 16-bit tenths of a millimetre per second: v x 10000.0 truncated
// toward zero to 32 bits, of which the low 16 bits are sent as a signed value, so speeds
// beyond -3.2768 .. 3.2767 m/s wrap around (3.5 m/s is sent as -30536). A velocity that
// has no 32-bit value (NaN, an infinity, or beyond about +-214748 m/s) is sent as 0,
// which is what the PC's coprocessor made of it (its "integer indefinite" 0x80000000).
//
// ASCII line: per recorded slot (JexHdr.ProbeStatus 0) in ascending order a group
// "%10ld%8d%8d%8d%4d%4d%4d%4d%4d%4d" of SampleNumber, the three velocities, Amp[0..2]
// and Cm[0..2] (58 characters while SampleNumber is not negative), then CR LF.
//
// A line or frame is queued whole or not at all: when the transmit ring has no room for
// all of it (the receiver or the line is slower than the samples), that sample is not
// sent, so the receiver never gets a torn record.
//
// Binary frame, little-endian, n recorded slots:
//      0  0x91
//      1  frame length 6 + 14n, header through checksum
//      2  SampleNumber, low 16 bits
//   4+14k slot number (int16), 3 velocities (int16), Amp[0..2], Cm[0..2]
//   4+14n ComputeCheckSum of bytes 0 .. 3+14n
#pragma once

#include <cstdint>

#include "probe/jex_file_records.h"

constexpr std::uint8_t kSerialFrameHeader = 0x91;
// The longest line: eight groups of at most 59 characters (a negative sample number has
// 11 digits and sign) and CR LF; the longest frame, eight slots.
constexpr int kSerialLineMaxBytes = 8 * 59 + 2;
constexpr int kSerialFrameMaxBytes = 6 + 14 * 8;

// The velocity conversion above.
std::int16_t SerialVelocity(float velocity);

// Build the line or frame of one sample from the slots' data, their status (0 sent) and
// the sample number into `out`, which has room for the longest; return its length.
int BuildSerialAsciiLine(const JexDatType dat[8], const std::uint8_t status[8],
                         std::int32_t sample_number, char out[kSerialLineMaxBytes]);
int BuildSerialBinaryFrame(const JexDatType dat[8], const std::uint8_t status[8],
                           std::int32_t sample_number, std::uint8_t out[kSerialFrameMaxBytes]);

// The current sample (JexDat, the slots of JexHdr.ProbeStatus, SampleNumber) queued on
// OutputPort as a line or a frame, whole or not at all. Called once per sample read,
// before SampleNumber is advanced. Return 0, sent or not; a port that is not open
// sends nothing.
int OutputSerialAsciiData();
int OutputSerialBinaryData();

// Bytes that SendCommInt will surely take on `port` now (0 for a port not open).
int SerialTransmitRoom(int port);
