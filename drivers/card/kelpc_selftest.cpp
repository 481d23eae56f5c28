// The card's RAM tests. Each writes a pseudo-random walk over single-bit addresses and
// reads it back from the same seed, so a stuck data bit, a page bit or a card address
// line that aliases two registers shows as the first word that does not come back.
#include <cstdio>

#include "drivers/card/kelpc.h"
#include "platform/console.h"
#include "platform/io.h"

namespace {

// The DOS C library's rand() seeded with srand(1): x := x * 22695477 + 1, the value is
// bits 16 to 30 (0 to 32767). The same sequence on every host, so the error texts are
// the same too.
class DosRandom {
 public:
  explicit DosRandom(std::uint32_t seed) : x_(seed) {}
  int Next() {
    x_ = x_ * 22695477u + 1u;
    return static_cast<int>((x_ >> 16) & 0x7FFF);
  }

 private:
  std::uint32_t x_;
};

constexpr int kDataRamBits = 13;    // addresses 1 to 4096
constexpr int kTimingRamBits = 15;  // addresses 1 to 16384

void Select(int card, std::uint16_t address) { pc::outport(KelPcAdd[card].AddrReg, address); }

}  // namespace

int TestDataRam(int card) {
  DosRandom writer(1);
  for (int page = 0; page < 4; ++page) {
    SetDataRamPage(card, page);
    for (int j = 0; j < kDataRamBits; ++j) {
      Select(card, static_cast<std::uint16_t>(1u << j));
      pc::outport(KelPcAdd[card].DataReg, static_cast<std::uint16_t>(writer.Next()));
    }
  }
  DosRandom reader(1);
  for (int page = 0; page < 4; ++page) {
    SetDataRamPage(card, page);
    for (int j = 0; j < kDataRamBits; ++j) {
      const auto address = static_cast<std::uint16_t>(1u << j);
      Select(card, address);
      const std::uint16_t read = pc::inport(KelPcAdd[card].DataReg);
      const int expected = reader.Next();
      if (read != expected) {
        char msg[96];
        std::snprintf(msg, sizeof msg, "Error at %d/%d  wrote: %d  read: %d", page, address, expected,
                      static_cast<int>(static_cast<std::int16_t>(read)));
        AddKelPcErrMsg(card, "TestDataRam", msg);
        return 1;
      }
    }
  }
  pc::StdPrintf("%s", "\nData Ram Test: PASSED");
  pc::StdFlush();
  return 0;
}

int TestTimingRam(int card) {
  DosRandom writer(1);
  for (int i = 0; i < kTimingRamBits; ++i) {
    pc::outport(KelPcAdd[card].AddrReg, kKelPcTimingAddress);
    pc::outport(KelPcAdd[card].DataReg, static_cast<std::uint16_t>(1u << i));
    Select(card, kKelPcTimingData);
    pc::outportb(KelPcAdd[card].DataReg, static_cast<std::uint8_t>(writer.Next() % 256));
  }
  DosRandom reader(1);
  for (int i = 0; i < kTimingRamBits; ++i) {
    const auto address = static_cast<std::uint16_t>(1u << i);
    pc::outport(KelPcAdd[card].AddrReg, kKelPcTimingAddress);
    pc::outport(KelPcAdd[card].DataReg, address);
    Select(card, kKelPcTimingData);
    const std::uint8_t read = pc::inportb(KelPcAdd[card].DataReg);
    const int expected = reader.Next() % 256;
    if (read != expected) {
      char msg[96];
      std::snprintf(msg, sizeof msg, "Error at %d  wrote: %d  read: %d", address, expected, read);
      AddKelPcErrMsg(card, "TestTimingRam", msg);
      return 1;
    }
  }
  pc::StdPrintf("%s", "\nTiming Data Ram Test: PASSED");
  pc::StdFlush();
  return 0;
}

int TestKelPc(int card) {
  ClearJexErrMsg();
  int failed = EnablePcAccess(card);
  if (failed == 0) {
    ResetKelPc(card);
    StopKelPc(card);
    failed = TestTimingRam(card);
    if (failed == 0) failed = TestDataRam(card);
  }
  if (failed != 0) {
    AddKelPcErrMsg(card, "TestKelPc", "Processor Test Failed");
    return 1;
  }
  return 0;
}
