// Interrupt-driven driver of the DAS08 analog-input board (8 channels, 12-bit). At each
// interrupt of the board its handler scans the eight channels and appends the scan to a
// ring; the program takes whole scans out of the ring. One board at a time.
//
// Board registers (base port B): B read: result bits 0-3 in bits 4-7; B + 1 read: result
// bits 4-11, write: start a conversion; B + 2 read: status, bit 7 set while converting;
// B + 2 write: control, bits 0-2 the channel, bit 3 the board's interrupt enable.
//
// The handler and the program share the ring without masking interrupts: the handler
// writes only the write offset and the wrap count, the program only the read offset
// (and ResetAdPort, which holds the board's interrupt off meanwhile, both).
//
// Ring word (one per channel, low byte first): bits 0-3 the channel, bits 4-15 the
// result. A scan is 8 words, channel 0 first.
#pragma once

#include <cstdint>

// OpenAdPort results.
constexpr int kAdOpened = 0;
constexpr int kAdAlreadyOpen = 2;
constexpr int kAdBadArgument = 3;  // ring size odd, below 10 or above 63000; line not 0-7
constexpr int kAdNoMemory = 4;

// ReadAnlgSample results.
constexpr int kAdScanRead = 0;
constexpr int kAdTimeOut = 1;
constexpr int kAdTagOutOfOrder = 2;

constexpr unsigned kAdScanBytes = 16;

// The control block at the start of the driver's memory block. Offsets are byte
// offsets from `base`, the block's start.
struct AdCtlType {
  std::uint16_t ring_start;
  std::uint16_t ring_end;      // ring_start + ring size
  std::uint16_t write_offset;  // next free byte; written by the handler
  std::uint16_t read_offset;   // byte last taken; written by the program
  std::uint16_t wrap_count;    // the handler adds 1 each time it wraps to the ring start
  std::uint8_t* base;
};

// Opens the board at `port` with its handler on interrupt `line` (0 to 7 on the master
// 8259) and a ring of `ring_size` bytes (even, 10 to 63000). Returns kAdOpened; or
// kAdAlreadyOpen, kAdBadArgument, kAdNoMemory, and then nothing has changed. The open
// does not detect the board: without one it succeeds and no scan ever arrives.
int OpenAdPort(std::uint16_t port, int line, unsigned ring_size);

// Empties the ring. Nothing when the board is not open.
void ResetAdPort();

// Takes up to `n` bytes out of the ring, as far as the handler had written when the call
// began. Returns the count taken; 0 when the board is not open.
unsigned ReadAd(std::uint8_t* bytes, unsigned n);

// Takes one scan out of the ring, waiting up to `MaxDelay` 1-ms waits for it (the waits
// count only when nothing came). Returns kAdScanRead with the eight 12-bit results
// (0 to 4095) in `sample`; kAdTimeOut when fewer than 16 bytes came (those taken stay
// taken) or the board is not open; kAdTagOutOfOrder when a word's channel tag is wrong
// (the ring is read out of step). `sample` changes only on kAdScanRead.
int ReadAnlgSample(std::int16_t sample[8], std::int32_t MaxDelay);

// Turns the board's interrupt off and puts back the interrupt vector and the line's
// mask bit as the open found them. Nothing when the board is not open.
void CloseAdPort();

// The open board's control block, or nullptr; and the size of its memory block (ring
// size + 580), or 0. For diagnostics and tests.
const AdCtlType* AdControlBlock();
unsigned AdBlockSize();
