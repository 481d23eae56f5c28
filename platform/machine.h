// The simulated PC: clock, timed device events, port bus, 8259, vector table, CPU flag
// and the device models that the machine description installs.
//
// Interrupts are delivered synchronously, only at service points: port accesses,
// delays, keyboard tests and reads, clock reads. A handler runs with the CPU flag clear,
// so nothing interrupts it; the 8259's in-service register keeps lower priorities out
// until its end of interrupt.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/machine_description.h"
#include "platform/pic8259.h"
#include "platform/port_bus.h"
#include "platform/scheduler.h"

namespace pc {

class ConsoleDevice;
enum class ConsoleOutput;

class Machine {
 public:
  Machine(std::unique_ptr<Clock> clock, MachineDescription description);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine the program runs on. The first call builds it from the environment
  // (PCSIM_MACHINE, PCSIM_CLOCK) unless a MachineScope has installed one.
  static Machine& Current();
  static Machine* CurrentOrNull();

  Clock& clock() { return *clock_; }
  Scheduler& scheduler() { return scheduler_; }
  PortBus& bus() { return bus_; }
  Pic8259& pic() { return pic_; }
  InterruptVectors& vectors() { return vectors_; }
  Cpu& cpu() { return cpu_; }
  const MachineDescription& description() const { return description_; }
  // The character-cell console (platform/console_device.h).
  ConsoleDevice& console() { return *console_; }
  // A fresh console in place of the current one, which finishes first.
  void ReplaceConsole(ConsoleOutput output, int fd);

  // A service point: takes pending interrupts while the CPU flag is set, then runs the
  // device events that are due one at a time in time order, each followed by the
  // interrupts it raised (see Now()).
  void Service();
  // Time passes on the machine (a port access, a BIOS call), then a service point.
  void Spend(Nanos cost);
  // Waits `duration`, running device events and interrupts as they come due.
  void Delay(Nanos duration);
  // The machine's time: the clock's, except while the machine catches up with events
  // that fell due together (it came late to a service point). Then it is the time of
  // the event in hand plus what the interrupt handlers it raised have spent, which is
  // where the emulated CPU is. Device models take their time from here, so an event
  // computes what it would have computed at its own time.
  Nanos Now() const;
  bool catching_up() const { return catch_up_ >= 0; }

  // With eager events every service point first runs the next scheduled event, however
  // far ahead it is (virtual clock only): interrupts then arrive at every point where
  // they possibly could, which shakes out races between a driver and its handler.
  void SetEagerEvents(bool on) { eager_ = on; }

  // What one port access costs.
  Nanos port_access_cost() const { return port_cost_; }
  void set_port_access_cost(Nanos c) { port_cost_ = c; }

  // The machine's own state of a platform service that is no port device (the keyboard's
  // queue, the speaker's log, the graphics screen): made on first use, destroyed with the
  // machine after its devices, newest first. A fresh machine starts with fresh ones.
  template <class T>
  T& Part() {
    for (auto& [tag, part] : parts_)
      if (tag == &kPartTag<T>) return *static_cast<T*>(part.get());
    auto made = std::make_shared<T>();
    T& ref = *made;
    parts_.emplace_back(&kPartTag<T>, std::move(made));
    return ref;
  }

  // Device models owned by the machine, destroyed with it in reverse order.
  template <class T>
  T& Own(std::unique_ptr<T> device) {
    T& ref = *device;
    owned_.push_back(std::shared_ptr<void>(std::move(device)));
    return ref;
  }

 private:
  void RunDueEvents();
  void TakeInterrupts();
  void TakeEachInterrupt();
  // Moves the machine's time on to `when` (the clock waits for it).
  void AdvanceTo(Nanos when);

  std::unique_ptr<Clock> clock_;
  MachineDescription description_;
  Scheduler scheduler_;
  PortBus bus_;
  Pic8259 pic_;
  PortClaim pic_claim_;
  InterruptVectors vectors_;
  Cpu cpu_;
  template <class T>
  static constexpr char kPartTag = 0;  // one address per type of part

  std::vector<std::shared_ptr<void>> owned_;
  std::vector<std::pair<const void*, std::shared_ptr<void>>> parts_;
  std::unique_ptr<ConsoleDevice> console_;
  Nanos port_cost_ = kMicro;
  bool eager_ = false;
  bool in_event_ = false;
  Nanos catch_up_ = -1;  // the machine's time while it catches up with due events, else -1
};

// Builds the machine a program runs on from the environment: PCSIM_MACHINE names the
// description file (else the built-in one), PCSIM_CLOCK=virtual gives a virtual clock
// (the description's `clock` entry otherwise). Installs every device the description
// names. On a bad description prints the reason and exits 1.
std::unique_ptr<Machine> BuildMachineFromEnvironment();

// Installs the device models that `m.description()` names (the card slots, the UARTs,
// the analog-input board, ...). Called once by whoever builds the machine.
void InstallDevices(Machine& m);

// Makes a machine current for its lifetime, for tests: by default a virtual clock
// starting at 2026-06-15 12:00:00 and the given description, devices installed.
class MachineScope {
 public:
  explicit MachineScope(MachineDescription description = {},
                        LocalTime start = {2026, 6, 15, 12, 0, 0, 0},
                        bool install_devices = true);
  // The same on the host's real clock, for the few tests of what only the real clock
  // does; clock() must not be used then.
  struct RealClockTag {};
  MachineScope(RealClockTag, MachineDescription description);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

  Machine& machine() { return *machine_; }
  VirtualClock& clock() { return *clock_; }

 private:
  VirtualClock* clock_;
  std::unique_ptr<Machine> machine_;
  Machine* previous_;
};

}  // namespace pc
