/*
 * Drives the cards through three I/O ports per slot, which the code looks up in one shared table,
 * so SetKelPcAddress or InitKelPc must run before anything else here. A register access takes two
 * steps: the card-internal address goes to the address port, then the data port is read or
 * written. The selected address stays in the card between calls, so the two steps for one card
 * must not be interleaved with another access to it. Failures end up as entries in the common
 * error text, and the functions that can fail return a code or a short count.
 */
#include "drivers/card/kelpc.h"

#include <cstdio>

#include "platform/io.h"

// All ports are 0 until SetKelPcAddress fills the table.
KelPcAddType KelPcAdd[kKelPcCards];
// ResetKelPc and GainPcAccess write the control register without updating this byte, so it holds
// the mode chosen for the card, not necessarily the register's present content.
std::uint8_t CurrentCardMode[kKelPcCards];

namespace {

void SelectAddress(int card, std::uint16_t address) { pc::outport(KelPcAdd[card].AddrReg, address); }

void WriteWord(int card, std::uint16_t address, std::uint16_t value) {
  SelectAddress(card, address);
  pc::outport(KelPcAdd[card].DataReg, value);
}

void WriteByte(int card, std::uint16_t address, std::uint8_t value) {
  SelectAddress(card, address);
  pc::outportb(KelPcAdd[card].DataReg, value);
}

void WriteControl(int card, std::uint8_t value) { pc::outportb(KelPcAdd[card].CtlStaReg, value); }
std::uint8_t ReadStatus(int card) { return pc::inportb(KelPcAdd[card].CtlStaReg); }

// A word as the DOS program's %d shows it (a 16-bit int).
int AsInt16(std::uint16_t w) { return static_cast<std::int16_t>(w); }

}  // namespace

// ---------------------------------------------------------------------------------
// Error entries.

void AddKelPcErrMsg(int card, const char* function, const char* message) {
  AppendJexErrMsg("\n(%1d) Function: %s\n---Error: %s", card, function, message);
}

void DelayMicroSec(std::int32_t n) {
  if (n > 0) pc::delay_us(n);
}

// ---------------------------------------------------------------------------------
// Ports and registers.

void SetKelPcAddress(std::uint16_t base) {
  for (int i = 0; i < kKelPcCards; ++i) {
    // With base 0x300, slot 2 gets address port 0x308, control/status port 0x309 and data port
    // 0x30A; slot 7 starts at 0x31C.
    const auto port = static_cast<std::uint16_t>(base + 4 * i);
    KelPcAdd[i].AddrReg = port;
    KelPcAdd[i].DataReg = static_cast<std::uint16_t>(port + 2);
    KelPcAdd[i].CtlStaReg = static_cast<std::uint16_t>(port + 1);
  }
}

void InitKelPc() {
  SetKelPcAddress(0x300);
  // Nothing is read back, so an empty slot goes through the same steps unnoticed.
  for (int card = 0; card < kKelPcCards; ++card) {
    ResetKelPc(card);
    CurrentCardMode[card] = kKelPcSlave;
    WriteControl(card, kKelPcSlave);
  }
}

void ResetKelPc(int card) {
  WriteWord(card, kKelPcReset, 1);
  WriteControl(card, kKelPcSlave);
}

// The page changes in two writes, so the card passes through a mixed page: going from 1 to 2
// selects page 0 in between. The selection then holds for later accesses until it is changed.
void SetDataRamPage(int card, int page) {
  WriteWord(card, kKelPcPageBit0, static_cast<std::uint16_t>(page % 2));
  WriteWord(card, kKelPcPageBit1, static_cast<std::uint16_t>(page / 2));
}

void SetTimingMode(int card, int mode) {
  WriteWord(card, kKelPcTimingMode0, static_cast<std::uint16_t>(mode % 2));
  WriteWord(card, kKelPcTimingMode1, static_cast<std::uint16_t>(mode / 2));
}

void ResetDataFifo(int card) { WriteWord(card, kKelPcFifoReset, 0); }
void SetTrigger(int card) { WriteWord(card, kKelPcTrigger, 1); }
void ResetTrigger(int card) { WriteWord(card, kKelPcTrigger, 0); }

void StopKelPc(int card) {
  ResetTrigger(card);
  SetTimingMode(card, 0);
}

void StartKelPc(int card, int oneShot) {
  // Stopping first means the FIFO is reset with the trigger at 0 and timing mode 0, before the new
  // run can begin.
  StopKelPc(card);
  ResetDataFifo(card);
  SetTimingMode(card, 1);
  SetTrigger(card);
  // With a nonzero argument the trigger stays at 1 until ResetTrigger or StopKelPc clears it.
  if (oneShot == 0) {
    DelayMicroSec(1);
    ResetTrigger(card);
  }
}

void TurnOnRec(int card) { WriteWord(card, kKelPcReceiver, 1); }
void TurnOffRec(int card) { WriteWord(card, kKelPcReceiver, 0); }

void WriteKelPcRegister(int card, std::uint16_t address, std::uint16_t value) {
  WriteWord(card, address, value);
}
void WriteKelPcControl(int card, std::uint8_t value) { WriteControl(card, value); }
std::uint8_t ReadKelPcStatus(int card) { return ReadStatus(card); }

int GainPcAccess(int card, std::uint8_t control, const char* message) {
  WriteControl(card, control);
  for (int i = 0; i < 1000; ++i) {
    if ((ReadStatus(card) & kKelPcDspHoldsRam) == 0) {
      // A release seen only at the last read counts as a failure: at i = 999 the loop leaves for
      // the error entry. The control byte is not put back on failure.
      if (i < 999) return 0;
      break;
    }
    DelayMicroSec(1);
  }
  AddKelPcErrMsg(card, "EnablePcAccess", message);
  return 1;
}

int EnablePcAccess(int card) { return GainPcAccess(card, 0, "Unable to gain access"); }

// ---------------------------------------------------------------------------------
// Data RAM and timing RAM.

namespace {

// Passing a negative page skips both page writes, for a caller that has already selected the page.
// Page 4 writes 0 and 2 to the two page registers.
void SelectPageIfGiven(int card, int page) {
  if (page >= 0 && page <= 4) SetDataRamPage(card, page);
}

template <class Word>
void ReadWords(int card, int page, std::uint16_t address, Word* words, int count) {
  // The page is selected even when count is 0. The address is sent again for every word and wraps
  // from 65535 to 0.
  SelectPageIfGiven(card, page);
  for (int i = 0; i < count; ++i, ++address) {
    SelectAddress(card, address);
    words[i] = static_cast<Word>(pc::inport(KelPcAdd[card].DataReg));
  }
}

template <class Word>
int WriteWords(int card, int page, std::uint16_t address, const Word* words, int count, int verify) {
  SelectPageIfGiven(card, page);
  std::uint16_t a = address;
  for (int i = 0; i < count; ++i, ++a) WriteWord(card, a, static_cast<std::uint16_t>(words[i]));
  if (verify == 0) return 0;
  // Reading back starts only after the last write, so a write that disturbed an earlier address is
  // found too.
  a = address;
  for (int i = 0; i < count; ++i, ++a) {
    SelectAddress(card, a);
    const std::uint16_t read = pc::inport(KelPcAdd[card].DataReg);
    const auto wrote = static_cast<std::uint16_t>(words[i]);
    // Both sides are compared as unsigned 16-bit words: a signed -1 was sent as 65535 and matches
    // 0xFFFF. The message shows them as signed again, and the page as the caller gave it, even
    // when that left the selection alone.
    if (read != wrote) {
      char msg[96];
      std::snprintf(msg, sizeof msg, "Error at %d/%d  wrote: %d  read: %d", page, a, AsInt16(wrote),
                    AsInt16(read));
      AddKelPcErrMsg(card, "WriteDataRam", msg);
      return 1;
    }
  }
  return 0;
}

}  // namespace

void ReadDataRam(int card, int page, std::uint16_t address, std::uint16_t* words, int count) {
  ReadWords(card, page, address, words, count);
}

void ReadDataRam(int card, int page, std::uint16_t address, std::int16_t* words, int count) {
  ReadWords(card, page, address, words, count);
}

int WriteDataRam(int card, int page, std::uint16_t address, const std::uint16_t* words, int count,
                 int verify) {
  return WriteWords(card, page, address, words, count, verify);
}

int WriteDataRam(int card, int page, std::uint16_t address, const std::int16_t* words, int count,
                 int verify) {
  return WriteWords(card, page, address, words, count, verify);
}

void ReadTimingRam(int card, std::uint16_t address, std::uint8_t* bytes, int length) {
  for (int i = 0; i < length; ++i, ++address) {
    // Timing RAM is reached indirectly: its address is itself a value written to one card
    // register, and the byte then passes through another. Both must be selected anew for each
    // byte.
    WriteWord(card, kKelPcTimingAddress, address);
    SelectAddress(card, kKelPcTimingData);
    bytes[i] = pc::inportb(KelPcAdd[card].DataReg);
  }
}

int WriteTimingRam(int card, std::uint16_t address, const std::uint8_t* bytes, int length,
                   int verify) {
  std::uint16_t a = address;
  for (int i = 0; i < length; ++i, ++a) {
    WriteWord(card, kKelPcTimingAddress, a);
    WriteByte(card, kKelPcTimingData, bytes[i]);
  }
  if (verify == 0) return 0;
  a = address;
  for (int i = 0; i < length; ++i, ++a) {
    WriteWord(card, kKelPcTimingAddress, a);
    SelectAddress(card, kKelPcTimingData);
    // The read is a full word here, so the upper half is masked off before the comparison with a
    // byte.
    const std::uint8_t read = static_cast<std::uint8_t>(pc::inport(KelPcAdd[card].DataReg) & 0xFF);
    if (read != bytes[i]) {
      char msg[96];
      std::snprintf(msg, sizeof msg, "Error at %d  wrote: %d  read: %d", a, bytes[i], read);
      AddKelPcErrMsg(card, "WriteTimingRam", msg);
      return 1;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------------
// DACs and the ACS FIFO.

void SetKelPcRefDac(int card, const std::uint16_t values[4]) {
  // Higher bits are dropped, not clamped: 300 sets 44.
  for (int i = 0; i < 4; ++i)
    WriteByte(card, static_cast<std::uint16_t>(kKelPcRefDac + i), static_cast<std::uint8_t>(values[i] & 0xFF));
}

void SetKelPcRefDac(int card, const std::int16_t values[4]) {
  const std::uint16_t v[4] = {static_cast<std::uint16_t>(values[0]), static_cast<std::uint16_t>(values[1]),
                              static_cast<std::uint16_t>(values[2]), static_cast<std::uint16_t>(values[3])};
  // The array's unsigned type picks the other overload, so this is not a recursion.
  SetKelPcRefDac(card, v);
}

void SetKelPcOutDac(int card, const std::uint16_t values[4]) {
  for (int i = 0; i < 4; ++i) {
    // A value of 1000 is sent as low byte 232 and high byte 3.
    WriteByte(card, static_cast<std::uint16_t>(kKelPcOutDacLow + i), static_cast<std::uint8_t>(values[i] % 256));
    WriteByte(card, static_cast<std::uint16_t>(kKelPcOutDacHigh + i), static_cast<std::uint8_t>(values[i] / 256));
  }
  // The load write comes after all eight bytes, so no load happens while a value is only half
  // written.
  WriteByte(card, kKelPcOutDacLoad, 0);
}

void SetKelPcOutDac(int card, const std::int16_t values[4]) {
  // Converting before the split matters for negative values: -1 becomes 65535, giving bytes 255
  // and 255, whereas dividing the signed -1 by 256 would give a high byte of 0.
  const std::uint16_t v[4] = {static_cast<std::uint16_t>(values[0]), static_cast<std::uint16_t>(values[1]),
                              static_cast<std::uint16_t>(values[2]), static_cast<std::uint16_t>(values[3])};
  SetKelPcOutDac(card, v);
}

int GetKelPcACSData(int card, std::uint8_t* bytes, int count) {
  int samples = 0;
  for (; samples < count; ++samples) {
    bool ready = false;
    // The wait starts afresh for each sample, and one that never becomes ready costs 20000
    // microseconds before the function gives up.
    for (int i = 0; i < 20000; ++i) {
      if (ReadStatus(card) & kKelPcAcsReady) {
        ready = i < 19999;
        break;
      }
      DelayMicroSec(1);
    }
    if (!ready) {
      char msg[64];
      std::snprintf(msg, sizeof msg, "Expected %d samples, only %d found", count, samples);
      AddKelPcErrMsg(card, "GetKelPcACSData", msg);
      // Samples already read stay in the buffer and the rest of it is untouched. A count of 0 or
      // less returns 0 without an entry.
      break;
    }
    // One selection serves all three reads, which take successive bytes from the same address;
    // sample 2 fills bytes 6 to 8.
    SelectAddress(card, kKelPcAcsData);
    for (int b = 0; b < 3; ++b) bytes[3 * samples + b] = pc::inportb(KelPcAdd[card].DataReg);
  }
  return samples;
}
