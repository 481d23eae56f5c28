/*
 * Chooses what each of the four COM ports is connected to and puts a UART on the bus for each.
 * InstallUarts first finds and checks all four entries, then builds the lines and UARTs, and hands
 * them to the machine only once every port range is claimed. MakeSerialLine relies on its entry
 * having passed CheckComPortEntry. Failures travel as text, with an empty string for success.
 */
#include "platform/uart/uarts.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/machine.h"
#include "platform/uart/peer_line.h"
#include "platform/uart/pty_line.h"
#include "platform/uart/tty_line.h"

namespace pc {

namespace {

std::string PortName(int com) { return "COM" + std::to_string(com); }

std::string Where(const DescriptionEntry& e, int com) {
  if (e.line == 0) return "PCSIM_COM" + std::to_string(com);
  return "line " + std::to_string(e.line);
}

}  // namespace

std::optional<DescriptionEntry> ComPortEntry(const MachineDescription& description, int com,
                                             std::string* error) {
  const std::string keyword = "com" + std::to_string(com);
  const std::string variable = "PCSIM_COM" + std::to_string(com);
  // A variable set to nothing counts as unset, and the description decides.
  if (const char* env = std::getenv(variable.c_str()); env != nullptr && *env != '\0') {
    std::string parse_error;
    // With the keyword put in front, PCSIM_COM1=pty is parsed as "com1 pty", like a line of the
    // description.
    MachineDescription parsed = MachineDescription::Parse(keyword + " " + env, &parse_error);
    if (parsed.entries().size() == 1 && parse_error.empty()) {
      DescriptionEntry e = parsed.entries().front();
      e.line = 0;
      return e;
    }
    if (error) *error = variable + ": cannot read \"" + env + "\"";
    return std::nullopt;
  }
  const auto all = description.All(keyword);
  if (all.empty()) return std::nullopt;
  return *all.back();
}

std::string CheckComPortEntry(const DescriptionEntry& entry, int com) {
  const std::string peer = entry.Option("peer");
  // A peer and a plain argument exclude each other: "pty peer=X" passes neither test and ends at
  // the last error.
  if (!peer.empty() && entry.args.empty()) {
    if (SerialPeerRegistered(peer)) return "";
    return Where(entry, com) + ": " + PortName(com) + ": no simulated device named \"" + peer + "\"";
  }
  if (peer.empty() && entry.args.size() == 1) {
    const std::string& what = entry.args[0];
    if (what == "none" || what == "pty" || what.front() == '/') return "";
  }
  return Where(entry, com) + ": " + PortName(com) + ": expected none, pty, a device path or peer=NAME";
}

std::unique_ptr<SerialLine> MakeSerialLine(Machine& machine, int com, const DescriptionEntry* entry) {
  const std::string label = PortName(com);
  if (entry == nullptr) return std::make_unique<UnconnectedLine>(label);
  if (const std::string peer = entry->Option("peer"); !peer.empty()) {
    if (auto p = MakeSerialPeer(peer, machine, *entry))
      return std::make_unique<PeerLine>(label, machine, peer, std::move(p));
    return std::make_unique<UnconnectedLine>(label);
  }
  // Without a peer, a checked entry has exactly one argument; at() would throw on an entry with
  // none.
  const std::string& what = entry->args.at(0);
  if (what == "pty") return std::make_unique<PtyLine>(label);
  if (what.front() == '/') return std::make_unique<TtyLine>(label, what);
  return std::make_unique<UnconnectedLine>(label);
}

std::string InstallUarts(Machine& machine) {
  // Every entry is read before any line is made: a pseudo-terminal announces itself.
  std::optional<DescriptionEntry> entries[4];
  for (int com = 1; com <= 4; ++com) {
    std::string error;
    entries[com - 1] = ComPortEntry(machine.description(), com, &error);
    if (error.empty() && entries[com - 1]) error = CheckComPortEntry(*entries[com - 1], com);
    if (!error.empty()) return error;
  }
  // Held here until all four have claimed their ports, so an early return destroys those already
  // built and the machine owns none.
  std::vector<std::unique_ptr<Uart8250>> uarts;
  for (int com = 1; com <= 4; ++com) {
    const std::optional<DescriptionEntry>& entry = entries[com - 1];
    const ComPortAddress& at = kComPorts[com - 1];
    auto uart = std::make_unique<Uart8250>(machine, at.base, at.irq,
                                           MakeSerialLine(machine, com, entry ? &*entry : nullptr));
    if (!uart->claimed()) {
      char range[32];
      std::snprintf(range, sizeof range, "0x%X-0x%X", at.base, at.base + Uart8250::kPortCount - 1);
      return PortName(com) + ": ports " + range + " are taken";
    }
    uarts.push_back(std::move(uart));
  }
  for (auto& uart : uarts) machine.Own(std::move(uart));
  return "";
}

Uart8250* FindUart(Machine& machine, int com) {
  if (com < 1 || com > 4) return nullptr;
  // The cast also yields nullptr when a device of another kind sits at the base address.
  return dynamic_cast<Uart8250*>(machine.bus().DeviceAt(kComPorts[com - 1].base));
}

}  // namespace pc
