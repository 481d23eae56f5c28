#include "platform/machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console_device.h"
#include "platform/process.h"

namespace pc {

namespace {
Machine* g_current = nullptr;
std::unique_ptr<Machine> g_default;  // the one built from the environment
}  // namespace

Machine::Machine(std::unique_ptr<Clock> clock, MachineDescription description)
    : clock_(std::move(clock)), description_(std::move(description)) {
  pic_claim_ = bus_.Claim(Pic8259::kCommandPort, 2, pic_);
  console_ = std::make_unique<ConsoleDevice>(ConsoleDevice::FromEnvironment(), STDOUT_FILENO);
}

void Machine::ReplaceConsole(ConsoleOutput output, int fd) {
  console_->Finish();
  console_ = std::make_unique<ConsoleDevice>(output, fd);
}

Machine::~Machine() {
  // Devices go first, while the bus, PIC and scheduler they use still exist; then the
  // parts, each taken out of the list before it goes.
  while (!owned_.empty()) owned_.pop_back();
  while (!parts_.empty()) {
    auto last = std::move(parts_.back());
    parts_.pop_back();
    last.second.reset();
  }
  console_->Finish();
}

Machine* Machine::CurrentOrNull() { return g_current; }

Machine& Machine::Current() {
  if (g_current == nullptr) {
    g_default = BuildMachineFromEnvironment();
    g_current = g_default.get();
    // Device models keep registries of their own in function-local statics, made while
    // the machine was built; an exit handler registered after them runs before their
    // destructors, so the machine goes first.
    std::atexit([] {
      if (g_current == g_default.get()) g_current = nullptr;
      g_default.reset();
    });
  }
  return *g_current;
}

void Machine::RunDueEvents() {
  if (in_events_) return;
  in_events_ = true;
  if (eager_ && clock_->IsVirtual()) {
    const Nanos next = scheduler_.NextDue();
    if (next >= 0) clock_->WaitUntil(next);
  }
  // An interrupt that an event raises is taken before the next event runs, as the CPU
  // would have taken it at the event's time: events that fall due together (the machine
  // came late to a service point) cannot overrun each other's data. Events that come due
  // while the handlers run wait for the next service point, so that a device that asks
  // for more time than its handler leaves cannot hold the program here for ever.
  const Nanos now = clock_->Now();
  while (scheduler_.RunOne(now)) TakeInterrupts();
  in_events_ = false;
}

void Machine::TakeInterrupts() {
  while (cpu_.InterruptsEnabled()) {
    const int line = pic_.Pending();
    if (line < 0) return;
    pic_.Acknowledge(line);
    const InterruptVector v = vectors_.Get(Pic8259::kVectorBase + line);
    cpu_.Disable();  // the CPU clears IF on entry; IRET restores it
    if (v.handler != nullptr) {
      v.handler(v.context);
    } else {
      pic_.Write8(Pic8259::kCommandPort, Pic8259::kNonSpecificEoi);  // the BIOS's dummy handler
    }
    cpu_.Enable();
  }
}

void Machine::Service() {
  RunDueEvents();
  TakeInterrupts();
}

void Machine::Spend(Nanos cost) {
  clock_->Spend(cost);
  Service();
}

void Machine::Delay(Nanos duration) {
  console_->Present(false);  // a program that waits shows what it wrote
  const Nanos until = clock_->Now() + duration;
  Service();
  for (;;) {
    const Nanos next = scheduler_.NextDue();
    if (next >= 0 && next < until) {
      clock_->WaitUntil(next);
      Service();
      continue;
    }
    clock_->WaitUntil(until);
    Service();
    return;
  }
}

std::unique_ptr<Machine> BuildMachineFromEnvironment() {
  MachineDescription desc = MachineDescription::Default();
  if (const char* path = std::getenv("PCSIM_MACHINE"); path != nullptr && *path != '\0') {
    std::string error;
    auto loaded = MachineDescription::Load(path, &error);
    if (!loaded) {
      std::fprintf(stderr, "PCSIM_MACHINE: %s\n", error.c_str());
      std::exit(1);
    }
    desc = std::move(*loaded);
  }
  bool virtual_clock = false;
  if (const DescriptionEntry* c = desc.First("clock"); c != nullptr && !c->args.empty())
    virtual_clock = c->args[0] == "virtual";
  if (const char* c = std::getenv("PCSIM_CLOCK"); c != nullptr && *c != '\0')
    virtual_clock = std::strcmp(c, "virtual") == 0;
  std::unique_ptr<Clock> clock;
  if (virtual_clock) {
    RealClock host;
    clock = std::make_unique<VirtualClock>(host.WallTime());
  } else {
    clock = std::make_unique<RealClock>();
  }
  auto m = std::make_unique<Machine>(std::move(clock), std::move(desc));
  InstallDevices(*m);
  return m;
}

MachineScope::MachineScope(MachineDescription description, LocalTime start, bool install_devices) {
  auto clock = std::make_unique<VirtualClock>(start);
  clock_ = clock.get();
  machine_ = std::make_unique<Machine>(std::move(clock), std::move(description));
  previous_ = g_current;
  g_current = machine_.get();
  // A test's screen is its cell grid: nothing is drawn on a terminal.
  machine_->ReplaceConsole(ConsoleDevice::FromEnvironment(true), STDOUT_FILENO);
  if (install_devices) InstallDevices(*machine_);
}

MachineScope::MachineScope(RealClockTag, MachineDescription description) : clock_(nullptr) {
  machine_ = std::make_unique<Machine>(std::make_unique<RealClock>(), std::move(description));
  previous_ = g_current;
  g_current = machine_.get();
  machine_->ReplaceConsole(ConsoleDevice::FromEnvironment(true), STDOUT_FILENO);
  InstallDevices(*machine_);
}

MachineScope::~MachineScope() {
  machine_.reset();
  g_current = previous_;
}

}  // namespace pc
