// The KelPc card driver: the cards' port table and mode bytes, every register
// operation, data RAM and timing RAM access, the DACs, the ACS FIFO, the RAM tests and
// the driver's entries in the system's error text (drivers/errors/jex_err_msg.h).
// Everything goes through the three ports of the card's slot (KelPcAdd); nothing here
// runs at interrupt time.
//
// Register write: the card-internal address as a word to AddrReg, then the value to
// DataReg (a word unless the register takes a byte). Register read: the address, then
// a read of DataReg. Card numbers are slots 0 to 7 and data RAM pages 0 to 3; neither
// is checked (the callers keep them in range).
//
// Failures never abort: the function appends an entry to JexErrMsg and returns 1 (or a
// short count); the caller decides what to do.
#pragma once

#include <cstdint>

#include "drivers/errors/jex_err_msg.h"

// The three I/O ports of one card.
struct KelPcAddType {
  std::uint16_t AddrReg;    // base + 4 * slot: a word written here selects an address
  std::uint16_t DataReg;    // base + 4 * slot + 2: data at the selected address
  std::uint16_t CtlStaReg;  // base + 4 * slot + 1: control (write) / status (read)
};

constexpr int kKelPcCards = 8;

// Control byte bits.
constexpr std::uint8_t kKelPcDspRun = 0x01;  // the DSP has the RAM and runs
constexpr std::uint8_t kKelPcSlave = 0x04;   // CurrentCardMode of a slave card
// Status byte bits.
constexpr std::uint8_t kKelPcDspHoldsRam = 0x01;
constexpr std::uint8_t kKelPcDataReady = 0x04;
constexpr std::uint8_t kKelPcAcsReady = 0x10;

// Card-internal addresses.
constexpr std::uint16_t kKelPcAcsData = 0x3000;
constexpr std::uint16_t kKelPcPageBit0 = 0x3410;
constexpr std::uint16_t kKelPcPageBit1 = 0x3411;
constexpr std::uint16_t kKelPcTimingMode0 = 0x3412;
constexpr std::uint16_t kKelPcTimingMode1 = 0x3413;
constexpr std::uint16_t kKelPcTrigger = 0x3414;
constexpr std::uint16_t kKelPcDataReadyClear = 0x3415;
constexpr std::uint16_t kKelPcReceiver = 0x3417;
constexpr std::uint16_t kKelPcTimingData = 0x3420;
constexpr std::uint16_t kKelPcTimingAddress = 0x3430;
constexpr std::uint16_t kKelPcRefDac = 0x3440;
constexpr std::uint16_t kKelPcFifoReset = 0x3450;
constexpr std::uint16_t kKelPcOutDacLow = 0x3470;
constexpr std::uint16_t kKelPcOutDacHigh = 0x3480;
constexpr std::uint16_t kKelPcOutDacLoad = 0x3490;
constexpr std::uint16_t kKelPcReset = 0x34F0;

// The port table, filled by SetKelPcAddress; the probe control does port I/O through it.
extern KelPcAddType KelPcAdd[kKelPcCards];
// The control byte each card runs with: 0 master, 4 slave. InitKelPc sets 4 for all.
extern std::uint8_t CurrentCardMode[kKelPcCards];

// Fills KelPcAdd for slots 0 to 7 from `base` (0x300 on a PC).
void SetKelPcAddress(std::uint16_t base);
// SetKelPcAddress(0x300), then for every slot: ResetKelPc, CurrentCardMode 4, control 4.
void InitKelPc();
// Card reset (0x34F0 := 1), then control byte 4: stopped, slave, RAM with the host.
void ResetKelPc(int card);
// 0x3410 := page mod 2, 0x3411 := page / 2.
void SetDataRamPage(int card, int page);
// 0x3412 := mode mod 2, 0x3413 := mode / 2.
void SetTimingMode(int card, int mode);
void ResetDataFifo(int card);  // 0x3450 := 0
void SetTrigger(int card);     // 0x3414 := 1
void ResetTrigger(int card);   // 0x3414 := 0
// ResetTrigger, then timing mode 0.
void StopKelPc(int card);
// StopKelPc, ResetDataFifo, timing mode 1, SetTrigger; with `oneShot` 0 the trigger is
// released again after DelayMicroSec(1), so the card runs one ping.
void StartKelPc(int card, int oneShot);
void TurnOnRec(int card);   // 0x3417 := 1
void TurnOffRec(int card);  // 0x3417 := 0

// The register operations themselves, for the probe control's handshake with the DSP:
// a word to a card-internal address, a byte to the control register, the status byte.
void WriteKelPcRegister(int card, std::uint16_t address, std::uint16_t value);
void WriteKelPcControl(int card, std::uint8_t value);
std::uint8_t ReadKelPcStatus(int card);

// Takes the card's RAM for the PC: control byte 0, then the wait of GainPcAccess; on
// failure the entry "Unable to gain access" and 1.
int EnablePcAccess(int card);
// Writes `control` (a byte with bit 0 clear, which asks the DSP for the RAM), then reads
// the status up to 1000 times with DelayMicroSec(1) after each read that finds bit 0
// set. 0 when one of the first 999 reads finds it clear; otherwise the entry
// "EnablePcAccess" / `message` and 1.
int GainPcAccess(int card, std::uint8_t control, const char* message);

// Reads `count` words from consecutive data RAM addresses. A page 0 to 4 is selected
// first (4 selects page 0); any other page leaves the page register as it is.
void ReadDataRam(int card, int page, std::uint16_t address, std::uint16_t* words, int count);
void ReadDataRam(int card, int page, std::uint16_t address, std::int16_t* words, int count);
// Writes `count` words (page as ReadDataRam). With `verify` nonzero reads them back and
// at the first difference records "Error at page/address  wrote: w  read: r" and
// returns 1; else 0.
int WriteDataRam(int card, int page, std::uint16_t address, const std::uint16_t* words, int count,
                 int verify);
int WriteDataRam(int card, int page, std::uint16_t address, const std::int16_t* words, int count,
                 int verify);
// Per byte: 0x3430 := address, then a byte read of 0x3420.
void ReadTimingRam(int card, std::uint16_t address, std::uint8_t* bytes, int length);
// Per byte: 0x3430 := address, 0x3420 := byte. With `verify` each byte is read back
// afterwards; the first difference records an entry and returns 1.
int WriteTimingRam(int card, std::uint16_t address, const std::uint8_t* bytes, int length,
                   int verify);
// 0x3440 + i := low 8 bits of values[i], for the four reference DACs.
void SetKelPcRefDac(int card, const std::uint16_t values[4]);
void SetKelPcRefDac(int card, const std::int16_t values[4]);
// 0x3470 + i := value mod 256, 0x3480 + i := value / 256, then 0x3490 := 0.
void SetKelPcOutDac(int card, const std::uint16_t values[4]);
void SetKelPcOutDac(int card, const std::int16_t values[4]);
// Reads `count` ACS samples of 3 bytes each into `bytes` (3 * count bytes); waits up to
// 19999 status reads per sample for bit 4. Returns the samples read; a short count
// records "Expected n samples, only m found".
int GetKelPcACSData(int card, std::uint8_t* bytes, int count);

// RAM tests: pseudo-random words at data RAM addresses 1, 2, 4, ..., 4096 of pages 0 to
// 3, bytes at timing RAM addresses 1, 2, ..., 16384; written, then read back. 0 and
// "PASSED" on the console, or the error entry and 1. They overwrite the tested
// addresses and leave data RAM page 3 selected.
int TestDataRam(int card);
int TestTimingRam(int card);
// Clears JexErrMsg; EnablePcAccess, ResetKelPc, StopKelPc, TestTimingRam, TestDataRam,
// stopping at the first failure, which adds "Processor Test Failed". 0 passed, 1 failed.
int TestKelPc(int card);

// Appends "\n(card) Function: function\n---Error: message" to JexErrMsg.
void AddKelPcErrMsg(int card, const char* function, const char* message);

// Waits n microseconds of machine time (nothing for n <= 0). The original busy loop's
// "about a microsecond per round" becomes exactly one microsecond of the simulated PC's
// clock per round, so polls with virtual time stay deterministic and device events
// (the DSP letting go of the RAM, a ping ending) come due while the driver waits.
void DelayMicroSec(std::int32_t n);
