#include "platform/machine.h"

#include <unistd.h>

#include <algorithm>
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

Nanos Machine::Now() const { return catch_up_ >= 0 ? catch_up_ : clock_->Now(); }

void Machine::AdvanceTo(Nanos when) {
  if (catch_up_ >= 0 && when > catch_up_) catch_up_ = when;
  clock_->WaitUntil(when);
}

// A PC's CPU is never late for its devices: it takes each interrupt as it comes. Here
// the machine only looks at service points, and a host that kept the process away (or
// a slow build) finds several events due at once. They run one at a time in time order,
// each at its own time, and the interrupts each raises are taken before the next runs:
// while the handlers run the machine's time is the event's time plus what they spend,
// so their own service points see only what had come by then (a one-character receiver
// is read before the next character lands). Events that fall due while the handlers run
// wait for the next service point, so that a device that asks for more time than its
// handler leaves cannot hold the program here for ever.
void Machine::RunDueEvents() {
  if (in_event_) return;  // an event's own port accesses run no other events
  if (eager_ && clock_->IsVirtual()) {
    const Nanos next = scheduler_.NextDue();
    if (next >= 0) AdvanceTo(next);
  }
  const bool outermost = catch_up_ < 0;
  const Nanos horizon = clock_->Now();
  for (;;) {
    const Nanos limit = outermost ? horizon : catch_up_;
    const Nanos due = scheduler_.NextDue();
    if (due < 0 || due > limit) break;
    catch_up_ = std::max(catch_up_, due);
    in_event_ = true;
    scheduler_.RunOne(due);
    in_event_ = false;
    TakeInterrupts();
  }
  if (outermost) catch_up_ = -1;
}

// Handlers run on the machine's time, which moves only by what they spend: a host that
// takes the process away in the middle of one does not make the devices run ahead of it.
void Machine::TakeInterrupts() {
  if (!cpu_.InterruptsEnabled() || pic_.Pending() < 0) return;
  const bool outermost = catch_up_ < 0;
  if (outermost) {
    // Taken before any event that has fallen due meanwhile (see Service).
    catch_up_ = clock_->Now();
    if (const Nanos due = scheduler_.NextDue(); due >= 0 && due <= catch_up_) catch_up_ = std::max<Nanos>(due - 1, 0);
  }
  TakeEachInterrupt();
  if (outermost) catch_up_ = -1;
}

void Machine::TakeEachInterrupt() {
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
  if (in_event_) return;
  // What was raised while the CPU flag was clear or the line held off is taken before
  // the events that have come due since, as the CPU would have taken it first.
  TakeInterrupts();
  RunDueEvents();
}

void Machine::Spend(Nanos cost) {
  if (catch_up_ >= 0 && cost > 0) {
    // Handlers run on the machine's time. A virtual clock moves with it; behind the
    // real clock their costs take no host time, and the machine's time never passes it.
    if (clock_->IsVirtual()) {
      catch_up_ += cost;
      clock_->Spend(cost);
    } else {
      catch_up_ = std::min(catch_up_ + cost, clock_->Now());
    }
  } else {
    clock_->Spend(cost);
  }
  Service();
}

void Machine::Delay(Nanos duration) {
  console_->Present(false);  // a program that waits shows what it wrote
  const Nanos until = Now() + duration;
  Service();
  for (;;) {
    const Nanos next = scheduler_.NextDue();
    if (next >= 0 && next < until) {
      AdvanceTo(next);
      Service();
      continue;
    }
    AdvanceTo(until);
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
