// A test bench for the simulated KelPc cards: a machine with the given cards and the
// register accesses a driver makes, through the port bus.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/io.h"
#include "platform/kelpc/card_rack.h"
#include "platform/machine.h"
#include "test_support/machine.h"

namespace pc::kelpc::testing {

class CardBench {
 public:
  explicit CardBench(const std::string& description) : scope_(testsupport::DescribeMachine(description)) {
    scope_.machine().set_port_access_cost(kMicro);
  }
  Machine& machine() { return scope_.machine(); }
  VirtualClock& clock() { return scope_.clock(); }
  KelPcCard& card(int slot) {
    KelPcCard* c = FindKelPcCard(machine(), slot);
    EXPECT_NE(c, nullptr) << "no card in slot " << slot;
    return *c;
  }

  static std::uint16_t Base(int slot) { return static_cast<std::uint16_t>(0x300 + 4 * slot); }
  void Write(int slot, std::uint16_t address, std::uint16_t value) {
    outport(Base(slot), address);
    outport(Base(slot) + 2, value);
  }
  void WriteByte(int slot, std::uint16_t address, std::uint8_t value) {
    outport(Base(slot), address);
    outportb(Base(slot) + 2, value);
  }
  std::uint16_t Read(int slot, std::uint16_t address) {
    outport(Base(slot), address);
    return inport(Base(slot) + 2);
  }
  std::uint8_t ReadByte(int slot, std::uint16_t address) {
    outport(Base(slot), address);
    return inportb(Base(slot) + 2);
  }
  void Control(int slot, std::uint8_t value) { outportb(Base(slot) + 1, value); }
  std::uint8_t Status(int slot) { return inportb(Base(slot) + 1); }

  void LoadTiming(int slot, const std::vector<std::uint8_t>& pattern) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      Write(slot, reg::kTimingAddress, static_cast<std::uint16_t>(i));
      WriteByte(slot, reg::kTimingData, pattern[i]);
    }
  }
  // A master pattern of n slots: end marks on slots n - 1 and n, `extra` bits ORed in.
  static std::vector<std::uint8_t> Pattern(int n, std::vector<std::pair<int, std::uint8_t>> extra = {}) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(n) + 100, 0);
    for (auto [slot, bits] : extra) p[static_cast<std::size_t>(slot)] |= bits;
    p[static_cast<std::size_t>(n) - 1] = kSlotEndMark;
    p[static_cast<std::size_t>(n)] = kSlotEndMark;
    return p;
  }
  // As the probe control starts a card: counter 0, FIFO empty, mode 1, trigger set,
  // then the control byte (master 0 or slave 4) with bit 0: the DSP runs.
  void Start(int slot, std::uint8_t mode_byte) {
    Write(slot, reg::kTrigger, 0);
    Write(slot, reg::kTimingMode0, 0);
    Write(slot, reg::kTimingMode1, 0);
    Write(slot, reg::kTimingAddress, 0);
    Write(slot, reg::kFifoReset, 0);
    Write(slot, reg::kTimingMode0, 1);
    Write(slot, reg::kTrigger, 1);
    Control(slot, static_cast<std::uint8_t>(mode_byte | kCtlDspRun));
  }

 private:
  MachineScope scope_;
};

// A DSP program that records what the card tells it.
class RecordingFirmware final : public DspFirmware {
 public:
  struct Log {
    int starts = 0, returns = 0, requests = 0, stops = 0;
    std::vector<PingInfo> pings;
    DspContext* card = nullptr;
  };
  explicit RecordingFirmware(std::shared_ptr<Log> log, bool hooks) : log_(std::move(log)), hooks_(hooks) {}
  void Start(DspContext& card) override {
    ++log_->starts;
    log_->card = &card;
    if (hooks_) card.SetPingHooks(true);
  }
  void RamRequested() override { ++log_->requests; }
  void RamReturned() override { ++log_->returns; }
  void Stopped() override { ++log_->stops; }
  void PingEnded(const PingInfo& ping) override { log_->pings.push_back(ping); }

 private:
  std::shared_ptr<RecordingFirmware::Log> log_;
  bool hooks_;
};

inline std::shared_ptr<RecordingFirmware::Log> Record(KelPcCard& card, bool hooks) {
  auto log = std::make_shared<RecordingFirmware::Log>();
  card.InstallFirmware(std::make_unique<RecordingFirmware>(log, hooks));
  return log;
}

}  // namespace pc::kelpc::testing
