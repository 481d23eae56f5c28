/*
 * Turns the current sample into an ASCII line or a binary frame and queues it for the serial port.
 * Both builders skip slots whose status is not 0 and share one velocity conversion; they write
 * into the caller's buffer and return the length. The output functions pass that length to a room
 * check, which lets a record in whole or drops it.
 */
#include "programs/acquisition/serial_output.h"

#include <cmath>
#include <cstdio>

#include "drivers/serial/comm.h"
#include "probe/dsp_control.h"
#include "probe/run_definitions.h"
#include "programs/acquisition/data_file.h"
#include "programs/acquisition/run_state.h"
#include "util/byte_order.h"
#include "util/checksum.h"

std::int16_t SerialVelocity(float velocity) {
  const double scaled = static_cast<double>(velocity) * 10000.0;
  // Only values with a 32-bit integer part are truncated; NaN fails both tests.
  if (!(scaled > -2147483649.0 && scaled < 2147483648.0)) return 0;
  // 5.0 m/s gives 50000, whose low 16 bits read as a signed value are -15536.
  const auto whole = static_cast<std::int32_t>(scaled);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(whole)));
}

int BuildSerialAsciiLine(const JexDatType dat[8], const std::uint8_t status[8],
                         std::int32_t sample_number, char out[kSerialLineMaxBytes]) {
  int at = 0;
  for (int slot = 0; slot < 8; ++slot) {
    if (status[slot] != 0) continue;
    const JexDatType& d = dat[slot];
    // At most 59 characters and the terminator, which the next group overwrites.
    at += std::snprintf(out + at, static_cast<std::size_t>(kSerialLineMaxBytes - at),
                        "%10ld%8d%8d%8d%4d%4d%4d%4d%4d%4d", static_cast<long>(sample_number),
                        SerialVelocity(d.XYZVel[0]), SerialVelocity(d.XYZVel[1]),
                        SerialVelocity(d.XYZVel[2]), d.Amp[0], d.Amp[1], d.Amp[2], d.Cm[0],
                        d.Cm[1], d.Cm[2]);
  }
  // With no slot recorded the line is just CR LF, length 2.
  out[at++] = '\r';
  out[at++] = '\n';
  return at;
}

int BuildSerialBinaryFrame(const JexDatType dat[8], const std::uint8_t status[8],
                           std::int32_t sample_number, std::uint8_t out[kSerialFrameMaxBytes]) {
  // Bytes 0 to 3 are filled in last, because the length is known once the slots are written.
  int at = 4;
  for (int slot = 0; slot < 8; ++slot) {
    if (status[slot] != 0) continue;
    const JexDatType& d = dat[slot];
    PutLeI16(out + at, static_cast<std::int16_t>(slot));
    for (int j = 0; j < 3; ++j) PutLeI16(out + at + 2 + 2 * j, SerialVelocity(d.XYZVel[j]));
    for (int j = 0; j < 3; ++j) out[at + 8 + j] = d.Amp[j];
    for (int j = 0; j < 3; ++j) out[at + 11 + j] = d.Cm[j];
    at += 14;
  }
  out[0] = kSerialFrameHeader;
  // One slot leaves at = 18 and a length of 20; eight slots give 118, which still fits the byte.
  out[1] = static_cast<std::uint8_t>(at + 2);
  PutLe16(out + 2, static_cast<std::uint16_t>(static_cast<std::uint32_t>(sample_number)));
  // Covers the header, length and sample number, so those must be stored first.
  PutLe16(out + at, ComputeCheckSum(out, static_cast<std::int16_t>(at)));
  return at + 2;
}

int SerialTransmitRoom(int port) {
  int status[6] = {};
  GetCommPortStatus(port, status);
  // Leaves before the control block of a port that is not open is dereferenced.
  if (status[0] == 0) return 0;
  // SendCommInt keeps one or two positions before the next byte to send free.
  const CommCtlType& c = *CommCtl[port - 1];
  // A 512-byte ring with 100 bytes waiting leaves 410.
  const int room = (c.XmtBuffEnd - c.XmtBuffStart) - status[2] - 2;
  return room > 0 ? room : 0;
}

namespace {

// The handler only ever empties the ring, so the room found here is still there when
// the bytes are queued.
void QueueWhole(const void* bytes, int n) {
  if (SerialTransmitRoom(OutputPort) >= n) SendCommInt(OutputPort, bytes, n);
}

}  // namespace

int OutputSerialAsciiData() {
  char line[kSerialLineMaxBytes];
  QueueWhole(line, BuildSerialAsciiLine(JexDat, JexHdr.ProbeStatus, SampleNumber, line));
  return 0;
}

int OutputSerialBinaryData() {
  std::uint8_t frame[kSerialFrameMaxBytes];
  QueueWhole(frame, BuildSerialBinaryFrame(JexDat, JexHdr.ProbeStatus, SampleNumber, frame));
  return 0;
}
